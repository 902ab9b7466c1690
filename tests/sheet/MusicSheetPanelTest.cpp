// The sheet-music panel in the song selection, driven through its buttons and keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Templates.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/Dialog.h"
#include "framework/events/Events.h"
#include "framework/input/InputContextManager.h"
#include "framework/input/PointerInput.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneId.h"
#include "framework/scenes/SceneLoader.h"
#include "menus/songselection/MusicSelectionScene.h"
#include "menus/songselection/MusicSelectionSceneController.h"
#include "menus/songselection/SongSelectionMessages.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "sheet/MusicSheetController.h"
#include "sheet/SheetInstantiator.h"
#include "sheet/SheetPlayer.h"
#include "sheet/SheetSprites.h"
#include "tests/support/GameState.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::GameObject;
using engine::KeyCode;

// Path of the object that holds the panel's buttons. Click appends a bare button name to it, so
// the closing slash has to stay.
constexpr const char* kPanel = "Music Selection/Music Sheet Menu/Fit/Panel/Mask/";

// Runs each test against the complete song selection scene with its real panel, so a click passes
// through the same input and event handling as in the game. The tests then read the panel's
// players, marker and buttons directly.
class MusicSheetPanelTest : public ::testing::Test {
protected:
    test::TestHost host;
    MusicSheetController* panel = nullptr;
    // Raised by the panel's OnExit, so a test can tell that a close was accepted before the panel
    // has slid out.
    int exits = 0;

    // The order matters: the state is reset first, and language, profile, input manager and scene
    // loader are in place before the scene loads. Manager and loader are marked to outlive a scene
    // change, since LoadScene would otherwise destroy them.
    void SetUp() override {
        engine::Screen::SetSize(1280, 720);
        test::ResetGameState();
        Language::Load(LanguageZone::en_gb, true);
        UserProfile::LoadDefault();
        UserProfile::Active()->IsFirstTime = false;
        UserProfile::Active()->IsFirstTimeBonusMusics = false;
        GameObject* manager = GameObject::Create("Input Context Manager");
        manager->AddComponent<InputContextManager>();
        engine::Object::DontDestroyOnLoad(manager);
        SceneLoader::RegisterTemplate();
        engine::Object::DontDestroyOnLoad(engine::Templates::Instantiate(SceneLoader::TemplatePath));
        MusicSelectionScene::Register();
        engine::SceneManager::LoadScene("Music Selection");
        host.Step(3);
        auto* selection = GameObject::Find("Music Selection")->GetComponent<MusicSelectionSceneController>();
        ASSERT_NE(selection, nullptr);
        panel = selection->musicSheetController();
        ASSERT_NE(panel, nullptr);
        // The handler captures the fixture, so the panel may not raise OnExit once the fixture is
        // gone; TearDown resets the game state while it still exists.
        panel->OnExit.Add([this] { ++exits; });
    }

    void TearDown() override { test::ResetGameState(); }

    // As the song list asks for it, then until the panel has slid in, the scroll has opened
    // (the buttons show only then) and its audio is there.
    void Open(const std::string& folder) {
        Events::Raise(SheetButtonClickEvent{SongInfo::LoadSingleMain(folder)});
        // A failed assertion here leaves Open but not the calling test, which then runs on with a
        // panel that is not ready. The limit is 180 frames.
        ASSERT_TRUE(host.StepUntil([&] {
            return !panel->IsMoving() && panel->HasLoadedSong() && !engine::DOTween::IsTweening(panel->Mask.get());
        }, 180));
    }
    // Tells whether the button was found and lets three frames pass either way, so anything read
    // after a click is already three frames on. The time limits in the tests below allow for that.
    bool Click(const std::string& button) {
        const bool found = host.Click(std::string(kPanel) + button);
        host.Step(3);
        return found;
    }
    // Asks for the state in the hierarchy, so a button under a hidden parent counts as not shown,
    // as does a missing one.
    bool Shown(const engine::Ref<GameObject>& button) const { return button && button->activeInHierarchy(); }
    SheetPlayer* Marker() const { return panel->SheetInstantiator->SheetPlayer.get(); }
    engine::AudioSource& Melody() const { return *panel->MelodyPlayer; }
    engine::AudioSource& Backing() const { return *panel->BackingPlayer; }
};

