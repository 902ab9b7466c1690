// The sheet music through the real game, as a player reaches it with the pointer: from a song
// row in the song selection, and from the pause menu during that song.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputScript.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/platform/FileAccess.h"
#include "engine/render/Renderer.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Button.h"
#include "framework/dialogs/Dialog.h"
#include "framework/input/InputContextManager.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/startup/Version.h"
#include "gameplay/endscreen/PauseMenuController.h"
#include "gameplay/play/GameController.h"
#include "menus/mainmenu/MainMenuSceneController.h"
#include "menus/songselection/MusicList.h"
#include "menus/songselection/MusicSelectionSceneController.h"
#include "menus/songselection/SongObject.h"
#include "menus/startup/AppStartup.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "music/songs/SongFilesReader.h"
#include "music/songs/SongReader.h"
#include "sheet/MusicSheetController.h"
#include "sheet/SheetInstantiator.h"
#include "sheet/SheetPlayer.h"
#include "tests/e2e/StartFixture.h"
#include "tests/support/GameState.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

// This folder name is used twice: SetUp loads the song by it, and Row() looks for the path
// "Songs/Main/" plus it. It has to name a main song that the selection lists.
constexpr const char* kSong = "bell-tower";

// With no active scene the result is empty, so Settled() stays false and the "stuck in" messages
// can still be printed.
std::string ActiveScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

