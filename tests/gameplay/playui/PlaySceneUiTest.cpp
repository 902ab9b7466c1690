// The play scene's pause menu, note buttons and progress bar on the headless host.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/InputScript.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/events/Events.h"
#include "framework/scenes/SceneId.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/widgets/ScreenManager.h"
#include "gameplay/endscreen/PauseMenuController.h"
#include "gameplay/play/GamePauseEvents.h"
#include "gameplay/play/GameProgressBar.h"
#include "gameplay/play/GameScene.h"
#include "gameplay/play/PlaySongWithButtonsMode.h"
#include "gameplay/play/TailParticleSystemController.h"
#include "music/notes/Flute.h"
#include "music/notes/Scales.h"
#include "tests/gameplay/play/PlayFixture.h"
#include "tests/gameplay/play/ScreenPixels.h"

namespace tovrik {
namespace {

using test::PlayFixture;

// Plays the scene the way a user does, by mouse, touch and clicks at the places where things are
// drawn, and checks the pause menu, note buttons, camera, lanes, score panel, progress bar and
// finger chart. PlayFixture loads a song and owns the host; time moves on when a test steps that
// host, so an input has to be followed by a step before its effect is read. Objects are looked up
// by their path in the scene and then asked directly, with the note judge, the score manager and
// the pause events as the main witnesses. Several tests change static state such as the screen
// size or the scene loader, and put it back themselves.
constexpr const char* kSong = "first-note";
// One host step in seconds, for turning counted frames into time.
constexpr float kFrame = 1.0f / 60.0f;

// A missing object gives null instead of a crash, so callers assert the result before using it.
template <typename T>
T* Find(const std::string& path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    return go ? go->GetComponent<T>() : nullptr;
}

// Counts the pause and unpause messages while it lives.
struct PauseMessages {
    int pauses = 0, unpauses = 0;
    // Both listeners capture this object's address, so it has to stay where it was made and must
    // not be copied.
    Events::Listener<GamePauseEvent> onPause{[this](const GamePauseEvent&) { ++pauses; }};
    Events::Listener<GameUnPauseEvent> onUnPause{[this](const GameUnPauseEvent&) { ++unpauses; }};
    PauseMessages() {
        Events::AddListener(onPause);
        Events::AddListener(onUnPause);
    }
    ~PauseMessages() {
        // Unhooked before the counters go away, or a later event would write to a dead object.
        Events::RemoveListener(onPause);
        Events::RemoveListener(onUnPause);
    }
};

TEST(PauseMenu, ResumeCountsFourBeatsOfTheSongThenPlays) {
    PlayFixture f(kSong);
    ASSERT_NE(f.controller, nullptr);
    // Half a second of frames gets the song going, so that there is something to pause.
    f.host.Step(30);
    auto* pause = Find<PauseMenuController>("Play Canvas/Pause Menu Controller");
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(pause->CanPause());
    PauseMessages messages;

    pause->OnPauseButtonClick();
    EXPECT_TRUE(pause->IsPauseMenuOpen());
    EXPECT_FALSE(f.controller->IsPlaying());
    EXPECT_EQ(messages.pauses, 1);
    pause->OnPauseButtonClick();  // already open
    EXPECT_EQ(messages.pauses, 1);
    // The song time must be exactly equal after a second of frames, since a paused song doesn't
    // creep.
    const float frozenAt = f.controller->SongTime();
    f.host.Step(60);
    EXPECT_EQ(f.controller->SongTime(), frozenAt);

    // A measure has four beats here. The song runs at 76 beats a minute, so a beat lasts 60 / 76 =
    // 0.789 s and the countdown about 3.16 s.
    const float beat = GameController::GetSongMeasureDuration() / 4.0f;
    ASSERT_NEAR(beat, 60.0f / 76.0f, 1e-4f);
    auto* countdown = pause->countdownText.get();
    pause->OnPlayButtonClick();
    EXPECT_FALSE(pause->IsPauseMenuOpen());
    int frames = 0;
    std::string shown;
    // Ends with the first unpause message; the cap of ten seconds keeps a countdown that never
    // finishes from hanging the test.
    while (messages.unpauses == 0 && frames < 600) {
        const std::string now = countdown->gameObject()->activeSelf() ? countdown->text() : "";
        // Adds a digit just when it differs from the last one noted, so 48 frames of "4" leave a
        // single 4. A hidden countdown is noted as a space, so a gap before or between the digits
        // would spoil "4321".
        if (shown.empty() || shown.back() != (now.empty() ? ' ' : now[0])) shown += now.empty() ? " " : now;
        EXPECT_FALSE(f.controller->IsPlaying()) << frames;
        f.host.Step();
        ++frames;
    }
    EXPECT_EQ(shown, "4321");
    // Each beat's wait ends on the first frame at or after it.
    EXPECT_GE(static_cast<float>(frames) * kFrame, 4 * beat);
    // Four beats are 189.5 frames, so at least 190 are needed. A beat of 47.4 frames waits 48,
    // which makes 192 in all; the limit allows one late frame for each beat and one more.
    EXPECT_LE(static_cast<float>(frames) * kFrame, 4 * beat + 5 * kFrame);
    EXPECT_EQ(messages.unpauses, 1);
    EXPECT_TRUE(f.controller->IsPlaying());
    EXPECT_FALSE(countdown->gameObject()->activeSelf());
    // The blocker has to go with the countdown, or it would keep taking clicks during play.
    EXPECT_FALSE(pause->clickBlocker->gameObject()->activeSelf());
}

TEST(PauseMenu, PauseDuringTheCountdownReopensAndCancelsIt) {
    PlayFixture f(kSong);
    ASSERT_NE(f.controller, nullptr);
    f.host.Step(30);
    auto* pause = Find<PauseMenuController>("Play Canvas/Pause Menu Controller");
    ASSERT_NE(pause, nullptr);
    PauseMessages messages;
    pause->OnPauseButtonClick();
    pause->OnPlayButtonClick();
    // Longer than one beat of 0.789 s, so the countdown is past its first digit when it is
    // interrupted.
    f.host.StepSeconds(1.0);
    pause->OnPlayButtonClick();  // ignored: the menu is closed
    pause->OnPauseButtonClick();
    EXPECT_TRUE(pause->IsPauseMenuOpen());
    EXPECT_FALSE(pause->IsCountingDown());
    // Five seconds outlast the whole countdown of 3.16 s, so one that was still running unseen
    // would have sent its message by now.
    f.host.StepSeconds(5.0);
    EXPECT_EQ(messages.unpauses, 0);
    EXPECT_FALSE(f.controller->IsPlaying());
    // Retry skips the countdown.
    pause->OnRetryButtonClick();
    // Checked without a step in between: Retry sends the unpause message during the click itself,
    // and it is the first one of this test.
    EXPECT_EQ(messages.unpauses, 1);
    f.host.Step(2);
    EXPECT_TRUE(f.controller->IsPlaying());
    EXPECT_FALSE(pause->IsPauseMenuOpen());
}

// Loads the scene with the note buttons on. The helpers take a child index counted from the top
// note down, so 0 is B and 6 is the lowest button.
class NoteButtons : public ::testing::Test {
protected:
    // Static because it runs in a member initializer, while the fixture is still being built.
    static PlayOptions ButtonsMode() {
        PlayOptions o;
        o.buttonsMode = true;
        return o;
    }
    PlayFixture f{kSong, ButtonsMode()};

