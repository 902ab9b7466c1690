// The song list and the song selection scene on the headless host with the built-in songs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/Toggle.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/events/Events.h"
#include "framework/input/InputContextManager.h"
#include "framework/input/PointerInput.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "menus/songselection/MiniLevelVampies.h"
#include "menus/songselection/MusicList.h"
#include "menus/songselection/MusicSelectionScene.h"
#include "menus/songselection/MusicSelectionSceneController.h"
#include "sheet/MusicSheetController.h"
#include "menus/songselection/PlayableSongObject.h"
#include "menus/songselection/SongSelectionHooks.h"
#include "menus/songselection/SongSelectionMessages.h"
#include "music/notes/Notes.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "music/songs/PackSongStore.h"
#include "tests/support/GameState.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::GameObject;
using engine::KeyCode;
using engine::LogLevel;
using engine::SceneManager;

// Gives an empty string when the resource is not found, so a wrong path shows up later as empty
// text and not as an error here.
std::string ReadResource(const std::string& relative) {
    std::string text;
    if (auto asset = engine::Resources::Load<engine::TextAsset>(relative)) text = asset->text();
    return text;
}

// One downloaded pack holding a copy of a built-in song; its score text can be replaced.
class OnePackStore : public IPackSongStore {
public:
    // GetPackInfo repeats this id as a literal in its JSON, and the tests pass it to LoadSingle,
    // so all of them have to change together.
    std::string packId = "test-pack";
    std::string folder = "first-note";
    // While this is unset, GetScore hands out the built-in score. Presence decides, not content:
    // an empty string would count as a replacement.
    std::optional<std::string> score;

    std::vector<std::string> IterateSongsFromPack(const std::string& id) override {
        if (id != packId) return {};
        // Builds the path that the song carries from then on, here "test-pack/first-note".
        return {packId + "/" + folder};
    }
    // The path is ignored because the pack has just one song.
    std::optional<std::string> GetSongInfo(const std::string&) override {
        return ReadResource("Songs/Main/" + folder + "/info");
    }
    std::optional<std::string> GetScore(const std::string&) override {
        // Both arms of the conditional need the same type, so the text that was read is wrapped in
        // an optional.
        return score ? score : std::optional<std::string>(ReadResource("Songs/Main/" + folder + "/score"));
    }
    std::optional<std::string> GetPackInfo(const std::string&) override {
        return R"({"Id":"test-pack","Name":"Test Pack","MinGameVersion":0,"ShowTitle":true})";
    }
    std::vector<std::string> GetPackList() override { return {packId}; }
    bool HasPackBasicFiles(const std::string& id) override { return id == packId; }
    // Together with HasPackBasicFiles and IsDownloadingPack this presents the pack as fully there,
    // so no download stands between a test and its song.
    bool HasPackFiles(const std::string& id) override { return id == packId; }
    bool IsDownloadingPack(const std::string&) override { return false; }
};

// Sets up a clean game with a level two profile, records messages instead of opening dialogs, and
// puts stub scenes where a song can lead. A test adjusts profile, Overlord or the pack store first
// and then calls Enter(), since the list takes its state from them when the scene is built.
class SongSelection : public ::testing::Test {
protected:
    test::TestHost host;
    // The same object as UserProfile::Active() after SetUp. Loading a profile makes another one
    // active, and this pointer then has to be fetched again.
    std::shared_ptr<UserProfile> profile;
    std::vector<std::string> informations;
    std::vector<std::string> confirmations;
    // Filled in step with confirmations, so the same index belongs to the same question. Calling
    // an entry stands for answering yes.
    std::vector<SongSelectionHooks::Callback> confirmCallbacks;
    MusicSelectionSceneController* controller = nullptr;
    MusicList* list = nullptr;

