// A newcomer without a recorder, from an empty storage folder, with clicks and keys only: the
// first run, a profile, the note buttons chosen, B learned on the practice board, and a level-1
// song played to its end with the note buttons; the game stores the win.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/Game.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputScript.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/FileAccess.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/scenes/SceneLoader.h"
#include "gameplay/play/GameController.h"
#include "gameplay/play/GameScene.h"
#include "gameplay/tutorial/FingerTutorialScene.h"
#include "menus/mainmenu/MainMenuSceneController.h"
#include "menus/profiles/UsernameInputDialog.h"
#include "menus/startup/LanguageChooserDialog.h"
#include "menus/startup/PrivacyPolicyUpdater.h"
#include "music/profiles/GameInputType.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/SongScore.h"
#include "music/profiles/UserProfile.h"
#include "tests/support/GameState.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

// Plays a complete first run with simulated mouse and keyboard input, one dialog or scene after
// another: wait until the next thing appears, give it time to settle, then act on it. The fixture
// owns the host that steps the frames. ButtonPlayer decides for each frame whether the note button
// should be down, and PlayWithButton turns that into mouse events, for the practice board and the
// real song alike. The steps depend on each other, since the profile, input type and learned note
// from earlier ones decide which scene comes next. ActiveScene() returns an empty name when no
// scene is active.
std::string ActiveScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

// Searches the loaded scenes in index order, then the objects that outlive scene changes, and
// returns the first match. It returns null when there is none, so a wait can poll it until a
// dialog opens.
template <typename T>
T* FindComponent() {
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
        for (engine::GameObject* root : engine::SceneManager::GetSceneAt(i)->GetRootGameObjects())
            if (T* c = root->GetComponentInChildren<T>()) return c;
    for (engine::GameObject* root : engine::SceneManager::DontDestroyOnLoadScene()->GetRootGameObjects())
        if (T* c = root->GetComponentInChildren<T>()) return c;
    return nullptr;
}

struct FirstRun : ::testing::Test {
    // As a member it is built before SetUp() and destroyed after TearDown(), so both the
    // preparation and the reset run while the host exists.
    test::TestHost host;

    void SetUp() override { test::PrepareFreshStart(); }
    void TearDown() override { test::ResetGameState(); }

    // A click at the middle of an object, as a player makes it.
    void ClickOn(engine::GameObject* go) {
        // A failed ASSERT leaves only this helper and not the test that called it, so the test
        // checks a pointer itself where it must stop.
        ASSERT_NE(go, nullptr);
        // Move, press and release each get a frame of their own, so the game sees them one after
        // another.
        host.MouseMove(engine::InputScript::ScreenPointOf(go));
        host.Step();
        host.MouseButton(0, true);
        host.Step();
        host.MouseButton(0, false);
        host.Step();
    }
    bool WaitForScene(const std::string& name, int frames) {
        // The name alone is not enough, because a scene can be active while the loader is still in
        // its transition.
        return host.StepUntil([&] { return ActiveScene() == name && !SceneLoader::IsTransitioning(); }, frames);
    }
    engine::GameObject* WaitFor(const std::string& path, int frames = 600) {
        engine::GameObject* go = nullptr;
        // The result of the wait is dropped on purpose: after a timeout `go` is still null, and
        // the caller tests for that.
        host.StepUntil([&] { return (go = engine::GameObject::Find(path)) != nullptr; }, frames);
        return go;
    }