    // ASSERT macros can't be used in a function that returns a value, so a missing button is
    // recorded as a failure and the zero point returned.
    engine::Vector2 ButtonPoint(int child) {
        engine::GameObject* b = engine::GameObject::Find("Play Canvas/Note Buttons/Note Button " + std::to_string(child));
        EXPECT_NE(b, nullptr);
        return b ? engine::InputScript::ScreenPointOf(b) : engine::Vector2{};
    }
    // Moving and pressing get a frame each, so the pointer is already over the button when it goes
    // down. The button stays held until Release, which lets a test look at the sounding note.
    void Press(int child, int button = 0) {
        f.host.MouseMove(ButtonPoint(child));
        f.host.Step();
        f.host.MouseButton(button, true);
        f.host.Step();
    }
    void Release(int button = 0) {
        f.host.MouseButton(button, false);
        f.host.Step();
    }
};

TEST_F(NoteButtons, EachButtonPlaysItsNoteIntoTheJudgeUntilReleased) {
    ASSERT_NE(f.controller, nullptr);
    auto* buttons = Find<PlaySongWithButtonsMode>("Game/Note Buttons Mode");
    ASSERT_NE(buttons, nullptr);
    ASSERT_TRUE(buttons->IsInitialized());
    // A level-1 player has B5 only; this test plays them all.
    EXPECT_TRUE(buttons->noRecorderModeButtonsParent->GetChild(0)->gameObject()->activeSelf());
    EXPECT_FALSE(buttons->noRecorderModeButtonsParent->GetChild(1)->gameObject()->activeSelf());
    // Has to come before the loop, as a press on a button that is switched off would play nothing.
    buttons->ChangeEnabledButtons(PlaySongWithButtonsMode::NButtons);
    DudadNotePlayer* judge = f.controller->notePlayer.get();
    // Semitones of the natural notes from the top down: B is 11, A is 9, and so on to 0.
    const int expected[PlaySongWithButtonsMode::NButtons] = {11, 9, 7, 5, 4, 2, 0};
    for (int child = 0; child < PlaySongWithButtonsMode::NButtons; ++child) {
        EXPECT_EQ(PlaySongWithButtonsMode::ButtonRecorderNote(child), expected[child]);
        Press(child);
        EXPECT_EQ(judge->PlayedFluteIndex(), expected[child]) << child;
        Release();
        // -1 means that no note is being played.
        EXPECT_EQ(judge->PlayedFluteIndex(), -1) << child;
    }
    Press(0, 1);  // the right button plays nothing
    EXPECT_EQ(judge->PlayedFluteIndex(), -1);
    Release(1);
}

TEST_F(NoteButtons, APressAtTheCrossingHitsTheMonster) {
    ASSERT_NE(f.controller, nullptr);
    const SongNote first = f.song().notes.front();
    // Looks for the note's step in the scale and turns it round, since steps go up while the
    // buttons go down: step 6 is button 0 and step 0 is button 6.
    const int child = 6 - [&] {
        for (int step = 0; step < 7; ++step)
            if (Scales::DiatonicNoteOf(step) == first.fluteIndex) return step;
        return -100;
    }();
    ASSERT_GE(child, 0) << "the first note is not on a button";
    // Press needs two frames, or 0.033 s, so starting 0.03 s early puts the press itself about on
    // the crossing.
    ASSERT_TRUE(f.host.StepUntil([&] { return f.controller->SongTime() >= test::CrossingTime(first, f.options) - 0.03f; }));
    Press(child);
    // Leaves the judge time to count the hit while the button is still held.
    f.host.StepSeconds(0.2);
    EXPECT_EQ(f.controller->scoreManager->notesHit(), 1u);
    Release();
}

TEST_F(NoteButtons, SecondInitializeAndEnabledCountsKeepToTheRules) {
    auto* buttons = Find<PlaySongWithButtonsMode>("Game/Note Buttons Mode");
    ASSERT_NE(buttons, nullptr);
    engine::Camera* camera = buttons->cameras.front().get();
    const float size = camera->orthographicSize;
    const engine::Vector3 at = camera->transform()->localPosition();
    // The scene has initialized the mode already. A second call must return early: the null
    // arguments must not be used, the camera must not be zoomed again and no second sound player
    // may be added.
    buttons->Initialize(nullptr, nullptr, nullptr);
    EXPECT_EQ(camera->orthographicSize, size);
    EXPECT_EQ(camera->transform()->localPosition(), at);
    EXPECT_EQ(buttons->gameObject()->GetComponents<RecorderSoundsPlayer>().size(), 1u);
    engine::Transform* parent = buttons->noRecorderModeButtonsParent.get();
    // 0 switches every button off and 9, more than there are, simply means all seven. A button is
    // on when its index is below the count, so 2 leaves buttons 0 and 1.
    for (int enabled : {0, 2, 7, 9}) {
        buttons->ChangeEnabledButtons(enabled);
        for (int i = 0; i < parent->childCount(); ++i)
            EXPECT_EQ(parent->GetChild(i)->gameObject()->activeSelf(), i < enabled) << enabled << " " << i;
    }
}

// Two fingers on two buttons: the note follows the newest press, and lifting the older finger
// leaves it sounding.
TEST_F(NoteButtons, LiftingAnotherButtonKeepsTheHeldNote) {
    ASSERT_NE(f.controller, nullptr);
    auto* buttons = Find<PlaySongWithButtonsMode>("Game/Note Buttons Mode");
    ASSERT_NE(buttons, nullptr);
    // A level-1 player has just the first button, and this test needs the second as well.
    buttons->ChangeEnabledButtons(PlaySongWithButtonsMode::NButtons);
    f.host.Step();
    DudadNotePlayer* judge = f.controller->notePlayer.get();
    const engine::Vector2 b = ButtonPoint(0), a = ButtonPoint(1);
    // The first argument tells the fingers apart; finger 1 holds B and finger 2 holds A until each
    // is lifted by the same number.
    f.host.TouchDown(1, b);
    f.host.Step(2);
    ASSERT_EQ(judge->PlayedFluteIndex(), 11);
    f.host.TouchDown(2, a);
    f.host.Step(2);
    ASSERT_EQ(judge->PlayedFluteIndex(), 9);
    f.host.TouchUp(1, b);
    f.host.Step(2);
    EXPECT_EQ(judge->PlayedFluteIndex(), 9) << "lifting B ended the held A";
    // A was the last finger down, so lifting it does end the note.
    f.host.TouchUp(2, a);
    f.host.Step(2);
    EXPECT_EQ(judge->PlayedFluteIndex(), -1);
}

// The pause button pressed with a second finger while B is held: the note and its recorder
// sound end with the pause, and lifting B afterwards changes nothing.
TEST_F(NoteButtons, APauseEndsTheHeldNoteAndItsSound) {
    ASSERT_NE(f.controller, nullptr);
    auto* buttons = Find<PlaySongWithButtonsMode>("Game/Note Buttons Mode");
    auto* pause = Find<PauseMenuController>("Play Canvas/Pause Menu Controller");
    ASSERT_TRUE(buttons && pause);
    // Waits for both conditions, because the pause button has to be usable and the song has to be
    // running for a held note to be judged.
    ASSERT_TRUE(f.host.StepUntil([&] { return pause->CanPause() && f.controller->IsPlaying(); }));
    DudadNotePlayer* judge = f.controller->notePlayer.get();
    const engine::Vector2 b = ButtonPoint(0);
    f.host.TouchDown(1, b);
    f.host.Step(2);
    ASSERT_EQ(judge->PlayedFluteIndex(), 11);
    // Makes sure the sound is on before the pause, or finding it off afterwards would prove
    // nothing.
    ASSERT_TRUE(buttons->recorderSoundsPlayer->IsNoteSounding(11));
    const engine::Vector2 at =
        engine::InputScript::ScreenPointOf(engine::GameObject::Find("Play Canvas/Pause Button Parent/Pause Button"));
    f.host.TouchDown(2, at);
    // Touch down and touch up fall on separate frames so that together they count as a click.
    f.host.Step();
    f.host.TouchUp(2, at);
    f.host.Step(2);
    ASSERT_TRUE(pause->IsPauseMenuOpen());
    EXPECT_EQ(judge->PlayedFluteIndex(), -1);
    EXPECT_FALSE(buttons->recorderSoundsPlayer->IsNoteSounding(11));
    // Finger 1 has been down through the pause. Its release arrives after the note was already
    // ended and must neither start nor end anything.
    f.host.TouchUp(1, b);
    f.host.Step(2);
    EXPECT_EQ(judge->PlayedFluteIndex(), -1);
}

// The buttons are part of the field while a song plays: gone with the end screen, back for
// the retry.
TEST_F(NoteButtons, ShowOnlyWhileASongPlays) {
    ASSERT_NE(f.controller, nullptr);
    // Looked up while the column is visible and kept, so the same object can be asked once it is
    // hidden.
    engine::GameObject* column = engine::GameObject::Find("Play Canvas/Note Buttons");
    ASSERT_NE(column, nullptr);
    ASSERT_TRUE(f.host.StepUntil([&] { return f.controller->IsPlaying(); }));
    EXPECT_TRUE(column->activeInHierarchy());
    f.controller->OnLoseButtonClick();
    f.host.Step();
    EXPECT_FALSE(column->activeInHierarchy());
    GameController::RestartSong();
    ASSERT_TRUE(f.host.StepUntil([&] { return f.controller->IsPlaying(); }));
    EXPECT_TRUE(column->activeInHierarchy());
}

TEST(NoteButtonsColumn, IsNeverShownWhenPlayingTheRecorder) {
    PlayFixture f(kSong);
    ASSERT_NE(f.controller, nullptr);
    // The column is inactive here, so it is reached through its parent's transform and not by a
    // path from the top.
    engine::Transform* hidden = engine::GameObject::Find("Play Canvas")->transform()->Find("Note Buttons");
    ASSERT_NE(hidden, nullptr);
    engine::GameObject* column = hidden->gameObject();
    ASSERT_TRUE(f.host.StepUntil([&] { return f.controller->IsPlaying(); }));
    EXPECT_FALSE(column->activeInHierarchy());
    // Losing and restarting is the path that brings the column back in buttons mode, so it must be
    // shown to leave it hidden here.
    f.controller->OnLoseButtonClick();
    GameController::RestartSong();
    ASSERT_TRUE(f.host.StepUntil([&] { return f.controller->IsPlaying(); }));
    EXPECT_FALSE(column->activeInHierarchy());
}

// The field is drawn larger to make room for the column, also after the window changes shape.
TEST_F(NoteButtons, TheFieldKeepsItsZoomWhenTheWindowIsResized) {
    auto* buttons = Find<PlaySongWithButtonsMode>("Game/Note Buttons Mode");
    ASSERT_NE(buttons, nullptr);
    engine::Camera* camera = buttons->cameras.front().get();
    // This test adds a ScreenManager of its own, and gives it two frames before any camera size is
    // read.
    engine::GameObject::Create("Screen")->AddComponent<ScreenManager>();
    f.host.Step(2);
    // The ratio between the camera size with the note buttons and the one without. The checks
    // expect it to multiply the plain size of 5 at 16:9.
    const float zoom = buttons->cameraOrthographicSize / buttons->referenceOrthographicSize;
    ASSERT_GT(zoom, 1.0f);
    EXPECT_NEAR(camera->orthographicSize, 5.0f * zoom, 1e-3f);
    // A 4:3 window shows more height so that the field keeps its width.
    engine::Screen::SetSize(1024, 768);
    f.host.Step(2);
    // At 4:3 the size grows by (16 / 9) / (4 / 3) = 1.333, so 5 becomes 6.667, times the zoom.
    // Losing the zoom in the resize would give the bare 6.667.
    EXPECT_NEAR(camera->orthographicSize, 5.0f * zoom * (16.0f / 9.0f) / (4.0f / 3.0f), 1e-3f);
    // Going back to 16:9 must give the first size again, which shows that the zoom isn't
    // multiplied in anew with each resize.
    engine::Screen::SetSize(1280, 720);
    f.host.Step(2);
    EXPECT_NEAR(camera->orthographicSize, 5.0f * zoom, 1e-3f);
}

// A hit shakes the field's camera for a moment; it comes back to rest where it was.
TEST_F(NoteButtons, AHitShakesTheFieldAndItSettles) {
    ASSERT_NE(f.controller, nullptr);
    engine::GameObject* rig = engine::GameObject::Find("Camera Shake");
    ASSERT_NE(rig, nullptr);
    const SongNote first = f.song().notes.front();
    ASSERT_EQ(first.fluteIndex, 11) << "the song starts on B";
    // Holds the largest offset seen on the way to the first note. The condition below runs as the
    // host steps and updates it as a side effect, so a short twitch is caught too.
    float before = 0;
    ASSERT_TRUE(f.host.StepUntil([&] {
        before = std::max(before, rig->transform()->localPosition().magnitude());
        return f.controller->SongTime() >= test::CrossingTime(first, f.options) - 0.03f;
    }, 60 * 20));
    EXPECT_EQ(before, 0) << "the field shook before any hit";
    // Button 0 is B, the note asserted above, so this press is a hit.
    Press(0);
    float most = 0;
    // Watches 12 frames, or 0.2 s, and keeps the largest offset, since a shake may be near zero on
    // a given frame. The offset is read before each step, so the frame of the press counts as
    // well.
    for (int i = 0; i < 12; ++i) {
        most = std::max(most, rig->transform()->localPosition().magnitude());
        f.host.Step();
    }
    ASSERT_EQ(f.controller->scoreManager->notesHit(), 1u);
    EXPECT_GT(most, 0.02f) << "the hit did not shake the field";
    // Together with the frames above, this is about 0.7 s after the hit, by when the rig has to be
    // back at its origin.
    f.host.StepSeconds(0.5);
    EXPECT_NEAR(rig->transform()->localPosition().magnitude(), 0, 1e-4f);
    Release();
}

// The lanes run from the left edge of the screen to the hit line, at every shape of screen,
// with and without the note buttons' zoom.
TEST(PlayField, TheLanesStartAtTheLeftEdgeOfEveryScreen) {
    struct Shape {
        int width, height;
    };
    for (const bool buttons : {false, true})
        for (const Shape shape : {Shape{1280, 720}, Shape{1024, 768}, Shape{2340, 1080}}) {
            SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height << (buttons ? " buttons" : ""));
            // The fixture takes its screen size from these statics when it is built, so they are
            // set before it.
            PlayFixture::screenWidth = shape.width;
            PlayFixture::screenHeight = shape.height;
            PlayOptions o;
            o.buttonsMode = buttons;
            PlayFixture f(kSong, o);
            // Put back as soon as the fixture exists, so an assertion that leaves the test early
            // can't pass this shape on to the next one.
            PlayFixture::screenWidth = 1280;
            PlayFixture::screenHeight = 720;
            ASSERT_NE(f.controller, nullptr);
            f.host.Step(2);
            engine::Camera* camera = engine::GameObject::Find("Camera Shake/Main Camera")->GetComponent<engine::Camera>();
            for (int lane = 0; lane < GamePositions::NLanes; ++lane) {
                engine::GameObject* go = engine::GameObject::Find("Play Field/Lane " + std::to_string(lane));
                ASSERT_NE(go, nullptr);
                const engine::Bounds b = go->GetComponent<engine::SpriteRenderer>()->bounds();
                // A lane may reach past the left edge but must not start inside the screen, so its
                // projected left end has to be at pixel 0 or less.
                EXPECT_LE(camera->WorldToScreenPoint(b.min()).x, 0.0f) << "lane " << lane;
                EXPECT_NEAR(b.max().x, GameScene::HitLineX, 1e-3f) << "lane " << lane;
            }
        }
}

// A recorder-type change during a song moves each note's sparkles to the note's new lane.
TEST(PlayField, TheTailParticlesFollowARecorderTypeChange) {
    PlayFixture f(kSong);
    ASSERT_NE(f.controller, nullptr);
    f.host.Step(3);
    TailParticleSystemController* particles = f.controller->tailParticles.get();
    ASSERT_NE(particles, nullptr);
    // One particle system for each note, so the note's index is also the index into this list.
    ASSERT_EQ(particles->tailParticleSystems.size(), static_cast<size_t>(Flute::NUniqueNotes));
    // Compares each note's particles with the height of the lane that the given mapping assigns to
    // it. Returns how many of the checked notes have different lanes for the two recorder types.
    auto check = [&](int (*laneOf)(int)) {
        int moved = 0;
        for (int i = 0; i < Flute::NUniqueNotes; ++i) {
            const int lane = laneOf(i);
            // Notes without a lane of their own have no height to compare with.
            if (lane < 0 || lane >= GamePositions::NLanes) continue;
            const engine::Vector3 at = particles->tailParticleSystems[static_cast<size_t>(i)]->transform()->position();
            EXPECT_NEAR(at.y, f.controller->gamePositions->GetPlayingSpotPosition(lane).y, 1e-4f) << "note " << i;
            if (Flute::FluteIndexToLaneGerman(i) != Flute::FluteIndexToLaneBaroque(i)) ++moved;
        }
        return moved;
    };
    check(&Flute::FluteIndexToLaneGerman);
    // Changes the active profile while the song runs; the field gets one frame to follow.
    UserProfile::Active()->SetRecorderType(RecorderType::Baroque);
    f.host.Step();
    // The count has to be above zero, or the second check would pass on particles that never
    // moved.
    EXPECT_GT(check(&Flute::FluteIndexToLaneBaroque), 0) << "no note changes its lane";
}

// The score panel stays away, panel and all, for the first seconds of a start, then pops in
// with its caption and number; a seek back to the start hides it again.
TEST(ScorePanel, ComesWithItsNumberAfterTheFirstSeconds) {
    PlayFixture f(kSong);
    ASSERT_NE(f.controller, nullptr);
    auto* panel = Find<engine::Image>("Play Canvas/Score");
    auto* number = Find<engine::TextUGUI>("Play Canvas/Score/Score Label");
    auto* caption = Find<engine::TextUGUI>("Play Canvas/Score/Score Caption");
    ASSERT_TRUE(panel && number && caption);
    // Adds up the three visible flags: 0 or 3 is fine, while 1 or 2 means that a part appears
    // without the others.
    auto shown = [&] {
        const int n = panel->isActiveAndEnabled() + number->isActiveAndEnabled() + caption->isActiveAndEnabled();
        EXPECT_TRUE(n == 0 || n == 3) << "the panel and its labels part";
        return n == 3;
    };
    ASSERT_TRUE(f.host.StepUntil([&] { return f.controller->IsPlaying(); }));
    f.host.Step(5);
    EXPECT_FALSE(shown()) << "an empty panel at the start";
    // The panel is due a few seconds into the song, so this waits on song time and not on frames;
    // the cap is ten seconds of frames.
    ASSERT_TRUE(f.host.StepUntil([&] { return f.controller->SongTime() > 2.6f; }, 60 * 10));
    EXPECT_TRUE(shown());
    // A seek, not a new scene: the same panel that was just shown must hide again.
    GameController::RestartSongAtNormalizedTime(0);
    f.host.Step(3);
    EXPECT_FALSE(shown());
}

TEST(ProgressBar, APressOnTheBarSeeksThereInTrainingMode) {
    PlayFixture f(kSong);
    ASSERT_NE(f.controller, nullptr);
    f.host.Step(30);
    // Training mode has to be off beforehand, so that finding it on later is the work of the
    // press.
    ASSERT_FALSE(f.controller->scoreManager->IsTrainingModeEnabled());
    // A quarter of the way along the bar.
    engine::GameObject* limits = engine::GameObject::Find("Play Canvas/Progress Bar/Limits");
    ASSERT_NE(limits, nullptr);
    engine::Vector3 corners[4];
    limits->rectTransform()->GetWorldCorners(corners);
    // The canvas is drawn through a camera, so its world corners must be projected with that
    // camera to get pixels for the mouse.
    const engine::Camera* camera = limits->GetComponentInParent<engine::Canvas>()->worldCamera.get();
    ASSERT_NE(camera, nullptr);
    for (auto& c : corners) c = camera->WorldToScreenPoint(c);
    // Corners 0 and 3 span the bar's length and 0 and 1 its height, so this is a quarter along and
    // halfway up.
    const engine::Vector2 at{corners[0].x + 0.25f * (corners[3].x - corners[0].x), (corners[0].y + corners[1].y) / 2};
    f.host.MouseMove(at);
    f.host.MouseButton(0, true);
    f.host.Step();
    f.host.MouseButton(0, false);
    f.host.Step();
    EXPECT_TRUE(f.controller->scoreManager->IsTrainingModeEnabled());
    // The song plays on after the seek. The two frames stepped here are 0.033 s, well inside the
    // tolerance.
    EXPECT_NEAR(f.controller->SongTime(), 0.25f * f.controller->AudioLength(), 0.1f);
    EXPECT_TRUE(f.controller->IsPlaying());
}

TEST(ProgressBar, ShowsTheTimeLeftRoundedUpAndAClampedBar) {
    PlayFixture f(kSong);
    auto* bar = Find<GameProgressBar>("Play Canvas/Progress Bar");
    ASSERT_NE(bar, nullptr);
    // With an end position of 0 every expected marker position would be 0 and the check below
    // would say nothing.
    ASSERT_GT(bar->progressBarEndX, 0);
    struct Case {
        float t, total;
        const char* left;
        float fill, markerFraction;
    };
    // The bar fills to the played fraction plus 0.07 and at most 1, while the marker sits at the
    // fraction itself, kept between 0 and 1. For 0.8 of 60 s the 59.2 s left round up to "01:00".
    // A time of -3 counts as 0, so 80 s are left and not 83, and 95 of 80 gives "00:00" with a
    // full bar.
    const Case cases[] = {
        {0.8f, 60, "01:00", 0.8f / 60 + 0.07f, 0.8f / 60},  // 59.2 s left
        {9, 70, "01:01", 9.0f / 70 + 0.07f, 9.0f / 70},
        {-3, 80, "01:20", 0.07f, 0},
        {95, 80, "00:00", 1, 1},
    };
    for (const auto& c : cases) {
        bar->UpdateProgress(c.t, c.total);
        EXPECT_EQ(bar->timeLeftText->text(), c.left) << c.t;
        EXPECT_NEAR(bar->ProgressBarFill->fillAmount(), c.fill, 1e-5f) << c.t;
        EXPECT_NEAR(bar->ProgressBar->anchoredPosition().x, c.markerFraction * bar->progressBarEndX, 1e-3f) << c.t;
    }
    // Paused play locks the bar's controls.
    Events::Raise(GamePauseEvent{});
    // The event is raised by hand, so this tests the bar's own reaction without the pause menu.
    EXPECT_FALSE(bar->Frame->interactable());
    Events::Raise(GameUnPauseEvent{});
    EXPECT_TRUE(bar->Frame->interactable());
}

}  // namespace
}  // namespace tovrik