    void SetUp() override {
        // Comes first, so that the language, profile and hooks set below are not wiped again.
        test::ResetGameState();
        Language::Load(LanguageZone::en_gb, true);
        UserProfile::LoadDefault();
        profile = UserProfile::Active();
        profile->Name = "Tester";
        // Opens the songs of levels 1 and 2, which are rows 0 to 5 of the built-in list; several
        // tests count on that number.
        profile->SongLevelProgress = 2;
        // Both flags are cleared so that the messages of a first visit do not end up in
        // informations; the test about them sets the flags again.
        profile->IsFirstTime = false;
        profile->IsFirstTimeBonusMusics = false;

        // The lambda holds this, so TearDown has to reset the hooks before the fixture goes away.
        // It returns null because no dialog object exists.
        SongSelectionHooks::ShowInformation = [this](const std::string& text) -> GameObject* {
            informations.push_back(text);
            return nullptr;
        };
        SongSelectionHooks::ShowConfirmation = [this](const std::string& text, SongSelectionHooks::Callback confirm) {
            confirmations.push_back(text);
            // The callback is stored and not run, so nothing is confirmed until a test decides to.
            confirmCallbacks.push_back(std::move(confirm));
        };

        GameObject* manager = GameObject::Create("Input Context Manager");
        manager->AddComponent<InputContextManager>();
        // Kept across scene loads, because Enter() and the songs load scenes over and over while
        // input has to keep working.
        engine::Object::DontDestroyOnLoad(manager);
        // The template must be registered before it can be instantiated by its path on the next
        // line.
        SceneLoader::RegisterTemplate();
        engine::Object::DontDestroyOnLoad(engine::Templates::Instantiate(SceneLoader::TemplatePath));
        // The scenes a song can lead to are replaced by a single named root: the tests ask which
        // scene came, not what is in it. The id is captured by value because the builder runs long
        // after the loop.
        for (SceneId id : {SceneId::Game, SceneId::FingerTutorial, SceneId::MainMenu})
            SceneIdExtensions::Register(id, [id](engine::Scene&) {
                GameObject::Create(SceneIdExtensions::ToSceneName(id) + " Root");
            });
        MusicSelectionScene::Register();
    }

    void TearDown() override {
        SongSelectionHooks::Reset();
        // Takes the pack away again, so the next test starts without one.
        PackSongStore::Set(nullptr);
        test::ResetGameState();
    }

    // May be called several times in a test. Each call builds the scene afresh and replaces
    // controller and list, so pointers taken from an earlier visit are no longer valid.
    void Enter() {
        SceneManager::LoadScene("Music Selection");
        host.Step(3);  // built, started, input context handed over
        GameObject* root = GameObject::Find("Music Selection");
        ASSERT_NE(root, nullptr);
        controller = root->GetComponent<MusicSelectionSceneController>();
        ASSERT_NE(controller, nullptr);
        list = controller->mainMusicList();
        ASSERT_NE(list, nullptr);
    }

    static std::string Active() { return SceneManager::GetActiveScene()->name(); }

    // at() throws for an index beyond the list instead of reading past its end. The pointer holds
    // until the list is filled anew, for instance by SetMusicList.
    SongObject* Row(size_t i) { return list->songs().at(i).get(); }

    std::vector<GameObject*> ListChildren() {
        std::vector<GameObject*> out;
        engine::Transform* parent = list->ListParentLayout->transform();
        for (int i = 0; i < parent->childCount(); ++i) {
            GameObject* child = parent->GetChild(i)->gameObject();
            // Inactive children are skipped, so neighbours in the result are neighbours in what
            // the player sees: headers, songs and the large button, in layout order.
            if (child->activeSelf()) out.push_back(child);
        }
        return out;
    }

    std::map<int, MiniLevelVampies*> Headers() {
        std::map<int, MiniLevelVampies*> out;
        // Keyed by the header's own level and not by position; two headers of one level would
        // leave a single entry.
        for (GameObject* child : ListChildren())
            if (auto* header = child->GetComponent<MiniLevelVampies>()) out[header->level] = header;
        return out;
    }

    void Press(KeyCode key) {
        host.PressKey(key);
        host.Step();
    }

    // Return on the selected row, then frames until a scene change has run (or did not come).
    void Submit() {
        Press(KeyCode::Return);
        // The transition may not have begun right after the key press, and the wait below would
        // then end at once. Its result is ignored, since a refused song changes no scene; the
        // tests check Active() themselves.
        host.StepSeconds(0.2);
        host.StepUntil([] { return !SceneLoader::IsTransitioning(); }, 120);
    }
};

// ---- rows and headers --------------------------------------------------------------------