// Climbs from the object to its root and puts each parent's name in front, giving the
// "Root/Child/Leaf" form that Find and Click take. It holds names alone, so siblings that share a
// name get the same path.
std::string PathOf(engine::GameObject* go) {
    std::string path = go->name();
    for (engine::Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
}

// The audio sources of every loaded scene that are playing, by path.
std::vector<std::string> PlayingSources() {
    std::vector<std::string> out;
    auto visit = [&](engine::Scene* scene) {
        if (!scene) return;
        for (engine::GameObject* root : scene->GetRootGameObjects())
            for (auto* source : root->GetComponentsInChildren<engine::AudioSource>(true))
                if (source->isPlaying()) out.push_back(PathOf(source->gameObject()));
    };
    for (int k = 0; k < engine::SceneManager::sceneCount(); ++k) visit(engine::SceneManager::GetSceneAt(k));
    // Objects kept across scene changes are looked at separately from the indexed scenes, so a
    // sound that outlives its scene is listed too. Either call may give null, which visit skips.
    visit(engine::SceneManager::DontDestroyOnLoadScene());
    return out;
}

// SetUp puts a player's profile on disk, then a test starts the game through
// ReachTheSongSelection() and works the screens with ClickWhenStill().
class SheetMusic : public ::testing::Test {
protected:
    // As a member it exists before SetUp, which needs a live host for PrepareStartWithProfile, and
    // it is destroyed after TearDown.
    test::TestHost host;

    void SetUp() override {
        // A player of the first level who knows the song's notes: its row leads straight to the
        // song. She plays with the note buttons (this machine has no microphone).
        const Song song = SongReader::LoadSong(*SongFilesReader::LoadScore(*SongInfo::LoadSingleMain(kSong)));
        // The lambda runs inside this call, on the default profile before it is saved, so
        // capturing `song` by reference is enough. The profile is then unloaded, and the game has
        // to find it again from disk by its name. If this assertion fails, GoogleTest skips the
        // test body but still runs TearDown.
        ASSERT_TRUE(test::PrepareStartWithProfile("Ada", [&](UserProfile& player) {
            player.SetGameInputType(GameInputType::Buttons);
            player.IsFirstTime = false;
            player.IsFirstTimeBonusMusics = false;
            player.SongLevelProgress = 1;
            // A song may repeat a note, so the same index can be added more than once.
            for (const SongNote& n : song.notes) player.AddLearnedNote(n.fluteIndex);
        }));
    }

    void TearDown() override {
        test::ResetGameState();
    }

    // Gives a condition for StepUntil. Both halves count: the scene may already be active while
    // the transition is still under way. The pointer is captured, not the text, so pass a string
    // literal or something that outlives the wait.
    static std::function<bool()> Settled(const char* scene) {
        return [scene] { return ActiveScene() == scene && !SceneLoader::IsTransitioning(); };
    }

    // Steps until the object stands still, then clicks it.
    void ClickWhenStill(const std::string& path) {
        // A starting point off the screen keeps the first look from passing as "still"; two looks
        // in a row must agree. `last` lives outside the lambda to carry the position from one look
        // to the next.
        engine::Vector2 last{-1, -1};
        ASSERT_TRUE(host.StepUntil([&] {
            engine::GameObject* go = engine::GameObject::Find(path);
            if (!go || !go->activeInHierarchy()) return false;
            const engine::Vector2 now = engine::InputScript::ScreenPointOf(go);
            // Exact comparison is meant here: an object at rest gives the same numbers again,
            // while a slow tween still differs a little.
            const bool still = now.x == last.x && now.y == last.y;
            last = now;
            return still;
        }, 600)) << path;
        // A fatal assertion leaves just this helper, and the calling test goes on with its next
        // line.
        ASSERT_TRUE(host.Click(path)) << path;
        // Gives the click a few frames to take effect, so callers can check the outcome straight
        // away.
        host.Step(3);
    }

    // From the game's start to the song selection, through the main menu's start button.
    MusicSelectionSceneController* ReachTheSongSelection() {
        Game::Start();
        EXPECT_TRUE(host.StepUntil(Settled("Main Menu"), 1500)) << "stuck in " << ActiveScene();
        auto* menu = engine::GameObject::Find("Main Menu Canvas")->GetComponent<MainMenuSceneController>();
        // A settled scene is not enough: the menu enables its buttons later, and a click before
        // that would be too early.
        EXPECT_TRUE(menu && host.StepUntil([&] { return menu->hasEnabledObjects(); }, 600));
        ClickWhenStill("Main Menu Canvas/Menu Buttons/Start Button");
        EXPECT_TRUE(host.StepUntil(Settled("Music Selection"), 600)) << "stuck in " << ActiveScene();
        engine::GameObject* root = engine::GameObject::Find("Music Selection");
        return root ? root->GetComponent<MusicSelectionSceneController>() : nullptr;
    }

    // Matches on the song's path and passes over empty entries and rows without a song. Null means
    // that the list has no such row.
    SongObject* Row(MusicList* list, const std::string& folder) {
        for (const auto& row : list->songs())
            if (row && row->SongInfo && row->SongInfo->path == "Songs/Main/" + folder) return row.get();
        return nullptr;
    }

    // Until the panel has slid in, its scroll has opened and its sound is there.
    bool Ready(MusicSheetController* panel) {
        // False after 300 steps without failing the test itself, so callers assert on it. The
        // mask's tween is awaited because the buttons clicked next are its children.
        return host.StepUntil([&] {
            return panel->gameObject()->activeInHierarchy() && !panel->IsMoving() && panel->HasLoadedSong() &&
                   !engine::DOTween::IsTweening(panel->Mask.get());
        }, 300);
    }
};

// Follows one visit to the sheet in order; later checks build on the state that the earlier clicks
// left, such as the time at which it was paused.
TEST_F(SheetMusic, FromASongRowPlayPauseRestartColoursAndClose) {
    MusicSelectionSceneController* selection = ReachTheSongSelection();
    ASSERT_NE(selection, nullptr);
    MusicSheetController* panel = selection->musicSheetController();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->gameObject()->activeSelf()) << "made at setup and kept hidden";
    SongObject* row = Row(selection->mainMusicList(), kSong);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->SecondaryButton);

    // The row's second button opens the sheet; its main button, used in the other test, starts the
    // song.
    ClickWhenStill(PathOf(row->SecondaryButton->gameObject()));
    ASSERT_TRUE(Ready(panel));
    EXPECT_EQ(panel->loadedSong()->path, std::string("Songs/Main/") + kSong);
    const std::string at = PathOf(panel->Mask->gameObject()) + "/";
    SheetPlayer* marker = panel->SheetInstantiator->SheetPlayer.get();

    ClickWhenStill(at + "Sheet Play Button");
    EXPECT_TRUE(panel->MelodyPlayer->isPlaying());
    EXPECT_TRUE(panel->BackingPlayer->isPlaying());
    EXPECT_FALSE(marker->IsStopped());
    // The bound below is loose, so the test does not depend on the song's exact tempo.
    host.StepSeconds(1.0);
    EXPECT_GT(marker->beatTime(), 0.5f);

    ClickWhenStill(at + "Sheet Pause Button");
    EXPECT_FALSE(panel->MelodyPlayer->isPlaying());
    // Taken after the click's own frames, once the marker should be at rest; half a second more
    // must not move it.
    const float paused = marker->beatTime();
    host.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(marker->beatTime(), paused);

    // Restart is pressed while paused, so it has to start the sound as well as go back. The few
    // frames since the click are far shorter than the second played before, which keeps the new
    // time below `paused`.
    ClickWhenStill(at + "Sheet Restart Button");
    EXPECT_TRUE(panel->MelodyPlayer->isPlaying());
    EXPECT_LT(marker->beatTime(), paused);

    const auto& figures = panel->SheetInstantiator->Figures();
    // The cast gives null if this figure is not a note, and the assertion stops the test before
    // the pointer is used.
    auto* head = dynamic_cast<NoteEventObject*>(figures[1][0].get());
    ASSERT_NE(head, nullptr);
    auto* renderer = head->BodyTransform->gameObject()->GetComponent<engine::SpriteRenderer>();
    // The sprite itself is compared, so a mere change of tint would not pass.
    const auto before = renderer->sprite();
    ClickWhenStill(at + "Sheet Colors Button");
    EXPECT_NE(renderer->sprite(), before);

    // Closing while the song plays silences it, and the song list comes back.
    ClickWhenStill(at + "Sheet Back Button");
    // Silence is checked before the wait for the panel to go: the sound must stop with the click,
    // not with the end of the closing.
    EXPECT_FALSE(panel->MelodyPlayer->isPlaying());
    EXPECT_FALSE(panel->BackingPlayer->isPlaying());
    ASSERT_TRUE(host.StepUntil([&] { return !panel->gameObject()->activeSelf(); }, 120));
    MusicList* list = selection->mainMusicList();
    // The list's return is read from the scale of its parent, which has to pass 1.2.
    ASSERT_TRUE(host.StepUntil([&] { return list->transform()->parent()->localScale().x > 1.2f; }, 120));
    // Leaves time for short sounds to end, so what is still listed goes on playing. Comparing with
    // an empty list prints the paths of any offenders.
    host.StepSeconds(2.0);
    EXPECT_EQ(PlayingSources(), std::vector<std::string>{}) << "nothing plays on in the song selection";
    EXPECT_EQ(host.CountLogs(engine::LogLevel::Exception), 0);
}