namespace tovrik {
namespace {

// The pause menu as a player uses it: every button is clicked where it is drawn.
TEST(PauseMenu, ItsButtonsWorkWithThePointerAndTheChartOpensAndClosesOverIt) {
    PlayFixture f(kSong);
    ASSERT_NE(f.controller, nullptr);
    // The loader keeps static state, so it is cleared before its template is registered and again
    // at the end.
    SceneLoader::ResetStatics();
    SceneLoader::RegisterTemplate();
    // The loader's object must survive the change of scene that it carries out itself.
    engine::Object::DontDestroyOnLoad(engine::Templates::Instantiate(SceneLoader::TemplatePath));
    // The song list is replaced by a scene with a single named object; finding that object later
    // proves that the change of scene happened.
    SceneIdExtensions::Register(SceneId::MusicSelection, [](engine::Scene&) { engine::GameObject::Create("Stand-in"); });
    bool optionsOpened = false;
    // The options menu is replaced by a function that notes the call and reports its exit at once,
    // so the pause menu gets control back and Resume can be clicked next.
    PauseMenuController::OpenOptionsMenu = [&](engine::Transform*, std::function<void()> onExit) {
        optionsOpened = true;
        onExit();
        return PauseMenuController::SideMenu{};
    };
    auto* pause = Find<PauseMenuController>("Play Canvas/Pause Menu Controller");
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(f.host.StepUntil([&] { return pause->CanPause() && f.controller->IsPlaying(); }));
    const std::string items = "Play Canvas/Pause Menu Controller/Pause Menu/Menu Items/";
    // Opens the menu through its real button, then waits until the scaling is over so that the
    // items are where later clicks expect them. Used again before each way out of the menu.
    auto open = [&] {
        ASSERT_TRUE(f.host.Click("Play Canvas/Pause Button Parent/Pause Button"));
        ASSERT_TRUE(f.host.StepUntil([&] { return pause->IsPauseMenuOpen(); }, 5));
        f.host.StepSeconds(PauseMenuController::ScaleDuration + 0.1);
        EXPECT_FALSE(f.controller->IsPlaying());
    };

    open();
    // The finger chart opens over the menu and its small back button closes it again.
    ASSERT_TRUE(f.host.Click(items + "Zoveva"));
    ASSERT_TRUE(f.host.StepUntil([&] { return pause->FingerTutorialMenu() != nullptr; }, 5));
    f.host.Step(2);
    engine::GameObject* chart = pause->FingerTutorialMenu();
    // The chart has two back buttons. When it is opened from the pause menu the large one stays
    // hidden and the small one closes it.
    ASSERT_NE(chart->transform()->Find("Large Back Button"), nullptr);
    EXPECT_FALSE(chart->transform()->Find("Large Back Button")->gameObject()->activeSelf());
    // Behind the chart the menu's buttons take no click.
    ASSERT_TRUE(f.host.Click(items + "Resume"));
    f.host.Step(3);
    EXPECT_TRUE(pause->IsPauseMenuOpen());
    EXPECT_EQ(pause->FingerTutorialMenu(), chart);
    ASSERT_TRUE(f.host.Click("Play Canvas/Pause Menu Controller/Finger Tutorial/Small Back Button"));
    // The controller drops its pointer when the chart closes, so the local chart pointer must not
    // be used from here on.
    ASSERT_TRUE(f.host.StepUntil([&] { return pause->FingerTutorialMenu() == nullptr; }, 5));
    EXPECT_TRUE(pause->IsPauseMenuOpen());
    EXPECT_FALSE(f.controller->IsPlaying());

    ASSERT_TRUE(f.host.Click(items + "Options"));
    f.host.Step(2);
    EXPECT_TRUE(optionsOpened);

    // Resume plays again after the countdown.
    ASSERT_TRUE(f.host.Click(items + "Resume"));
    // 600 frames are ten seconds, ample for the 3.16 s countdown.
    ASSERT_TRUE(f.host.StepUntil([&] { return f.controller->IsPlaying(); }, 600));
    const float resumedAt = f.controller->SongTime();
    f.host.StepSeconds(0.5);
    EXPECT_GT(f.controller->SongTime(), resumedAt);

    // Retry starts the song again at once.
    open();
    ASSERT_TRUE(f.host.Click(items + "Retry"));
    // Five frames are far too few for a countdown, so this shows that Retry starts at once.
    ASSERT_TRUE(f.host.StepUntil([&] { return f.controller->IsPlaying(); }, 5));
    // The song had been playing for over half a second before this pause, so a time under 0.2 s
    // means a new start and not a resume.
    EXPECT_LT(f.controller->SongTime(), 0.2f);

    // The song list button leaves the scene.
    open();
    ASSERT_TRUE(f.host.Click(items + "Playlist"));
    ASSERT_TRUE(f.host.StepUntil([] { return engine::GameObject::Find("Stand-in") != nullptr; }, 300));
    // The function refers to a local variable of this test, so it has to be removed before the
    // test returns.
    PauseMenuController::OpenOptionsMenu = nullptr;
    SceneLoader::ResetStatics();
}


// The chart opened during a song, at every screen shape: its paper, its row and its back
// button lie on the screen, and the big monster of a chosen note is drawn over the menu.
TEST(PauseMenu, TheChartOpenedDuringASongShowsItsRowAndItsBigMonsterOnEveryScreen) {
    struct Shape {
        int width, height;
    };
    for (const Shape shape : {Shape{1280, 720}, Shape{1024, 768}, Shape{2340, 1080}}) {
        SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height);
        PlayFixture::screenWidth = shape.width;
        PlayFixture::screenHeight = shape.height;
        PlayFixture f(kSong);
        // The size is reset right after the fixture has read it, so a failing check further down
        // can't leave this shape behind.
        PlayFixture::screenWidth = 1280;
        PlayFixture::screenHeight = 720;
        ASSERT_NE(f.controller, nullptr);
        auto* pause = Find<PauseMenuController>("Play Canvas/Pause Menu Controller");
        ASSERT_NE(pause, nullptr);
        ASSERT_TRUE(f.host.StepUntil([&] { return pause->CanPause() && f.controller->IsPlaying(); }));
        ASSERT_TRUE(f.host.Click("Play Canvas/Pause Button Parent/Pause Button"));
        f.host.StepSeconds(PauseMenuController::ScaleDuration + 0.1);
        ASSERT_TRUE(f.host.Click("Play Canvas/Pause Menu Controller/Pause Menu/Menu Items/Zoveva"));
        ASSERT_TRUE(f.host.StepUntil([&] { return pause->FingerTutorialMenu() != nullptr; }, 5));
        f.host.Step(2);
        const std::string chart = "Play Canvas/Pause Menu Controller/Finger Tutorial/";
        // A level-1 player may choose B: its monster stands in the row, on the paper.
        ASSERT_TRUE(f.host.Click(chart + "Chart/Movable/Notes Scroll View/Viewport/Content/Vampies/B"));
        f.host.Step(3);

        engine::Camera* hud = engine::GameObject::Find("Play Canvas/Play Canvas Camera")->GetComponent<engine::Camera>();
        // Projects the four corners of a chart part with the canvas's camera and allows one pixel
        // of rounding on each side. The failure names the part and the point that lies outside.
        auto onScreen = [&](const std::string& path) {
            engine::GameObject* go = engine::GameObject::Find(chart + path);
            if (!go) return ::testing::AssertionFailure() << "no " << path;
            engine::Vector3 corners[4];
            go->rectTransform()->GetWorldCorners(corners);
            for (const engine::Vector3& c : corners) {
                const engine::Vector3 p = hud->WorldToScreenPoint(c);
                if (p.x < -1 || p.y < -1 || p.x > shape.width + 1 || p.y > shape.height + 1)
                    return ::testing::AssertionFailure() << path << " reaches " << p.x << "," << p.y;
            }
            return ::testing::AssertionSuccess();
        };
        EXPECT_TRUE(onScreen("Chart/Movable/Papyrus"));
        EXPECT_TRUE(onScreen("Small Back Button"));
        engine::GameObject* b = engine::GameObject::Find(chart + "Chart/Movable/Notes Scroll View/Viewport/Content/Vampies/B");
        engine::GameObject* viewport = engine::GameObject::Find(chart + "Chart/Movable/Notes Scroll View/Viewport");
        // Corners 0 and 2 are opposite ones, so their x values give the left and right ends of the
        // visible part of the row.
        engine::Vector3 view[4];
        viewport->rectTransform()->GetWorldCorners(view);
        const float bx = b->transform()->position().x;
        EXPECT_GT(bx, view[0].x);
        EXPECT_LT(bx, view[2].x) << "the row starts beyond the paper";

        engine::GameObject* body = engine::GameObject::Find(chart + "Chart/Movable/Dudad Note Parent/Big Dudad/Body");
        ASSERT_NE(body, nullptr);
        // The position is taken before the body is hidden, and it becomes the centre of the
        // comparison below.
        const engine::Vector3 at = hud->WorldToScreenPoint(body->transform()->position());
        // One picture is taken with the monster and one without. The host isn't stepped in
        // between, so what differs is the monster and not some animation.
        auto with = test::Shoot(test::ArtifactDir() + "pause-chart-" + std::to_string(shape.width) + "x" +
                                std::to_string(shape.height) + ".png");
        body->SetActive(false);
        auto without = test::Shoot(test::ArtifactDir() + "pause-chart-without-monster.png");
        ASSERT_TRUE(with && without);
        // The square reaches 12 pixels each way, 25 by 25 or 625 in all, and more than 150 of them
        // must change. A monster hidden behind the menu would leave both pictures the same.
        EXPECT_GT(test::ChangedAround(*with, *without, static_cast<int>(at.x), static_cast<int>(at.y), 12), 150)
            << "the big monster is not drawn";
    }
}

}  // namespace
}  // namespace tovrik