TEST_F(SongSelection, RowsComeByLevelWithHeadersAndLocksForALevelTwoProfile) {
    Enter();
    ASSERT_EQ(list->songs().size(), 32u);
    int previousLevel = 0;
    for (size_t i = 0; i < list->songs().size(); ++i) {
        SongObject* row = Row(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Index, static_cast<int>(i));
        // Levels may repeat but must not fall, which is what lets one header stand for a whole
        // group of rows.
        EXPECT_GE(row->SongInfo->level, previousLevel);
        previousLevel = row->SongInfo->level;

        const int level = row->SongInfo->level;
        // The list holds its rows as SongObject; the lock picture is found on PlayableSongObject,
        // hence the cast.
        auto* playable = dynamic_cast<PlayableSongObject*>(row);
        ASSERT_NE(playable, nullptr);
        if (level <= 2) {
            EXPECT_FALSE(row->IsLocked()) << row->SongInfo->name;
            EXPECT_EQ(row->Text->text(), row->SongInfo->GetTranslatedName());
            EXPECT_TRUE(row->MainButton->interactable());
            EXPECT_FALSE(playable->Lock->gameObject()->activeSelf());
        } else {
            EXPECT_TRUE(row->IsLocked()) << row->SongInfo->name;
            // The level to complete is the one before the song's own: a level 5 song reads
            // "Complete level 4 to unlock".
            EXPECT_EQ(row->Text->text(), "Complete level " + std::to_string(level - 1) + " to unlock");
            EXPECT_FALSE(row->MainButton->interactable());
            // With the raycast target off, the pointer does not hit the locked row's graphic at
            // all.
            EXPECT_FALSE(row->MainButton->targetGraphic->raycastTarget);
            EXPECT_TRUE(playable->Lock->gameObject()->activeSelf());
            EXPECT_FALSE(row->SecondaryButton->gameObject()->activeSelf());
            // Converted to Color32 so that the comparison is made in whole colour steps and not in
            // floats.
            EXPECT_EQ(engine::Color32(row->Text->color()), PlayableSongObject::LockedTextColor);
        }
    }

    auto headers = Headers();
    ASSERT_EQ(headers.size(), 10u);
    for (auto& [level, header] : headers) {
        EXPECT_EQ(header->IsDisabled(), level > 2) << level;
        // An open level has pictures below its header, a closed one has none.
        EXPECT_EQ(header->Parent->childCount() > 0, level <= 2) << level;
    }
    EXPECT_EQ(headers[1]->text->text(), "Level 1");
    // Level 10 is written as "X", while level 1 keeps its digit.
    EXPECT_EQ(headers[10]->text->text(), "Level X");

    // Each header stands right before the first song of its level.
    auto children = ListChildren();
    // Guards the two index accesses that follow.
    ASSERT_GE(children.size(), 2u);
    EXPECT_EQ(children[0]->name(), "1");
    EXPECT_EQ(children[1]->name(), "1-1: First Note");
}

TEST_F(SongSelection, LevelHeaderPicturesSitBetweenTheWings) {
    Enter();
    auto headers = Headers();
    struct Case {
        int level;
        std::map<std::string, float> x;
    };
    // Note pictures stand 26 apart, starting at 26, and the right wing follows 32 after the last
    // one: 26 + 32 = 58 with one picture, 52 + 32 = 84 with two.
    const Case cases[] = {
        {1, {{"Wing Left", -13}, {"B", 26}, {"Wing Right", 58}}},
        {2, {{"Wing Left", -13}, {"A", 26}, {"B", 52}, {"Wing Right", 84}}},
    };
    for (const Case& c : cases) {
        engine::Transform* parent = headers.at(c.level)->Parent.get();
        std::map<std::string, float> x;
        for (int i = 0; i < parent->childCount(); ++i) {
            engine::Transform* picture = parent->GetChild(i);
            x[picture->gameObject()->name()] = picture->localPosition().x;
            EXPECT_TRUE(picture->gameObject()->activeSelf());
            EXPECT_NE(picture->gameObject()->GetComponent<engine::Image>()->sprite(), nullptr);
        }
        // Comparing whole maps also catches a missing or an extra picture. The exact float
        // comparison works because the expected positions are whole numbers.
        EXPECT_EQ(x, c.x) << "level " << c.level;
    }
}

TEST_F(SongSelection, ButtonModeLocksSongsAboveLevelTwoAndOffersARecorder) {
    profile->SetGameInputType(GameInputType::Buttons);
    // Progress 5 would open levels 3 to 5 with a recorder, so their locks here can only come from
    // the button mode.
    profile->SongLevelProgress = 5;
    Enter();
    const std::string lockedText = Language::Get("no-recorder-mode-locked-songs");
    for (const auto& row : list->songs()) {
        const bool locked = row->SongInfo->level > 2;
        EXPECT_EQ(row->IsLocked(), locked) << row->SongInfo->name;
        if (locked) EXPECT_EQ(row->Text->text(), lockedText) << row->SongInfo->name;
    }
    auto children = ListChildren();
    auto header3 = std::find_if(children.begin(), children.end(), [](GameObject* g) { return g->name() == "3"; });
    ASSERT_NE(header3, children.end());
    // Makes sure that something follows the header before it is dereferenced.
    ASSERT_NE(header3 + 1, children.end());
    // The offer stands directly after the header of level 3, the first level that this mode locks.
    EXPECT_EQ((*(header3 + 1))->name(), "Order a Recorder Large Button");
    EXPECT_TRUE(controller->switchToRecorderModeButton->gameObject()->activeSelf());
}