TEST_F(MusicSheetPanelTest, PlayPauseRestartAndTheEndOfTheMelody) {
    Open("bell-tower");
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->titleText->text(), SongInfo::LoadSingleMain("bell-tower")->GetTranslatedName());
    ASSERT_FALSE(panel->SheetInstantiator->Figures().empty());
    EXPECT_TRUE(Marker()->IsStopped());

    ASSERT_TRUE(Click("Sheet Play Button"));
    EXPECT_TRUE(Melody().isPlaying());
    EXPECT_TRUE(Backing().isPlaying());
    EXPECT_FALSE(Marker()->IsStopped());
    EXPECT_FALSE(Shown(panel->SheetPlayButton));
    EXPECT_TRUE(Shown(panel->SheetPauseButton));

    host.StepSeconds(1.0);
    ASSERT_TRUE(Click("Sheet Pause Button"));
    EXPECT_FALSE(Melody().isPlaying());
    EXPECT_FALSE(Backing().isPlaying());
    // Sound and marker are read while both are paused; the next checks compare against these two
    // values.
    const float pausedAt = Melody().time();
    const float beat = Marker()->beatTime();
    EXPECT_GT(pausedAt, 0.9f);
    host.Step(30);
    EXPECT_FLOAT_EQ(Marker()->beatTime(), beat);
    // A paused marker is not a stopped one. This difference decides whether the next play goes on
    // from here or walks from the start.
    EXPECT_FALSE(Marker()->IsStopped());
    EXPECT_TRUE(Shown(panel->SheetPlayButton));

    // Play after a pause goes on from there, sound and marker.
    ASSERT_TRUE(Click("Sheet Play Button"));
    // Click has let three frames pass, so the marker must have moved on, while the melody must at
    // least not have gone back.
    EXPECT_GE(Melody().time(), pausedAt);
    EXPECT_GT(Marker()->beatTime(), beat);

    ASSERT_TRUE(Click("Sheet Restart Button"));
    // Restart also has three frames behind it, hence a small bound instead of exactly zero.
    EXPECT_LT(Melody().time(), 0.2f);
    EXPECT_LT(Marker()->beatTime(), beat);
    EXPECT_TRUE(Shown(panel->SheetPauseButton));

    // Near the end of the melody: when it has ended the play button is back and the marker stops.
    const float length = Melody().clip()->length();
    // Both players jump to 0.3 seconds before the end so that they stay together. The marker is
    // not moved and is still near the start of the sheet, so its stopping below comes from the
    // melody's end and not from the end of its own walk.
    Melody().setTime(length - 0.3f);
    Backing().setTime(length - 0.3f);
    ASSERT_TRUE(host.StepUntil([&] { return Shown(panel->SheetPlayButton); }, 120));
    EXPECT_FALSE(Melody().isPlaying());
    EXPECT_TRUE(Marker()->IsStopped());
    EXPECT_FALSE(Shown(panel->SheetPauseButton));

    // Play at the melody's start walks the marker from the first figure again.
    ASSERT_TRUE(Click("Sheet Play Button"));
    EXPECT_FALSE(Marker()->IsStopped());
    ASSERT_FALSE(Marker()->walkedMeasures().empty());
    // Measures are counted from 0 here, so the walk has begun at the first one.
    EXPECT_EQ(Marker()->walkedMeasures().front(), 0);
}

TEST_F(MusicSheetPanelTest, AMarkerWalkThatHasEndedIsNotStartedAgainOnPlay) {
    Open("bell-tower");
    Marker()->PlayingSpeed = 40;  // the walk ends long before the melody
    ASSERT_TRUE(Click("Sheet Play Button"));
    ASSERT_TRUE(host.StepUntil([&] { return Marker()->IsStopped(); }, 600));
    // Without this the test would prove nothing: the melody has to outlast the walk, or the next
    // play would be a start from the beginning.
    ASSERT_TRUE(Melody().isPlaying());
    ASSERT_TRUE(Click("Sheet Pause Button"));
    ASSERT_TRUE(Click("Sheet Play Button"));
    EXPECT_TRUE(Melody().isPlaying());
    EXPECT_TRUE(Marker()->IsStopped());
}

