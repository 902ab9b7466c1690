/*
 * Feeds raw key, mouse, touch, text and focus events into the input system and checks what game
 * code reads in each frame. The order is the same throughout: Frame opens a new frame, InputFeed
 * calls deliver its events, then the Input queries are read, and they already reflect those
 * events. A press and release within one frame are spread over two, so that code reading once a
 * frame misses neither. The input state is static, so the fixture resets it around each test.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::ResetAll();
        // The sink captures this fixture, so TearDown has to remove it before the fixture goes
        // away. Lines of level Error and above are kept, which lets tests count complaints.
        sink = Log::AddSink([this](const LogLine& line) {
            if (line.level >= LogLevel::Error) errors.push_back(line.text);
        });
    }
    void TearDown() override {
        Log::RemoveSink(sink);
        Input::ResetAll();
    }
    // Opens the next frame, and with it ends the edges, movement and text of the one before. Tests
    // where time matters pass their own dt.
    static void Frame(float dt = 1.0f / 60) { Input::BeginFrame(dt); }

    std::vector<std::string> errors;
    int sink = 0;
};

// ---- key codes ----

TEST(KeyCodeNames, EveryKeyRoundTripsThroughItsName) {
    // Covers every code below the count, so two keys sharing one name would fail here: the name
    // could lead back to just one of them.
    for (size_t i = 0; i < KeyCodeCount; ++i) {
        auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    }
    EXPECT_EQ(KeyCodeName(KeyCode::Space), "Space");
    EXPECT_EQ(KeyCodeName(KeyCode::UpArrow), "UpArrow");
    EXPECT_EQ(KeyCodeName(KeyCode::Mouse0), "Mouse0");
    EXPECT_EQ(KeyCodeName(KeyCode::KeypadEnter), "KeypadEnter");
    // Lookup accepts a different letter case, but a name that is not in the table, or an empty
    // one, gives None.
    EXPECT_EQ(KeyCodeFromName("return"), KeyCode::Return);
    EXPECT_EQ(KeyCodeFromName("Enter"), KeyCode::None);
    EXPECT_EQ(KeyCodeFromName(""), KeyCode::None);
    // Count is one past the last key, so it must read as "None" and not go beyond the names.
    EXPECT_EQ(KeyCodeName(KeyCode::Count), "None");
}

// ---- key edges ----

TEST_F(InputTest, KeyEdgesAcrossFrames) {
    // Per frame: the events fed ('D' down, 'U' up), then what the frame reads.
    struct Step {
        // Events are applied from left to right, and the order matters. "DU" on a free key is a
        // tap: it reads as held for this frame and its release shows in the next. "UD" on a held
        // key gives both edges at once and leaves the key held.
        const char* events;
        bool held, down, up;
    };
    struct Case {
        const char* name;
        std::vector<Step> frames;
    };
    const Case cases[] = {
        {"press, hold, release",
         {{"D", true, true, false}, {"", true, false, false}, {"U", false, false, true}, {"", false, false, false}}},
        {"tap within one frame: down now, up next frame",
         {{"DU", true, true, false}, {"", false, false, true}, {"", false, false, false}}},
        {"tap and press again within one frame stays held",
         {{"DUD", true, true, false}, {"", true, false, false}, {"U", false, false, true}}},
        {"key repeat is no new press", {{"D", true, true, false}, {"D", true, false, false}, {"DD", true, false, false}}},
        {"release and press again within one frame shows both edges",
         {{"D", true, true, false}, {"UD", true, true, true}, {"", true, false, false}}},
        {"a release without a press is ignored", {{"U", false, false, false}, {"", false, false, false}}},
        {"tap, then pressed in the next frame",
         {{"DU", true, true, false}, {"D", true, true, true}, {"", true, false, false}}},
    };
    for (const auto& c : cases) {
        // Cases share the same static state, so a key left held by one would change the first
        // frame of the next.
        Input::ResetAll();
        int frame = 0;
        for (const auto& step : c.frames) {
            Frame();
            for (const char* e = step.events; *e; ++e)
                *e == 'D' ? InputFeed::KeyDown(KeyCode::Space) : InputFeed::KeyUp(KeyCode::Space);
            SCOPED_TRACE(std::string(c.name) + ", frame " + std::to_string(frame++));
            EXPECT_EQ(Input::GetKey(KeyCode::Space), step.held);
            EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), step.down);
            EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), step.up);
            // Space is the sole key in use, so the any-key queries have to agree with it.
            EXPECT_EQ(Input::anyKey(), step.held);
            EXPECT_EQ(Input::anyKeyDown(), step.down);
        }
    }
}

TEST_F(InputTest, MouseButtonsAreKeysToo) {
    Frame();
    // Button 1 and KeyCode::Mouse1 are the same state, so each query sees the press whichever way
    // it asks.
    InputFeed::MouseButton(1, true);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse1));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_FALSE(Input::GetMouseButton(0));
    Frame();
    InputFeed::MouseButton(1, false);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(1));

    InputFeed::MouseButton(7, true);  // no such button: ignored
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetMouseButton(-1));
    // Button 1 was released above and button 7 does not exist, so nothing may count as held now.
    EXPECT_FALSE(Input::anyKey());
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
}

// ---- axes ----

TEST_F(InputTest, AxisMovesTowardAHeldKeyAndFallsBackWhenReleased) {
    const float dt = 0.1f;  // 3 units a second → 0.3 a frame
    Frame(dt);
    InputFeed::KeyDown(KeyCode::RightArrow);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // The axis gains 0.3 a frame and is clamped, so the fourth value is 1.0 and not 1.2. The first
    // step already counts in the frame of the press.
    const float rising[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
    for (size_t i = 0; i < std::size(rising); ++i) {
        // The first value belongs to the frame opened before the loop, so a new one is begun from
        // the second value on.
        if (i > 0) Frame(dt);
        EXPECT_NEAR(Input::GetAxis("Horizontal"), rising[i], 1e-5f) << "frame " << i;
        EXPECT_NEAR(Input::GetAxis("Horizontal"), rising[i], 1e-5f) << "a second read takes no second step";
    }
    Frame(dt);
    InputFeed::KeyUp(KeyCode::RightArrow);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    // The fall starts from 1.0 in the frame of the release. After 0.1 a full step would overshoot
    // to -0.2, so the value stops at zero.
    const float falling[] = {0.7f, 0.4f, 0.1f, 0.0f};
    for (size_t i = 0; i < std::size(falling); ++i) {
        if (i > 0) Frame(dt);
        EXPECT_NEAR(Input::GetAxis("Horizontal"), falling[i], 1e-5f) << "frame " << i;
    }
}

TEST_F(InputTest, AxisSnapsToZeroWhenTheDirectionReverses) {
    const float dt = 0.1f;
    Frame(dt);
    InputFeed::KeyDown(KeyCode::D);
    Input::GetAxis("Horizontal");
    Frame(dt);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.6f, 1e-5f);
    Frame(dt);
    InputFeed::KeyUp(KeyCode::D);
    InputFeed::KeyDown(KeyCode::A);
    // The value was 0.6. On reversal it jumps to 0 first and then takes its step, giving -0.3;
    // without the snap it would still be positive at 0.3.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5f);
    Frame(dt);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.6f, 1e-5f);

    // Opposite keys together cancel; the value then falls back by gravity.
    InputFeed::KeyDown(KeyCode::RightArrow);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    Frame(dt);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5f);
}

TEST_F(InputTest, AxisKeepsMovingInFramesNobodyReadsIt) {
    const float dt = 0.05f;  // 0.15 a frame
    Frame(dt);
    InputFeed::KeyDown(KeyCode::UpArrow);
    Frame(dt);
    Frame(dt);
    Frame(dt);
    // The sole read comes in the fourth frame with the key held, and 4 * 0.15 = 0.6. If steps were
    // taken just on reading, this would be 0.15.
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.6f, 1e-5f);
}

TEST_F(InputTest, ATapWithinOneFrameMovesTheAxis) {
    Frame(0.1f);
    InputFeed::KeyDown(KeyCode::S);
    InputFeed::KeyUp(KeyCode::S);
    // The release is put off to the next frame, so the key still counts as held here and the axis
    // takes one full step of 3 * 0.1 in the negative direction.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), -1.0f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), -0.3f, 1e-5f);
}

TEST_F(InputTest, MouseAxesFollowThisFramesMovementAndScroll) {
    Frame();
    // Without an earlier position there is no difference to take. Otherwise the pointer's first
    // appearance would read as a jump from the origin.
    InputFeed::MouseMove({100, 50});  // first position: no movement yet
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    Frame();
    InputFeed::MouseMove({110, 40});
    InputFeed::MouseMove({130, 20});
    InputFeed::Scroll({0, 1});
    InputFeed::Scroll({0, 2});
    EXPECT_EQ(Input::mousePosition(), Vector3(130, 20, 0));
    // Both moves add up: 130 - 100 = 30 units across, at 0.1 each, gives 3. Down the other axis 20
    // - 50 = -30 gives -3. Scroll is summed and scaled the same way, 3 to 0.3, while
    // mouseScrollDelta stays unscaled.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.3f);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 3));
    Frame();
    // Movement and scroll last for one frame, but the position stays until the next move.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
    EXPECT_EQ(Input::mousePosition(), Vector3(130, 20, 0));
}

// ---- named buttons ----

TEST_F(InputTest, NamedButtonsFollowTheirKeys) {
    struct Case {
        KeyCode key;
        const char* button;
    };
    const Case cases[] = {
        {KeyCode::Return, "Submit"},       {KeyCode::KeypadEnter, "Submit"}, {KeyCode::Space, "Submit"},
        {KeyCode::Escape, "Cancel"},       {KeyCode::LeftArrow, "Horizontal"}, {KeyCode::RightArrow, "Horizontal"},
        {KeyCode::A, "Horizontal"},        {KeyCode::D, "Horizontal"},     {KeyCode::UpArrow, "Vertical"},
        {KeyCode::DownArrow, "Vertical"},  {KeyCode::W, "Vertical"},       {KeyCode::S, "Vertical"},
    };
    // Each key is checked against all of these names, so a key that also triggers a foreign button
    // fails. "Mouse X" and "Mouse ScrollWheel" are known names to which none of the keys belong.
    const char* buttons[] = {"Submit", "Cancel", "Horizontal", "Vertical", "Mouse X", "Mouse ScrollWheel"};
    for (const auto& c : cases) {
        Input::ResetAll();
        Frame();
        InputFeed::KeyDown(c.key);
        for (const char* b : buttons) {
            // Made into a string so that the text is compared and not the two pointers.
            const bool mine = std::string(b) == c.button;
            EXPECT_EQ(Input::GetButton(b), mine) << KeyCodeName(c.key) << " / " << b;
            EXPECT_EQ(Input::GetButtonDown(b), mine) << KeyCodeName(c.key) << " / " << b;
        }
        Frame();
        EXPECT_TRUE(Input::GetButton(c.button));
        EXPECT_FALSE(Input::GetButtonDown(c.button));
        InputFeed::KeyUp(c.key);
        EXPECT_TRUE(Input::GetButtonUp(c.button)) << KeyCodeName(c.key);
        EXPECT_FALSE(Input::GetButton(c.button));
    }
    // Every name used so far is a known one, so no lookup may have logged an error.
    EXPECT_TRUE(errors.empty());
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Submit"), 0.0f);
}

TEST_F(InputTest, UnknownNamesLogOnceAndReadAsNothing) {
    Frame();
    // Submit's key is held, so the "submit" check below fails for its spelling and not for lack of
    // a press.
    InputFeed::KeyDown(KeyCode::Return);
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_FALSE(Input::GetButton("submit"));  // names are exact
    // Three reads of "Jump" give one line and "submit" gives another. Logging once per name keeps
    // a query made every frame from flooding the log.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("\"Jump\""), std::string::npos);
}

// ---- touches ----

TEST_F(InputTest, TouchPhasesAcrossFrames) {
    Frame(0.1f);
    // The platform's id can be any number. Game code sees a small fingerId instead, which starts
    // at 0.
    InputFeed::TouchBegin(9001, {10, 10});
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 10));

    Frame(0.1f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    Frame(0.1f);
    InputFeed::TouchMove(9001, {15, 12});
    InputFeed::TouchMove(9001, {20, 14});
    Touch moved = Input::GetTouch(0);
    EXPECT_EQ(moved.phase, TouchPhase::Moved);
    // Moves within a frame are summed, from (10,10) through (15,12) to (20,14), so the delta is
    // (10,4).
    EXPECT_EQ(moved.deltaPosition, Vector2(10, 4));
    // Time since the touch last changed, not since the last frame: it began two frames of 0.1
    // earlier and was stationary in between.
    EXPECT_NEAR(moved.deltaTime, 0.2f, 1e-5f);

    Frame(0.1f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));

    Frame(0.1f);
    InputFeed::TouchEnd(9001, {20, 14});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch stays in the list for the rest of its frame so that its last phase can be
    // read; the next frame drops it.
    EXPECT_EQ(Input::touchCount(), 1);

    Frame(0.1f);
    EXPECT_EQ(Input::touchCount(), 0);
    InputFeed::TouchMove(9001, {1, 1});  // a finger already gone is ignored
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ATapWithinOneFrameIsBeganThenEnded) {
    Frame();
    InputFeed::TouchBegin(5, {1, 2});
    // As with keys, the end is held back for one frame. A single phase per frame could otherwise
    // show just Ended, and code waiting for Began would miss the tap.
    InputFeed::TouchEnd(5, {1, 2});
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, FingerIdsAreSmallAndReusedOnceFree) {
    Frame();
    InputFeed::TouchBegin(1000, {0, 0});
    InputFeed::TouchBegin(2000, {5, 5});
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    Frame();
    InputFeed::TouchEnd(1000, {0, 0});
    // Id 0 may not be given out while its ended touch is still listed, or two entries would share
    // it. The new finger gets 2, the lowest free one.
    InputFeed::TouchBegin(3000, {7, 7});  // id 0 is still shown as Ended
    ASSERT_EQ(Input::touchCount(), 3);
    EXPECT_EQ(Input::GetTouch(2).fingerId, 2);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    InputFeed::TouchBegin(4000, {9, 9});
    ASSERT_EQ(Input::touchCount(), 3);
    // The list closes up when a touch leaves, so an index is not a finger: index 0 now holds
    // fingerId 1, and the newcomer at index 2 gets the freed id 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(2).fingerId, 0);
}

TEST_F(InputTest, GetTouchOutOfRangeLogsAndGivesADefault) {
    Frame();
    Touch t = Input::GetTouch(0);
    // The default also has fingerId 0, like a real first touch, so callers need touchCount to tell
    // them apart.
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(errors.size(), 1u);
}

// ---- focus ----

TEST_F(InputTest, LosingFocusReleasesKeysAndCancelsTouches) {
    Frame();
    InputFeed::KeyDown(KeyCode::LeftShift);
    InputFeed::TouchBegin(1, {3, 3});
    Frame();
    InputFeed::KeyDown(KeyCode::Escape);  // pressed this frame
    // Shift was held from an earlier frame and is released at once. Escape went down in this very
    // frame, so it is treated like a tap: its press still shows now and its release follows in the
    // next frame.
    InputFeed::Focus(false);
    EXPECT_FALSE(Input::applicationHasFocus());
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));  // the press is not lost
    // The touch ends as Canceled rather than Ended, so a lost finger can be told from a lifted
    // one. It leaves the list a frame later.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_FALSE(Input::anyKey());
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_EQ(Input::touchCount(), 0);
    InputFeed::Focus(true);
    EXPECT_TRUE(Input::applicationHasFocus());
}

TEST_F(InputTest, TypedTextLastsOneFrame) {
    Frame();
    InputFeed::Text("a");
    // Pieces are appended in order, and text outside ASCII has to pass through whole.
    InputFeed::Text("ß");
    EXPECT_EQ(Input::inputString(), "aß");
    Frame();
    EXPECT_EQ(Input::inputString(), "");
}

}  // namespace
}  // namespace engine