// ---- keyboard ----------------------------------------------------------------------------

TEST_F(SongSelection, ArrowKeysSkipLockedRowsAndWrapAround) {
    Enter();
    std::vector<GameObject*> raised;
    // The listener refers to a local vector, so it is removed before the test ends.
    auto listener = Events::AddListener<KeyboardItemSelectionEvent>(
        [&](const KeyboardItemSelectionEvent& e) { raised.push_back(e.Object.get()); });
    auto mainOf = [&](size_t i) { return Row(i)->MainButton->gameObject(); };

    Press(KeyCode::DownArrow);
    // The first press selects row 0 without moving on from it. The selector, the list and the
    // event system must agree on the selected row.
    EXPECT_EQ(list->KeyboardSelector().SelectedIndex(), 0);
    EXPECT_EQ(list->currentSelectedObject(), mainOf(0));
    EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), mainOf(0));

    // Rows 6 and up are locked: up from the first goes round to the last open one.
    Press(KeyCode::UpArrow);
    EXPECT_EQ(list->KeyboardSelector().SelectedIndex(), 5);
    Press(KeyCode::DownArrow);
    EXPECT_EQ(list->KeyboardSelector().SelectedIndex(), 0);
    Press(KeyCode::DownArrow);
    EXPECT_EQ(list->KeyboardSelector().SelectedIndex(), 1);
    // One event for each move, in order, and each carries the button that was reached.
    EXPECT_EQ(raised, (std::vector<GameObject*>{mainOf(0), mainOf(5), mainOf(0), mainOf(1)}));
    Events::RemoveListener<KeyboardItemSelectionEvent>(listener);
}

TEST_F(SongSelection, HoldingAKeyMovesOnceThenRepeatsAfterHalfASecond) {
    Enter();
    // The key is pressed and not released, so time passes with it held: at 0.4 s there is still
    // just the first move, and at 0.6 s repeating has begun.
    host.KeyDown(KeyCode::DownArrow);
    host.Step();
    EXPECT_EQ(list->KeyboardSelector().SelectedIndex(), 0);
    host.StepSeconds(0.4);
    EXPECT_EQ(list->KeyboardSelector().SelectedIndex(), 0);
    host.StepSeconds(0.2);  // past 0.5 s: the first repeat
    const int afterFirstRepeat = list->KeyboardSelector().SelectedIndex();
    // Not an exact index, because more than one repeat may fit in after the half second.
    EXPECT_GE(afterFirstRepeat, 1);
    host.StepSeconds(0.2);  // then one move every frame gap above 0.05 s
    // Tested for a difference and not for a higher index, since the selection may wrap from row 5
    // to row 0. At gaps above 0.05 s there are too few moves in 0.2 s to go round all six open
    // rows and land on the same one.
    EXPECT_NE(list->KeyboardSelector().SelectedIndex(), afterFirstRepeat);
    host.KeyUp(KeyCode::DownArrow);
    host.Step();
}

TEST_F(SongSelection, SOrRightArrowAsksForTheSelectedSongsSheet) {
    Enter();
    std::vector<std::string> asked;
    // The event may come without a song; "none" then shows up in the list instead of a null being
    // followed.
    auto listener = Events::AddListener<SheetButtonClickEvent>(
        [&](const SheetButtonClickEvent& e) { asked.push_back(e.songInfo ? e.songInfo->path : "none"); });
    Press(KeyCode::DownArrow);
    Press(KeyCode::DownArrow);
    Press(KeyCode::S);
    host.StepSeconds(0.2);
    // The sheet panel is open and takes the keys; its left arrow closes it again.
    ASSERT_TRUE(controller->musicSheetController());
    // The panel is left to finish sliding in before the key that closes it is pressed.
    ASSERT_TRUE(host.StepUntil([&] { return !controller->musicSheetController()->IsMoving(); }, 60));
    Press(KeyCode::LeftArrow);
    // While the panel is active it takes the keys, so the right arrow reaches the song list only
    // after it has gone.
    ASSERT_TRUE(host.StepUntil([&] { return !controller->musicSheetController()->gameObject()->activeSelf(); }, 120));
    Press(KeyCode::RightArrow);
    host.StepSeconds(0.2);
    // Row 1 was asked for twice, by S and by the right arrow; the left arrow in between closed the
    // panel and asked for nothing.
    EXPECT_EQ(asked, (std::vector<std::string>{"Songs/Main/bell-tower", "Songs/Main/bell-tower"}));
    EXPECT_EQ(Active(), "Music Selection");
    Events::RemoveListener<SheetButtonClickEvent>(listener);
}