    // Holds the button over the monsters' hit line while a monster crosses it and through its
    // tail, and lets go between two notes.
    struct ButtonPlayer {
        // The button state last sent to the mouse. PlayWithButton writes it after each change;
        // Want() only reads it.
        bool held = false;
        // The note the current press belongs to. It is compared by address and never followed, so
        // it may outlast the note in the list.
        const SongNoteObject* heldFor = nullptr;
        // Frames for which the button must stay up before the next press.
        int relax = 0;
        // Returns the wanted button state for this frame.
        bool Want(const SongPlayer::NoteList& notes, float hitLine, float zone) {
            // Takes the first unfinished note in list order that is nearer to the hit line than
            // `zone`, on either side. With a zone of 0.5, a note 0.4 away counts and one 0.6 away
            // does not.
            const SongNoteObject* target = nullptr;
            for (const auto& n : notes)
                if (n && !n->IsDestroying() && !n->isDone && n->X() > hitLine - zone && n->X() < hitLine + zone) {
                    target = n.get();
                    break;
                }
            if (relax > 0) {
                --relax;
                return false;
            }
            if (target && target != heldFor) {
                if (held) {
                    // A new note while the button is down takes three frames: this one releases,
                    // the next uses up `relax` and stays released, and the third presses, if the
                    // note is still in the zone.
                    relax = 1;  // a new onset needs a release first
                    heldFor = nullptr;
                    return false;
                }
                heldFor = target;
                return true;
            }
            // Reached when no new note is waiting. The button stays down while the held note is
            // still listed and the left end of its tail is left of the hit line. Without a tail
            // the press lasts one frame, and a note still unfinished in the zone is then pressed
            // again on the frame after.
            if (heldFor) {
                for (const auto& n : notes)
                    if (n.get() == heldFor && n->tail && n->tail->LeftX() < hitLine) return true;
                heldFor = nullptr;
            }
            return false;
        }
    };
    // Plays until `done` reports true or the frames run out, and returns which of the two it was.
    // The mouse is placed once at the start, so the button must not move during play. `notes` is
    // asked anew each frame and may return null, which counts as wanting the button up.
    bool PlayWithButton(engine::GameObject* button, const std::function<const SongPlayer::NoteList*()>& notes,
                        float hitLine, float zone, const std::function<bool()>& done, int frames) {
        host.MouseMove(engine::InputScript::ScreenPointOf(button));
        ButtonPlayer player;
        const bool finished = host.StepUntil(
            [&] {
                const SongPlayer::NoteList* list = notes();
                const bool want = list && player.Want(*list, hitLine, zone);
                // Sends an event only when the wanted state changes, so a held note is one press
                // and not one per frame.
                if (want != player.held) {
                    host.MouseButton(0, want);
                    player.held = want;
                }
                return done();
            },
            frames);
        // Play can end in the middle of a held note; without this release the next click would
        // begin with the button already down.
        if (player.held) host.MouseButton(0, false);
        host.Step();
        return finished;
    }
};