TEST_F(MusicSheetPanelTest, LeavingMidSongStopsTheSoundAndReopeningKeepsTheSheet) {
    Open("bell-tower");
    // Figures are indexed by measure, then by place in the measure. The cast confirms that the
    // second measure of this song begins with a note and not a rest.
    auto* head = dynamic_cast<NoteEventObject*>(panel->SheetInstantiator->Figures()[1][0].get());
    ASSERT_NE(head, nullptr);
    auto* renderer = head->BodyTransform->gameObject()->GetComponent<engine::SpriteRenderer>();
    // Kept for the whole test: the first click on the colours button must change this sprite, and
    // a second one, after closing and reopening, must bring it back. The colour choice therefore
    // has to survive the close.
    const auto coloured = renderer->sprite();
    ASSERT_TRUE(Click("Sheet Colors Button"));
    EXPECT_NE(renderer->sprite(), coloured);

    ASSERT_TRUE(Click("Sheet Play Button"));
    host.StepSeconds(0.5);
    ASSERT_TRUE(Click("Sheet Back Button"));
    EXPECT_EQ(exits, 1);
    // The sound stops with the click itself, while the panel object stays active until it has slid
    // out.
    EXPECT_FALSE(Melody().isPlaying());
    EXPECT_FALSE(Backing().isPlaying());
    EXPECT_TRUE(Marker()->IsStopped());
    EXPECT_EQ(SheetSprites::Instance, nullptr);
    ASSERT_TRUE(host.StepUntil([&] { return !panel->gameObject()->activeSelf(); }, 60)) << "slid out and hidden";
    host.StepSeconds(1.0);
    EXPECT_FALSE(Melody().isPlaying()) << "nothing plays on in the song selection";
    EXPECT_FALSE(Backing().isPlaying());

    // The same song again: the drawn sheet stays, the sprite set comes back, colours work.
    Open("bell-tower");
    // The same object as before shows that reopening the same song did not build the figures anew.
    EXPECT_EQ(panel->SheetInstantiator->Figures()[1][0].get(), head);
    EXPECT_NE(SheetSprites::Instance, nullptr);
    ASSERT_TRUE(Click("Sheet Colors Button"));
    EXPECT_EQ(renderer->sprite(), coloured);
}

TEST_F(MusicSheetPanelTest, ArrowKeysScrollAndTheLeftArrowCloses) {
    Open("greensleeves");
    engine::Slider& bar = *panel->SheetScrollBar;
    // The bar reads 1 at the top of the sheet and falls towards 0 at its end.
    EXPECT_FLOAT_EQ(bar.value(), 1);
    host.KeyDown(KeyCode::DownArrow);
    host.StepSeconds(0.5);
    // Read with the key still down, so that the later, lower value shows repeated scrolling and
    // not one step.
    const float half = bar.value();
    host.StepSeconds(0.5);
    host.KeyUp(KeyCode::DownArrow);
    // Lets the last glide come to rest, because the next check measures exactly one step upwards
    // from here.
    host.Step(60);
    EXPECT_LT(half, 1);
    EXPECT_LT(bar.value(), half) << "held, it scrolls on";
    const float down = bar.value();
    host.PressKey(KeyCode::UpArrow);
    host.Step(70);
    EXPECT_NEAR(bar.value(), down + MusicSheetController::ScrollStep, 1e-3f);

    host.PressKey(KeyCode::LeftArrow);
    host.Step(2);
    EXPECT_EQ(exits, 0) << "the simulated click lands a tenth of a second later";
    ASSERT_TRUE(host.StepUntil([&] { return exits == 1; }, 30));
}

TEST_F(MusicSheetPanelTest, TheSlideLocksTheBackButtonAndASecondRequestIsIgnored) {
    Events::Raise(SheetButtonClickEvent{SongInfo::LoadSingleMain("bell-tower")});
    // No frame has passed since the event was raised: the panel starts to move, and locks its back
    // button, within the call itself.
    EXPECT_TRUE(panel->IsMoving());
    EXPECT_FALSE(panel->SheetBackButton->interactable());
    // A second sheet button press while the panel slides in changes nothing.
    Events::Raise(SheetButtonClickEvent{SongInfo::LoadSingleMain("seesaw")});
    EXPECT_EQ(panel->loadedSong()->path, "Songs/Main/bell-tower");
    ASSERT_TRUE(host.StepUntil([&] { return !panel->IsMoving(); }, 60));
    EXPECT_TRUE(panel->SheetBackButton->interactable());
    EXPECT_FLOAT_EQ(panel->Panel->localScale().x, 1);
    // The scroll opened: the rolls stand apart where the template put them.
    host.StepSeconds(1.2);
    EXPECT_GT(panel->PapyrusTop->localPosition().y, 300);
    EXPECT_LT(panel->PapyrusBottom->localPosition().y, -300);
}