TEST_F(SongSelection, ComingBackPutsTheKeyboardOnTheSongJustPlayed) {
    // Has to be set before Enter(), as the list looks for the last song when it starts.
    Overlord::SongInfo = SongInfo::LoadSingleMain("seesaw");
    Enter();
    host.Step(2);  // the list's first frame, then the one it waits
    EXPECT_EQ(list->KeyboardSelector().SelectedIndex(), 3);
}

TEST_F(SongSelection, TheFirstUpPressWithNothingSelectedHighlightsTheFirstRow) {
    Enter();
    // A precondition: with a row already selected, up would go round to the last open row instead.
    ASSERT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), nullptr);
    Press(KeyCode::UpArrow);
    EXPECT_EQ(list->KeyboardSelector().SelectedIndex(), 0);
    EXPECT_EQ(list->currentSelectedObject(), Row(0)->MainButton->gameObject());
}

// ---- selection ---------------------------------------------------------------------------

TEST_F(SongSelection, TheScorePanelShowsOnlyForASongWithAStoredScore) {
    SongScore best;
    best.Score = 800;
    best.MaxScore = 1000;
    best.NotesHit = 12;
    best.MaxNotesHit = 15;
    Enter();
    // Stored after the list was built, so the score has to be looked up when the row is selected.
    profile->SetScore(*Row(0)->SongInfo, best);
    std::vector<float> shown;
    // Replaces the drawing of the medal with a record of the scores passed to it.
    list->SetMedal = [&](const SongScore& score) { shown.push_back(score.Score); };
    engine::GameObject* medal = list->ScoreMedal->gameObject();
    ASSERT_FALSE(medal->activeSelf());

    list->SelectSongObject(Row(0));
    EXPECT_TRUE(medal->activeSelf());
    EXPECT_EQ(shown, (std::vector<float>{800}));
    EXPECT_EQ(list->currentSelectedObject(), Row(0)->MainButton->gameObject());
    EXPECT_TRUE(list->IsSongSelected());

    // Moving to a song without a score: the old row lets go, the panel slides away.
    list->SelectSongObject(Row(1));
    EXPECT_EQ(list->currentSelectedObject(), Row(1)->MainButton->gameObject());
    // The panel is switched off only when it has slid away, so the check waits for that.
    host.StepSeconds(0.5);
    EXPECT_FALSE(medal->activeSelf());
    // Still one entry: a song without a score hides the panel and does not draw it again.
    EXPECT_EQ(shown.size(), 1u);

    // Leaving the list stops everything and lets go of the row.
    list->ExitMusicList();
    EXPECT_EQ(list->currentSelectedObject(), nullptr);
    EXPECT_FALSE(list->IsSongSelected());
}

TEST_F(SongSelection, ALanguageChangeRedrawsTitlesLocksAndHeaders) {
    Enter();
    Language::Load(LanguageZone::de_de, true);
    // No frame is stepped after the change of language, so the texts must already be redrawn when
    // Load returns.
    EXPECT_EQ(Row(0)->Text->text(), Row(0)->SongInfo->GetTranslatedName());
    SongObject* locked = Row(10);
    ASSERT_TRUE(locked->IsLocked());
    std::string expected = Language::Get("tovrik/music-selection/complete-to-unlock");
    // Fills in the number by hand; 3 is the length of "{0}". If the translation lacked that mark,
    // replace would throw and the test would fail.
    expected.replace(expected.find("{0}"), 3, std::to_string(locked->SongInfo->level - 1));
    EXPECT_EQ(locked->Text->text(), expected);
    std::string level1 = Language::Get("level-x");
    level1.replace(level1.find("{0}"), 3, "1");
    EXPECT_EQ(Headers().at(1)->text->text(), level1);
    EXPECT_TRUE(Headers().at(5)->IsDisabled());
    Language::Load(LanguageZone::en_gb, true);
}

// ---- starting a song ---------------------------------------------------------------------