TEST_F(FirstRun, WithoutARecorderANewcomerLearnsBAndWinsALevelOneSongWithTheNoteButtons) {
    Game::Start();

    // The language chooser of the first run.
    ASSERT_TRUE(host.StepUntil([] { return FindComponent<LanguageChooserDialog>() != nullptr; }, 900))
        << "stuck in " << ActiveScene();
    // The click point is taken from where the object stands at that moment, so the dialog first
    // gets a second to open.
    host.StepSeconds(1.0);
    // The item is picked by its language and not by its place in the list. Objects that outlive
    // scenes are searched first, and the loaded scenes only when nothing was found there.
    LanguageItem* english = nullptr;
    for (engine::GameObject* root : engine::SceneManager::DontDestroyOnLoadScene()->GetRootGameObjects())
        for (LanguageItem* item : root->GetComponentsInChildren<LanguageItem>())
            if (item->Zone == LanguageZone::en_gb) english = item;
    if (!english)
        for (int i = 0; i < engine::SceneManager::sceneCount() && !english; ++i)
            for (engine::GameObject* root : engine::SceneManager::GetSceneAt(i)->GetRootGameObjects())
                for (LanguageItem* item : root->GetComponentsInChildren<LanguageItem>())
                    if (item->Zone == LanguageZone::en_gb) english = item;
    ASSERT_NE(english, nullptr);
    ClickOn(english->gameObject());

    // The privacy policy: tick, then confirm.
    ASSERT_TRUE(host.StepUntil([] { return FindComponent<PrivacyPolicyDialog>() != nullptr; }, 600));
    host.StepSeconds(1.0);
    PrivacyPolicyDialog* privacy = FindComponent<PrivacyPolicyDialog>();
    ClickOn(privacy->toggle->gameObject());
    // Makes sure the click really ticked the box before the confirm button is tried.
    ASSERT_TRUE(privacy->toggle->isOn());
    ASSERT_TRUE(host.Click("Privacy Policy Dialog/Panel/Confirm Button"));

    // Logos and the family splash play out; with no profile the name dialog opens.
    ASSERT_TRUE(host.StepUntil([] { return FindComponent<UsernameInputDialog>() != nullptr; }, 60 * 60))
        << "stuck in " << ActiveScene();
    host.StepSeconds(1.0);
    UsernameInputDialog* name = FindComponent<UsernameInputDialog>();
    // The click gives the field the focus, without which the typed text would not go into it.
    ClickOn(name->InputField->gameObject());
    host.TypeText("Tess");
    host.Step(2);
    ASSERT_TRUE(host.Click("Username Input Dialog/Panel/Confirm Button"));
    ASSERT_TRUE(WaitForScene("Main Menu", 60 * 20)) << "stuck in " << ActiveScene();
    // Stops here if no profile is active, as the next line and many later ones follow this
    // pointer.
    ASSERT_NE(UserProfile::Active(), nullptr);
    EXPECT_EQ(UserProfile::Active()->Name, "Tess");

    // A first-timer's start button tells the story, which ends with the recorder question.
    ASSERT_NE(WaitFor("Main Menu Canvas/Menu Buttons/Start Button"), nullptr);
    auto* menu = engine::GameObject::Find("Main Menu Canvas")->GetComponent<MainMenuSceneController>();
    ASSERT_TRUE(host.StepUntil([&] { return menu->hasEnabledObjects(); }, 900));
    host.StepSeconds(0.5);
    ASSERT_TRUE(host.Click("Main Menu Canvas/Menu Buttons/Start Button"));
    ASSERT_TRUE(WaitForScene("Story", 600)) << "stuck in " << ActiveScene();
    engine::GameObject* noRecorder = nullptr;
    ASSERT_TRUE(host.StepUntil(
        [&] {
            // The search comes before the key press, so once the choice is on screen no further
            // Space is sent to it.
            if ((noRecorder = engine::GameObject::Find("No Recorder Choice Button"))) return true;
            host.PressKey(engine::KeyCode::Space);
            return false;
        },
        60 * 120));
    ASSERT_EQ(ActiveScene(), "Story");
    EXPECT_FALSE(SceneLoader::IsTransitioning()) << "nothing chosen yet";
    host.StepSeconds(1.0);
    // The same check a second later shows that the story waits for an answer and does not move on
    // by itself.
    EXPECT_FALSE(SceneLoader::IsTransitioning()) << "nothing chosen yet";
    ClickOn(noRecorder);
    EXPECT_FALSE(SceneLoader::IsTransitioning()) << "the note buttons are asked about first";
    ASSERT_NE(WaitFor("Confirmation Dialog/Panel/Confirm Button"), nullptr);
    auto* question = engine::GameObject::Find("Confirmation Dialog")->GetComponent<ConfirmationDialog>();
    // The dialog can be found before it takes input, so finding its button is not enough to click
    // it.
    ASSERT_TRUE(host.StepUntil([&] { return question->IsInteractive(); }, 300));
    ASSERT_TRUE(host.Click("Confirmation Dialog/Panel/Confirm Button"));

    ASSERT_TRUE(WaitForScene("Music Selection", 600)) << "stuck in " << ActiveScene();
    EXPECT_EQ(UserProfile::Active()->GetGameInputType(), GameInputType::Buttons);

    // The first song of level 1 needs B, which a newcomer has not learned.
    host.StepSeconds(2.0);
    // The arrow key selects a song and Return opens it; the frames between them let the selection
    // take effect first.
    host.PressKey(engine::KeyCode::DownArrow);
    host.Step(2);
    host.PressKey(engine::KeyCode::Return);
    ASSERT_TRUE(WaitForScene(FingerTutorialScene::SceneName, 600)) << "stuck in " << ActiveScene();
    // This static holds the chosen song across scene changes, and the score is looked up by it at
    // the end.
    ASSERT_NE(Overlord::SongInfo, nullptr);
    EXPECT_EQ(Overlord::SongInfo->level, 1);
    host.StepSeconds(1.0);
    ASSERT_TRUE(host.Click("Canvas/To Tutorial Button"));
    engine::GameObject* bButton = WaitFor("Board Canvas/Menu Right UI/Note Buttons/Note Button 0", 300);
    ASSERT_NE(bButton, nullptr);
    auto* board = FindComponent<FingerTutorialPlaySong>();
    ASSERT_TRUE(host.StepUntil([&] { return board->IsPlaying(); }, 300));
    // The board is played until the information dialog shows its confirm button. The zone of 1.2
    // is wider than the 0.5 used in the song, so presses may start further from the line.
    ASSERT_TRUE(PlayWithButton(
        bButton, [&]() -> const SongPlayer::NoteList* { return board ? &board->noteObjects() : nullptr; },
        FingerTutorialScene::HitLineX, 1.2f,
        [] { return engine::GameObject::Find("Information Dialog/Panel/Buttons/Confirm Button") != nullptr; },
        60 * 40));
    // Index 11 is B: index 0 is a C, and B lies eleven semitones above it.
    EXPECT_TRUE(UserProfile::Active()->GetLearnedNotes().count(11));
    auto* learnedDialog = engine::GameObject::Find("Information Dialog")->GetComponent<InformationDialog>();
    ASSERT_TRUE(host.StepUntil([&] { return learnedDialog->IsInteractive(); }, 300));
    ASSERT_TRUE(host.Click("Information Dialog/Panel/Buttons/Confirm Button"));

    // The tower cut scene leads into the song.
    ASSERT_TRUE(WaitForScene(GameScene::SceneName, 60 * 30)) << "stuck in " << ActiveScene();
    // The instance can still be null when the scene has just become active, so it is tested before
    // it is asked whether it plays.
    ASSERT_TRUE(host.StepUntil([] { return GameController::instance() && GameController::instance()->IsPlaying(); }, 600));
    GameController* game = GameController::instance();
    engine::GameObject* playB = WaitFor("Play Canvas/Note Buttons/Note Button 0", 60);
    ASSERT_NE(playB, nullptr);
    // The same button player now works on the real song, up to the moment the controller reports
    // the end. Should the controller go away, the list becomes null and the button is released.
    ASSERT_TRUE(PlayWithButton(
        playB, [&]() -> const SongPlayer::NoteList* { return GameController::instance() ? &game->noteObjects() : nullptr; },
        GameScene::HitLineX, 0.5f, [&] { return game->HasEnded(); }, 60 * 180));
    const auto stored = UserProfile::Active()->GetScore(*Overlord::SongInfo);
    // The score comes as an optional that is empty when nothing was stored, so it is checked
    // before its value is read.
    ASSERT_TRUE(stored.has_value()) << "a win is stored";
    EXPECT_GT(stored->Score, 0.0f);
    // On disk, in the note buttons' own score file.
    EXPECT_TRUE(engine::FileAccess::Exists(UserProfile::Active()->ScoresFolder(GameInputType::Buttons) + "/" +
                                           SongScoreFile::MainFileName));
    EXPECT_FALSE(engine::FileAccess::Exists(UserProfile::Active()->ScoresFolder(GameInputType::Recorder) + "/" +
                                            SongScoreFile::MainFileName));
    // Covers the whole run: an exception logged in any scene fails the test, even when each step
    // reached its goal.
    EXPECT_EQ(host.CountLogs(engine::LogLevel::Exception), 0);
}

}  // namespace
}  // namespace tovrik