TEST_F(SheetMusic, FromThePauseMenuAndBackToTheSong) {
    MusicSelectionSceneController* selection = ReachTheSongSelection();
    ASSERT_NE(selection, nullptr);
    SongObject* row = Row(selection->mainMusicList(), kSong);
    ASSERT_NE(row, nullptr);
    ClickWhenStill(PathOf(row->MainButton->gameObject()));
    // The instance is null until the play scene has made it, so it is tested first. The limit
    // covers the scene change as well as the lead-in to the song.
    ASSERT_TRUE(host.StepUntil([] { return GameController::instance() && GameController::instance()->IsPlaying(); }, 900))
        << "stuck in " << ActiveScene();
    GameController* game = GameController::instance();
    auto* pause = engine::GameObject::Find("Play Canvas/Pause Menu Controller")->GetComponent<PauseMenuController>();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(host.StepUntil([&] { return pause->CanPause(); }));
    host.StepSeconds(1.0);

    ClickWhenStill("Play Canvas/Pause Button Parent/Pause Button");
    ASSERT_TRUE(host.StepUntil([&] { return pause->IsPauseMenuOpen(); }, 30));
    // The reference for the rest of the test: the song's time must equal it while the sheet plays
    // and exceed it after resuming.
    const float songTime = game->SongTime();
    ClickWhenStill("Play Canvas/Pause Menu Controller/Pause Menu/Menu Items/Sheet");
    ASSERT_NE(pause->SheetMenu(), nullptr);
    auto* panel = pause->SheetMenu()->GetComponent<MusicSheetController>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(Ready(panel));
    EXPECT_EQ(panel->loadedSong(), Overlord::SongInfo) << "the song being played";
    const std::string at = PathOf(panel->Mask->gameObject()) + "/";
    // Over the paused song, kept for people to look at.
    const std::string shot = std::string(TOVRIK_SOURCE_DIR) + "/build/test-artifacts/sheet-in-the-pause-menu.png";
    std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
    EXPECT_TRUE(engine::Renderer::WriteScreenshot(shot));
    std::cout << "[ screenshot ] " << shot << "\n";

    ClickWhenStill(at + "Sheet Play Button");
    EXPECT_TRUE(panel->MelodyPlayer->isPlaying());
    host.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(game->SongTime(), songTime) << "the song waits";

    ClickWhenStill(at + "Sheet Back Button");
    // The sheet is gone from the pause menu after this, so `panel` must not be used below.
    ASSERT_TRUE(host.StepUntil([&] { return pause->SheetMenu() == nullptr; }, 30));
    EXPECT_TRUE(pause->IsPauseMenuOpen());
    host.StepSeconds(1.0);
    EXPECT_EQ(PlayingSources(), std::vector<std::string>{}) << "the sheet's sound went with it; the song waits";

    ClickWhenStill("Play Canvas/Pause Menu Controller/Pause Menu/Menu Items/Resume");
    // Play need not resume at once after the click, so the test waits for it before it measures
    // the song's time.
    ASSERT_TRUE(host.StepUntil([&] { return game->IsPlaying(); }, 600));
    host.StepSeconds(0.5);
    EXPECT_GT(game->SongTime(), songTime);
    EXPECT_EQ(host.CountLogs(engine::LogLevel::Exception), 0);
}

}  // namespace
}  // namespace tovrik