TEST_F(SongSelection, ASongWhoseNotesAreAllLearnedLoadsTheGame) {
    // All 27 note indices, 0 to 26, so that no song has anything left to teach.
    for (int i = 0; i < 27; ++i) profile->LearnedNotes.insert(i);
    Enter();
    Press(KeyCode::DownArrow);
    Submit();
    EXPECT_EQ(Active(), "Game");
    ASSERT_NE(Overlord::SongInfo, nullptr);
    EXPECT_EQ(Overlord::SongInfo->path, "Songs/Main/first-note");
    ASSERT_TRUE(Overlord::SongInfos.has_value());
    // The whole list goes along with the chosen song, not just that song.
    EXPECT_EQ(Overlord::SongInfos->size(), 32u);
    EXPECT_EQ(Overlord::PackInfo, nullptr);
    EXPECT_FALSE(Overlord::NotesToLearn.has_value());
}

TEST_F(SongSelection, UnlearnedNotesGoThroughTheFingerTutorial) {
    struct Case {
        int downPresses;
        std::set<int> learned;
        std::string path;
        std::vector<int> toLearn;
    };
    // The first press lands on row 0, so four presses reach row 3. That song needs notes 11 and 9:
    // with 11 learned just 9 is left, with none learned both are, in teaching order and not by
    // number.
    const Case cases[] = {
        {1, {}, "Songs/Main/first-note", {11}},
        {4, {11}, "Songs/Main/seesaw", {9}},
        {4, {}, "Songs/Main/seesaw", {11, 9}},
    };
    for (const Case& c : cases) {
        // Without this, the song remembered from the previous case would be selected on entry and
        // the presses would count from there.
        Overlord::ResetForTests();
        profile->LearnedNotes = c.learned;
        Enter();
        for (int i = 0; i < c.downPresses; ++i) Press(KeyCode::DownArrow);
        Submit();
        EXPECT_EQ(Active(), "Finger Tutorial") << c.path;
        ASSERT_NE(Overlord::SongInfo, nullptr);
        EXPECT_EQ(Overlord::SongInfo->path, c.path);
        EXPECT_EQ(Overlord::NotesToLearn, std::optional<std::vector<int>>(c.toLearn)) << c.path;
    }
}

TEST_F(SongSelection, AnUnreadableScoreClearsTheSelectionAndLogs) {
    Enter();
    // A copy is changed, so the song information shared with others keeps its path. The name stays
    // too, which is why the log still speaks of First Note.
    auto broken = std::make_shared<SongInfo>(*Row(0)->SongInfo);
    broken->path = "Songs/Main/no-such-song";
    Row(0)->SongInfo = broken;
    Press(KeyCode::DownArrow);
    Submit();
    EXPECT_EQ(Active(), "Music Selection");
    EXPECT_EQ(Overlord::SongInfo, nullptr);
    EXPECT_TRUE(host.Logged(LogLevel::Error, "Failed to load score of song First Note"));
}

TEST_F(SongSelection, AScoreThatDoesNotParseIsRefusedTheSameWay) {
    auto store = std::make_shared<OnePackStore>();
    // Well-formed XML with an empty score: the text is found this time, and the failure comes from
    // reading it as a score.
    store->score = "<?xml version=\"1.0\"?><score-timewise/>";
    PackSongStore::Set(store);
    Enter();
    list->SetMusicList(PackInfo::LoadSingle("test-pack"));
    host.Step();
    // Row(0) is used through the key presses below, so the pack list must really have replaced the
    // built-in one.
    ASSERT_EQ(list->songs().size(), 1u);
    Press(KeyCode::DownArrow);
    Submit();
    EXPECT_EQ(Active(), "Music Selection");
    EXPECT_EQ(Overlord::SongInfo, nullptr);
    EXPECT_TRUE(host.Logged(LogLevel::Error, "Failed to load score of song First Note"));
}

TEST_F(SongSelection, ButtonModeRefusesPackSongsWithADialog) {
    PackSongStore::Set(std::make_shared<OnePackStore>());
    profile->SetGameInputType(GameInputType::Buttons);
    Enter();
    list->SetMusicList(PackInfo::LoadSingle("test-pack"));
    host.Step();
    ASSERT_EQ(list->songs().size(), 1u);
    EXPECT_FALSE(Row(0)->IsLocked());  // pack lists are never locked
    EXPECT_TRUE(list->IsPackSelected());
    Press(KeyCode::DownArrow);
    Submit();
    // Exactly one message, raised on Return: the row itself is open, so the refusal happens when
    // the song is started.
    EXPECT_EQ(informations, (std::vector<std::string>{Language::Get("cant-play-song-in-no-recorder-mode")}));
    EXPECT_EQ(Overlord::SongInfo, nullptr);
    EXPECT_FALSE(Overlord::SongInfos.has_value());
    EXPECT_EQ(Active(), "Music Selection");
}