TEST_F(MusicSheetPanelTest, TheViewFollowsTheMarkerDownTheSheet) {
    Open("greensleeves");
    // Shortens the wait; the melody keeps its own pace, so the marker runs far ahead of the sound.
    Marker()->PlayingSpeed = 8;
    ASSERT_TRUE(Click("Sheet Play Button"));
    // On the second, the sixth and the last line (measures 4, 16 and 28; the volta's second
    // pass comes back to measure 18 before it).
    for (int measure : {3, 15, 27}) {
        // Indices from 0, so 3 stands for the fourth measure. They must rise in playing order,
        // because the loop never goes back to the start.
        SCOPED_TRACE(measure);
        ASSERT_TRUE(host.StepUntil([&] {
            return !Marker()->walkedMeasures().empty() && Marker()->walkedMeasures().back() == measure;
        }, 3000));
        // Pausing holds the marker on this line while the view glides to it; at speed 8 it could
        // otherwise have moved on before the check.
        ASSERT_TRUE(Click("Sheet Pause Button"));
        host.StepSeconds(0.7);  // the scroll's half-second glide
        // The marker's staff stands whole inside the view.
        engine::Vector3 view[4];
        // Corner 0 is the lower left and corner 1 the upper left, so their heights bound the view.
        panel->SheetInstantiator->ScrollRect->viewport->GetWorldCorners(view);
        const float y = Marker()->playingStick()->position().y;
        // The staff height is in sheet units, and the sheet's world scale brings it into the units
        // of the corners.
        const float half = panel->SheetInstantiator->SheetConfig.StaffHeight / 2 *
                           panel->SheetInstantiator->SheetArea->lossyScale().y;
        EXPECT_GT(y - half, view[0].y);
        EXPECT_LT(y + half, view[1].y);
        ASSERT_TRUE(Click("Sheet Play Button"));
    }
    EXPECT_LT(panel->SheetScrollBar->value(), 0.1f) << "scrolled down to the end";
}

TEST_F(MusicSheetPanelTest, AScoreThatCannotBeReadLeavesAnEmptySheetAndSaysWhy) {
    const std::filesystem::path folder = host.storage() / "Music/Custom/broken";
    std::filesystem::create_directories(folder);
    // The song's description is complete but its score breaks off inside a note. The song is
    // therefore still listed, and the failure comes up only when its sheet is opened.
    std::ofstream(folder / "info.xml") << "<song><name>Broken</name><artist>Me</artist><level>1</level><sublevel>1</sublevel></song>";
    std::ofstream(folder / "score.xml") << "<score-partwise><part id=\"P1\"><measure number=\"1\"><note>";
    const auto songs = SongInfo::LoadCustom();
    ASSERT_EQ(songs.size(), 1u);
    Events::Raise(SheetButtonClickEvent{songs[0]});
    // Waits for the slide alone, not for a loaded song with its audio as Open does.
    ASSERT_TRUE(host.StepUntil([&] { return !panel->IsMoving(); }, 60));
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "The sheet music of \"Music/Custom/broken\" cannot be read"));
    EXPECT_TRUE(panel->SheetInstantiator->Figures().empty());
    EXPECT_EQ(panel->titleText->text(), "Broken");
    EXPECT_TRUE(panel->gameObject()->activeSelf()) << "it opens, and its back button closes it";
}

// The panel as a player sees it, kept next to the other screenshots for people to look at.
TEST_F(MusicSheetPanelTest, ScreenshotsOfThreeSongsAtTwoSizes) {
    struct Shot {
        const char* song;
        int width, height;
    };
    for (const Shot& shot : {Shot{"bell-tower", 1280, 720}, Shot{"greensleeves", 1280, 720}, Shot{"old-folks-at-home", 1280, 720},
                             Shot{"bell-tower", 1024, 768}, Shot{"greensleeves", 1024, 768}, Shot{"old-folks-at-home", 1024, 768}}) {
        SCOPED_TRACE(shot.song);
        // Set before the panel opens, so that it is laid out and slides in at the size of the
        // picture.
        engine::Screen::SetSize(shot.width, shot.height);
        Open(shot.song);
        host.Step(2);
        const std::string file = std::string(TOVRIK_SOURCE_DIR) + "/build/test-artifacts/sheet-" + shot.song + "-" +
                                 std::to_string(shot.width) + "x" + std::to_string(shot.height) + ".png";
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        // The test fails if a picture cannot be written; what it shows is not compared with
        // anything.
        ASSERT_TRUE(engine::Renderer::WriteScreenshot(file));
        std::cout << "[ screenshot ] " << file << "\n";
        if (std::string(shot.song) == "greensleeves") {
            // The end of the sheet, with its voltas, scrolled to by the bar.
            panel->SheetScrollBar->setValue(0);
            host.Step(2);
            // Cuts off the four characters of ".png", so "sheet-greensleeves-1280x720.png" gets a
            // companion ending in "-1280x720-end.png".
            const std::string end = file.substr(0, file.size() - 4) + "-end.png";
            ASSERT_TRUE(engine::Renderer::WriteScreenshot(end));
            std::cout << "[ screenshot ] " << end << "\n";
        }
        ASSERT_TRUE(Click("Sheet Back Button"));
        // The next round must wait for this, since a request made while the panel moves is
        // ignored.
        ASSERT_TRUE(host.StepUntil([&] { return !panel->gameObject()->activeSelf(); }, 60));
    }
}

}  // namespace
}  // namespace tovrik
