/*
 * Tests PointerInput, the game's input module, with touches and mouse input fed in frame by frame.
 * A test places targets, queues input and calls Frame, which lets the module process it; the
 * targets log the resulting events in order. Other tests read the static side instead: input mode,
 * press phase and pointer queries. Events and phases are timed separately, the first in real time
 * and the second in scaled time. The module starts in Touch mode, so mouse tests enter Mouse mode
 * first.
 */
#include "framework/input/IgnorePointerLongPress.h"
#include "tests/framework/pointer/PointerFixture.h"

namespace pointertest {
namespace {

// Frames of 1/60 s: 25 frames stay under the long-press delay, 35 are past it.
constexpr int kUnderDelay = 25;
// 25 frames are about 0.42 s and 35 about 0.58 s. The phase tracker test below expects the long
// press near frame 30, so both keep a margin of several frames.
constexpr int kPastDelay = 35;

TEST_F(PointerFixture, TouchHeldStillLongPressesThenReleasesAtOnceAndNoClickFollows) {
    MakeTarget("A", {100, 100, 200, 100});
    TouchBegin({150, 150});
    Frame();
    EXPECT_EQ(PointerInput::InputMode(), tovrik::InputMode::Touch);
    EXPECT_EQ(EventsOf("A"), (Strings{"enter", "down"}));
    Frame(kUnderDelay);
    EXPECT_EQ(EventsOf("A"), (Strings{"enter", "down"}));
    Frame(kPastDelay - kUnderDelay);
    // The up is sent together with the long press while the finger is still down. Lifting it later
    // adds just the exit, and no click.
    EXPECT_EQ(EventsOf("A"), (Strings{"enter", "down", "long", "up"}));
    Frame(20);  // fires once per press
    TouchEnd({150, 150});
    Frame(2);
    EXPECT_EQ(EventsOf("A"), (Strings{"enter", "down", "long", "up", "exit"}));
}

TEST_F(PointerFixture, TouchMovedByTheDragThresholdNeverLongPressesEvenWhenBack) {
    MakeTarget("A", {100, 100, 200, 100});
    TouchBegin({150, 150});
    Frame(5);
    TouchMove({165, 150});  // 15 px, past the 10 px threshold
    Frame(5);
    // Back within 1 px of the start, so a check of the current distance alone would allow a long
    // press. The module has to remember that the threshold was passed. The click is unaffected.
    TouchMove({151, 150});
    Frame(kPastDelay);
    TouchEnd({151, 150});
    Frame(2);
    EXPECT_EQ(EventsOf("A"), (Strings{"enter", "down", "up", "click", "exit"}));
}

TEST_F(PointerFixture, ZeroDragThresholdMeansNoLongPress) {
    // The finger never moves in this test, yet a threshold of 0 rules out the long press and
    // leaves an ordinary click.
    eventSystem->pixelDragThreshold = 0;
    MakeTarget("A", {100, 100, 200, 100});
    TouchBegin({150, 150});
    Frame(kPastDelay);
    TouchEnd({150, 150});
    Frame(2);
    EXPECT_EQ(EventsOf("A"), (Strings{"enter", "down", "up", "click", "exit"}));
}

TEST_F(PointerFixture, IgnorePointerLongPressKeepsTheClick) {
    MakeTarget("A", {100, 100, 200, 100})->AddComponent<tovrik::IgnorePointerLongPress>();
    TouchBegin({150, 150});
    Frame(kPastDelay);
    TouchEnd({150, 150});
    Frame(2);
    EXPECT_EQ(EventsOf("A"), (Strings{"enter", "down", "up", "click", "exit"}));
}

TEST_F(PointerFixture, LongPressRunsOnRealTimeWhileTheGameIsPaused) {
    MakeTarget("A", {100, 100, 200, 100});
    // Frames still advance real time at scale 0, so the long press fires. The phase tracker,
    // tested further down, stands still under the same setting.
    Time::setTimeScale(0);
    TouchBegin({150, 150});
    Frame(kPastDelay);
    EXPECT_EQ(EventsOf("A"), (Strings{"enter", "down", "long", "up"}));
}

TEST_F(PointerFixture, MouseHeldDoesNotLongPressByDefaultAndClicks) {
    MakeTarget("A", {100, 100, 200, 100});
    EnterMouseMode();
    Move({150, 150});
    Frame();
    MouseDown();
    Frame(kPastDelay);
    MouseUp();
    Frame();
    // No exit here, unlike after a touch: the mouse still rests over A when the button is
    // released.
    EXPECT_EQ(EventsOf("A"), (Strings{"enter", "down", "up", "click"}));
}

TEST_F(PointerFixture, MouseLongPressWhenTheFilterAllowsItEatsTheClick) {
    module->inputModesWithLongPress = tovrik::InputModeFilter::TouchAndMouse;
    MakeTarget("A", {100, 100, 200, 100});
    EnterMouseMode();
    Move({150, 150});
    Frame();
    MouseDown();
    Frame(kPastDelay);
    MouseUp();
    // The second frame gives a late click or a second up the chance to show.
    Frame(2);
    EXPECT_EQ(EventsOf("A"), (Strings{"enter", "down", "long", "up"}));
}

TEST_F(PointerFixture, MouseHoverWaitsWhilePressedAndCatchesUpOnRelease) {
    MakeTarget("A", {100, 100, 100, 100});
    MakeTarget("B", {300, 100, 100, 100});
    EnterMouseMode();
    Move({150, 150});
    Frame();
    MouseDown();
    Frame();
    Move({350, 150});
    Frame(3);
    // Hover is frozen during the press, so A has no exit and B no enter although the pointer has
    // been over B for three frames.
    EXPECT_EQ(events, (Strings{"enter:A", "down:A"}));
    MouseUp();
    Frame();
    // The order matters: A gets its up before its exit, and B is entered last. There is no click,
    // since the release happened away from A.
    EXPECT_EQ(events, (Strings{"enter:A", "down:A", "up:A", "exit:A", "enter:B"}));
}

TEST_F(PointerFixture, HoverFollowsAPressedMouseWhenTheSettingAllowsIt) {
    module->inputModesWithHoverWhenPressing = tovrik::InputModeFilter::Mouse;
    MakeTarget("A", {100, 100, 100, 100});
    MakeTarget("B", {300, 100, 100, 100});
    EnterMouseMode();
    Move({150, 150});
    Frame();
    MouseDown();
    Frame();
    Move({350, 150});
    Frame();
    // With the filter set, the hover change arrives while the button is still down, and A has had
    // no up yet.
    EXPECT_EQ(events, (Strings{"enter:A", "down:A", "exit:A", "enter:B"}));
}

TEST_F(PointerFixture, RightAndMiddlePressesNeverReachAControlByDefault) {
    MakeTarget("A", {100, 100, 100, 100});
    EnterMouseMode();
    Move({150, 150});
    Frame();
    for (int button : {1, 2}) {
        MouseDown(button);
        Frame();
        MouseUp(button);
        Frame();
    }
    EXPECT_EQ(EventsOf("A"), (Strings{"enter"}));
}

TEST_F(PointerFixture, FingerDraggedAcrossButtonsTouchesOnlyTheFirst) {
    MakeTarget("A", {100, 100, 100, 100});
    MakeTarget("B", {300, 100, 100, 100});
    TouchBegin({150, 150});
    Frame();
    TouchMove({350, 150});
    Frame(3);
    TouchEnd({350, 150});
    Frame(2);
    // The press stays with A, which gets the up but no click because the finger was lifted over B.
    EXPECT_EQ(EventsOf("A"), (Strings{"enter", "down", "up", "exit"}));
    EXPECT_TRUE(EventsOf("B").empty());
}

TEST_F(PointerFixture, SecondFingerPressesNothingUnlessAllowed) {
    MakeTarget("A", {100, 100, 100, 100});
    MakeTarget("B", {300, 100, 100, 100});
    TouchBegin({150, 150}, 1);
    Frame();
    TouchBegin({350, 150}, 2);
    Frame(2);
    TouchEnd({350, 150}, 2);
    Frame(2);
    EXPECT_TRUE(EventsOf("B").empty());

    module->allowMultipleTouches = true;
    // Finger 1 is still down, so this is again a second touch. It uses a new finger because the
    // flag is set after finger 2 was turned away.
    TouchBegin({350, 150}, 3);
    Frame(2);
    EXPECT_EQ(EventsOf("B"), (Strings{"enter", "down"}));
}

TEST_F(PointerFixture, ModeSwitchesActInTheFrameThatSwitched) {
    MakeTarget("A", {100, 100, 100, 100});
    // The mouse in Touch mode: the move that switches the mode already hovers.
    ASSERT_EQ(PointerInput::InputMode(), tovrik::InputMode::Touch);
    Move({150, 150});
    Frame();
    EXPECT_EQ(PointerInput::InputMode(), tovrik::InputMode::Mouse);
    EXPECT_EQ(EventsOf("A"), (Strings{"enter"}));

    // A touch in Mouse mode presses in its first frame.
    events.clear();
    // The point is inside A, so the frame that switches the mode must also deliver enter and down.
    TouchBegin({120, 120});
    Frame();
    EXPECT_EQ(PointerInput::InputMode(), tovrik::InputMode::Touch);
    EXPECT_EQ(EventsOf("A"), (Strings{"enter", "down"}));
    TouchEnd({120, 120});
    Frame();  // the touch reads as ended in this frame
    EXPECT_EQ(EventsOf("A"), (Strings{"enter", "down", "up", "click", "exit"}));

    // First touch-free frame: the mouse position is only recorded, even when it moved.
    Move({160, 160});
    Frame();
    EXPECT_EQ(PointerInput::InputMode(), tovrik::InputMode::Touch);
    // The recorded position is now the reference, so a mouse resting at its new place does not
    // count as moved.
    Frame(3);
    EXPECT_EQ(PointerInput::InputMode(), tovrik::InputMode::Touch);
    // A mouse button, a wheel or a move now switches.
    MouseDown();
    Frame();
    EXPECT_EQ(PointerInput::InputMode(), tovrik::InputMode::Mouse);
}

TEST_F(PointerFixture, WheelSwitchesToMouseMode) {
    Move({0, 0});
    nextFrameInput.push_back([] { InputFeed::Scroll({0, 1}); });
    Frame();
    EXPECT_EQ(PointerInput::InputMode(), tovrik::InputMode::Mouse);
}

TEST_F(PointerFixture, PhaseTrackerReportsLongOnceAndNoUpAfterIt) {
    std::vector<tovrik::PointerPhase> phases;
    EnterMouseMode();
    MouseDown();
    // Entry 0 is the frame of the press, so entry i comes i frames later. 40 frames run well past
    // the delay.
    for (int i = 0; i < 40; ++i) {
        Frame();
        phases.push_back(PointerInput::Phase());
    }
    MouseUp();
    Frame();
    // Entries 40 and 41 cover the release, which must read None because the press already ended as
    // Long.
    phases.push_back(PointerInput::Phase());
    Frame();
    phases.push_back(PointerInput::Phase());

    using P = tovrik::PointerPhase;
    ASSERT_EQ(phases.front(), P::Down);
    int longs = 0, ups = 0;
    size_t longAt = 0;
    for (size_t i = 0; i < phases.size(); ++i) {
        if (phases[i] == P::Long) ++longs, longAt = i;
        if (phases[i] == P::Up) ++ups;
    }
    EXPECT_EQ(longs, 1);
    EXPECT_EQ(ups, 0);
    // 30 frames of 1/60 s are half a second; one frame on either side allows for rounding in the
    // summed frame times.
    EXPECT_GE(longAt, 29u);
    EXPECT_LE(longAt, 31u);
    for (size_t i = 1; i < longAt; ++i) EXPECT_EQ(phases[i], P::Pressed) << i;
    // The phase drops to None right after Long, even though the button is held until entry 39.
    for (size_t i = longAt + 1; i < phases.size(); ++i) EXPECT_EQ(phases[i], P::None) << i;
}

TEST_F(PointerFixture, PhaseTrackerShortPressEndsWithUpAndMovingCancelsLong) {
    using P = tovrik::PointerPhase;
    EnterMouseMode({500, 500});
    MouseDown();
    Frame();
    EXPECT_EQ(PointerInput::Phase(), P::Down);
    // 20 px is past the 10 px threshold, so the press counts as moved and stays Pressed however
    // long it is held. It still ends with Up.
    Move({520, 500});
    Frame();
    EXPECT_EQ(PointerInput::Phase(), P::Pressed);
    EXPECT_TRUE(PointerInput::HasMoved());
    Frame(kPastDelay);
    EXPECT_EQ(PointerInput::Phase(), P::Pressed);
    MouseUp();
    Frame();
    EXPECT_EQ(PointerInput::Phase(), P::Up);
    Frame();
    EXPECT_EQ(PointerInput::Phase(), P::None);
}

TEST_F(PointerFixture, PhaseTrackerUsesScaledTime) {
    Time::setTimeScale(0);
    EnterMouseMode();
    MouseDown();
    // Scaled time does not advance, so the press never becomes Long, while the long-press event
    // would fire in the same number of frames.
    Frame(kPastDelay);
    EXPECT_EQ(PointerInput::Phase(), tovrik::PointerPhase::Pressed);
}

TEST_F(PointerFixture, SecondFingerTurnsTheTrackedPressIntoNoUp) {
    using P = tovrik::PointerPhase;
    TouchBegin({500, 500}, 1);
    Frame();
    EXPECT_EQ(PointerInput::Phase(), P::Down);
    TouchBegin({600, 500}, 2);
    Frame();
    // The second finger cancels the tracked press at once. Returning to one finger does not revive
    // it, so the last lift gives no Up either.
    EXPECT_EQ(PointerInput::Phase(), P::None);
    TouchEnd({600, 500}, 2);
    Frame(2);
    EXPECT_EQ(PointerInput::Phase(), P::None);
    TouchEnd({500, 500}, 1);
    Frame();
    EXPECT_EQ(PointerInput::Phase(), P::None);
}

TEST_F(PointerFixture, StaticPointerQueries) {
    MakeTarget("A", {100, 100, 100, 100});
    EnterMouseMode({150, 150});
    EXPECT_TRUE(PointerInput::IsPointerOverUI(0));
    EXPECT_EQ(PointerInput::GetPointerPosition(0), (Vector2{150, 150}));
    // With no touch present the index is -1, while the position and UI queries for 0 fall back to
    // the mouse.
    EXPECT_EQ(PointerInput::GetTouchIndexByFingerId(0), -1);

    TouchBegin({400, 400});
    Frame();
    EXPECT_EQ(PointerInput::GetPointerPosition(0), (Vector2{400, 400}));
    EXPECT_EQ(PointerInput::GetPointerPosition(5), (Vector2{150, 150}));  // no such touch: the mouse
    // The feed calls this finger 1, but it reads as finger id 0. Numbers passed to InputFeed are
    // not the ids these queries take.
    EXPECT_EQ(PointerInput::GetTouchIndexByFingerId(0), 0);
    EXPECT_FALSE(PointerInput::IsPointerOverUI(0));
    // No such touch gives false here, even though the mouse rests over A; the position query above
    // falls back to the mouse instead.
    EXPECT_FALSE(PointerInput::IsPointerOverUI(3));
    TouchEnd({400, 400});
    Frame(2);

    TouchBegin({150, 150});
    Frame();
    EXPECT_TRUE(PointerInput::IsPointerOverUI(0));
    TouchEnd({120, 120});
    Frame();
    // The record of the lifted finger is gone; a fresh raycast answers.
    EXPECT_TRUE(PointerInput::IsPointerOverUI(0));
    Frame();
    TouchBegin({150, 150});
    Frame();
    // Pressed over A but lifted outside it. The false below shows that the raycast uses the point
    // of the lift, not the object first pressed.
    TouchEnd({400, 400});
    Frame();
    EXPECT_FALSE(PointerInput::IsPointerOverUI(0));
}

}  // namespace
}  // namespace pointertest