TEST_F(SongSelection, TheRefusalOpensTheFrameworksInformationDialog) {
    // With the hook empty, the message takes the route through the framework's own dialog, whose
    // stacks and templates have to be ready before the scene is entered.
    SongSelectionHooks::ShowInformation = nullptr;
    Dialog::ResetStacks();
    DialogTemplates::RegisterAll();
    PackSongStore::Set(std::make_shared<OnePackStore>());
    profile->SetGameInputType(GameInputType::Buttons);
    Enter();
    list->SetMusicList(PackInfo::LoadSingle("test-pack"));
    host.Step();
    Press(KeyCode::DownArrow);
    Submit();
    InformationDialog* shown = nullptr;
    for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects())
        if (auto* d = root->GetComponentInChildren<InformationDialog>(true)) shown = d;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Text(), Language::Get("cant-play-song-in-no-recorder-mode"));
    EXPECT_EQ(Overlord::SongInfo, nullptr);
}

TEST_F(SongSelection, APackSongInRecorderModeCarriesItsPack) {
    // With every note known, the song goes straight to the game instead of the finger tutorial.
    for (int i = 0; i < 27; ++i) profile->LearnedNotes.insert(i);
    PackSongStore::Set(std::make_shared<OnePackStore>());
    Enter();
    list->SetMusicList(PackInfo::LoadSingle("test-pack"));
    host.Step();
    Press(KeyCode::DownArrow);
    Submit();
    EXPECT_EQ(Active(), "Game");
    // Set for pack songs, while a song from the built-in list leaves it null.
    ASSERT_NE(Overlord::PackInfo, nullptr);
    EXPECT_EQ(Overlord::PackInfo->Id, "test-pack");
    EXPECT_EQ(Overlord::SongInfo->path, "test-pack/first-note");
}

// ---- the scene ---------------------------------------------------------------------------

TEST_F(SongSelection, FirstVisitAndNewLevelMessagesComeOnce) {
    profile->IsFirstTime = true;
    profile->IsFirstTimeBonusMusics = true;
    profile->SongLevelProgress = 10;
    // Three reasons for a message are set up at once; two messages must come, in the order listed
    // below.
    Overlord::NewLevelUnlocked = true;
    Enter();
    EXPECT_EQ(informations, (std::vector<std::string>{Language::Get("tovrik/music-selection/songs-unlocked"),
                                                      Language::Get("tovrik/music-selection/new-bonus-music")}));
    EXPECT_FALSE(Overlord::NewLevelUnlocked);
    EXPECT_FALSE(profile->IsFirstTime);
    EXPECT_FALSE(profile->IsFirstTimeBonusMusics);
    // Loading reads the stored profile back, which shows that the cleared flags were written and
    // not just changed in memory.
    ASSERT_TRUE(UserProfile::Load("Tester"));  // saved
    EXPECT_FALSE(UserProfile::Active()->IsFirstTime);
    profile = UserProfile::Active();

    informations.clear();
    Enter();
    EXPECT_TRUE(informations.empty());
}

TEST_F(SongSelection, TheRecorderSwitchShowsOnlyInButtonModeAndReloadsTheScene) {
    Enter();
    EXPECT_FALSE(controller->switchToRecorderModeButton->gameObject()->activeSelf());

    // The button is set when the scene starts, so the changed mode needs a second Enter() to show.
    profile->SetGameInputType(GameInputType::Buttons);
    Enter();
    ASSERT_TRUE(controller->switchToRecorderModeButton->gameObject()->activeSelf());
    // The allocator may put the reloaded controller at the old address: compare ids.
    const int oldControllerId = controller->GetInstanceID();
    ASSERT_TRUE(host.Click("Switch To Recorder Mode Button"));
    host.Step(2);
    ASSERT_EQ(confirmations, (std::vector<std::string>{Language::Get("activate-recorder-mode")}));
    // Stands for the player's yes. The input type changes within the call, while the reloaded
    // scene needs the frames below.
    confirmCallbacks.at(0)();
    EXPECT_EQ(profile->GetGameInputType(), GameInputType::Recorder);
    host.StepUntil([] { return !SceneLoader::IsTransitioning(); }, 120);
    EXPECT_EQ(Active(), "Music Selection");
    // The reload has replaced the old controller, so the new one is looked up from the root before
    // it is used.
    GameObject* root = GameObject::Find("Music Selection");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->GetComponent<MusicSelectionSceneController>(), nullptr);
    EXPECT_NE(root->GetComponent<MusicSelectionSceneController>()->GetInstanceID(), oldControllerId);
    controller = root->GetComponent<MusicSelectionSceneController>();
    EXPECT_FALSE(controller->switchToRecorderModeButton->gameObject()->activeSelf());
}

TEST_F(SongSelection, WithoutAPackBrowserTheMainListShowsAndSongInfosAreCleared) {
    Overlord::LastMusicListWasDlc = true;
    // An empty list is still a value, so the check below tells clearing apart from merely having
    // no songs.
    Overlord::SongInfos = std::vector<SongInfoPtr>{};
    Enter();
    EXPECT_FALSE(Overlord::SongInfos.has_value());
    EXPECT_EQ(controller->musicSelectionMenuState(), MusicSelectionMenuState::MainList);
    EXPECT_FALSE(Overlord::LastMusicListWasDlc);
    EXPECT_FALSE(controller->dlcListButton->gameObject()->activeSelf());
    EXPECT_TRUE(controller->sceneBackButton->gameObject()->activeSelf());
}

// The player's own songs: no toggle without a folder of them; with one, the toggle shows once
// the scroll has opened, a click lists the readable folders and names the others.
TEST_F(SongSelection, TheOwnSongsToggleShowsWithAFolderOfThemAndSwitchesTheList) {
    Enter();
    // Waits until the scroll is open, because the toggle is hidden before that in any case and its
    // absence would prove nothing.
    host.StepSeconds(MusicSelectionSceneController::PapyrusOpenDuration + 0.5);
    EXPECT_FALSE(controller->customListToggle->gameObject()->activeSelf());

    const std::filesystem::path custom = host.storage() / "Music/Custom";
    std::filesystem::create_directories(custom / "mine");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the scene looks for it.
    std::ofstream(custom / "mine/info.xml") << "<song><name>Mine</name><artist>Me</artist></song>";
    std::filesystem::create_directories(custom / "no-info");
    Enter();
    EXPECT_FALSE(controller->customListToggle->gameObject()->activeSelf()) << "hidden while the scroll opens";
    host.StepSeconds(MusicSelectionSceneController::PapyrusOpenDuration + 0.5);
    ASSERT_TRUE(controller->customListToggle->gameObject()->activeInHierarchy());

    ASSERT_TRUE(host.Click("Custom List Toggle"));
    host.Step(2);
    EXPECT_TRUE(controller->customListToggle->isOn());
    EXPECT_EQ(list->ActiveSongGroup(), SongGroup::Custom);
    // Two folders exist but just the readable one becomes a row; the other is named in the message
    // and in the log.
    ASSERT_EQ(list->songs().size(), 1u);
    EXPECT_EQ(Row(0)->SongInfo->path, "Music/Custom/mine");
    EXPECT_EQ(Row(0)->Text->text(), "Mine");
    ASSERT_EQ(informations.size(), 1u);
    EXPECT_EQ(informations[0], "These song folders could not be read and are left out: no-info");
    EXPECT_TRUE(host.Logged(LogLevel::Error, "\"Music/Custom/no-info\" is left out"));

    // The same toggle leads back to the built-in songs.
    ASSERT_TRUE(host.Click("Custom List Toggle"));
    host.Step(2);
    EXPECT_EQ(list->ActiveSongGroup(), SongGroup::Main);
    EXPECT_GT(list->songs().size(), 1u);
    EXPECT_EQ(informations.size(), 1u) << "the built-in list has nothing to tell";
}

TEST(SongListNoteNames, TeachingOrderFirstThenTheRest) {
    // Without notes there are nine places, each a pair of dashes and a tab, including one after
    // the last.
    EXPECT_EQ(MusicList::GetNoteNames({}), "--\t--\t--\t--\t--\t--\t--\t--\t--\t");
    const std::string names = MusicList::GetNoteNames({1, 11});
    // Index 11 comes before 1 because it is taught first. The index is raised by 72 for the name:
    // 11 gives 83, and 1 gives 73.
    EXPECT_EQ(names.substr(0, names.find('\t')), Notes::IndexToName(83));
    // The search starts two characters before the end to step over the closing tab, so it finds
    // the tab in front of the last name.
    EXPECT_EQ(names.substr(names.rfind('\t', names.size() - 2) + 1), Notes::IndexToName(73) + "\t");
}

}  // namespace
}  // namespace tovrik
