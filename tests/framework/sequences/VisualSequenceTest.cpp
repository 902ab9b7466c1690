#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "framework/widgets/VisualSequenceManager.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::KeyCode;
using Manager = VisualSequenceManager;
using State = VisualSequenceManager::SectionState;

// Sections with given durations; every call is written down.
struct Slides : VisualSequenceManager::VisualSequence {
    // The order is stay, enter, exit, which differs from the order in which they are played. It
    // matters for the brace lists in the tests.
    struct Section {
        float stay, enter, exit;
    };
    std::vector<Section> sections;
    std::vector<std::string> calls;
    int ends = 0;
    bool forced = false;

    int GetSectionCount() override { return static_cast<int>(sections.size()); }
    float GetSectionDuration(int i) override { return sections[i].stay; }
    float GetSectionEnterDuration(int i) override { return sections[i].enter; }
    float GetSectionExitDuration(int i) override { return sections[i].exit; }
    void SetEnabledSection(int i, bool on) override { calls.push_back((on ? "on " : "off ") + std::to_string(i)); }
    void EnterSection(int i, float, bool fwd, bool skip) override {
        // The direction and the skip flag become part of the text. The duration argument is left
        // out, so a wrong one would not show in these comparisons.
        calls.push_back("enter " + std::to_string(i) + (fwd ? " fwd" : " back") + (skip ? " skip" : ""));
    }
    void ExitSection(int i, float, bool fwd, bool skip) override {
        calls.push_back("exit " + std::to_string(i) + (fwd ? " fwd" : " back") + (skip ? " skip" : ""));
    }
    void ResetAnimatingSection(int i) override { calls.push_back("reset " + std::to_string(i)); }
    void End(bool wasForced) override {
        ++ends;
        // Holds the flag of the latest end only; ends goes on counting across restarts.
        forced = wasForced;
        calls.push_back(wasForced ? "end forced" : "end");
    }
};

constexpr float kForever = VisualSequenceManager::VisualSequence::kForever;

struct VisualSequences : ::testing::Test {
    test::TestHost host;
    std::shared_ptr<Slides> slides = std::make_shared<Slides>();
    std::unique_ptr<Manager> manager;
    bool allowInput = true;
    int hook = 0, inputHook = 0;
    std::vector<std::function<void()>> nextInput;

    void SetUp() override {
        // Touches are fed inside the frame because their begin phase lasts for a single one. The
        // queue is moved out before it is run, so an action that queues another one delays it to
        // the next frame and does not disturb the loop.
        inputHook = engine::Engine::Get().AddHook(engine::FramePhase::Input, "touch feed", [this] {
            auto now = std::move(nextInput);
            nextInput.clear();
            for (auto& f : now) f();
        });
        // Hooks are registered before any manager exists, hence the null check. The manager is
        // read anew in each frame, so Make can replace it in the middle of a test.
        hook = engine::Engine::Get().AddHook(engine::FramePhase::Update, "sequence owner", [this] {
            if (manager) manager->Update(allowInput);
        });
    }
    // Both hooks capture this fixture and must be gone before it is destroyed.
    void TearDown() override {
        engine::Engine::Get().RemoveHook(hook);
        engine::Engine::Get().RemoveHook(inputHook);
    }
    void Touch(int id, bool begin) {
        nextInput.push_back([id, begin] {
            if (begin)
                engine::InputFeed::TouchBegin(id, {10, 10});
            else
                engine::InputFeed::TouchEnd(id, {10, 10});
        });
    }

    void Make(std::vector<Slides::Section> sections) {
        slides->sections = std::move(sections);
        // The constructor already calls into slides: it enters the first section, or ends the
        // sequence if there is none. Sections must therefore be in place before this line.
        manager = std::make_unique<Manager>(slides);
    }
    void Press(KeyCode key) {
        host.PressKey(key);
        host.Step();
    }
    int Index() const { return manager->sectionInfo().Index; }
};

TEST_F(VisualSequences, KeysMoveAsTheirListsSay) {
    struct Case {
        KeyCode key;
        int expected;
    };
    for (Case c : {Case{KeyCode::RightArrow, 2}, Case{KeyCode::LeftArrow, 0}, Case{KeyCode::Space, 2},
                   Case{KeyCode::Return, 2}, Case{KeyCode::KeypadEnter, 2}, Case{KeyCode::Mouse0, 2},
                   Case{KeyCode::A, 1}}) {
        slides = std::make_shared<Slides>();
        slides->CanGoBackward = true;
        Make({{kForever, 0, 0}, {kForever, 0, 0}, {kForever, 0, 0}});
        // Each case starts from the middle section, so a step back to 0, a step on to 2 and a key
        // without effect, which stays at 1, can be told apart.
        Press(KeyCode::Space);
        ASSERT_EQ(Index(), 1);
        if (c.key == KeyCode::Mouse0) {
            // The button is released in a frame of its own, so it is not still down when the next
            // case begins.
            host.MouseButton(0, true);
            host.Step();
            host.MouseButton(0, false);
            host.Step();
        } else {
            Press(c.key);
        }
        EXPECT_EQ(Index(), c.expected) << engine::KeyCodeName(c.key);
    }
}

TEST_F(VisualSequences, RightArrowIsAForwardKeyOnlyWhenGoingBackIsAllowed) {
    Make({{kForever, 0, 0}, {kForever, 0, 0}});
    EXPECT_EQ(manager->skipForwardKeys(), Manager::VisualSequence::GetDefaultForwardKeys());
    EXPECT_TRUE(manager->skipBackwardKeys().empty());
    slides = std::make_shared<Slides>();
    // An override replaces the whole forward list. Although going back is allowed, B stays the
    // only entry, and Space, which works by default, no longer moves.
    slides->OverrideSkipForwardKeys = {KeyCode::B};
    slides->CanGoBackward = true;
    Make({{kForever, 0, 0}, {kForever, 0, 0}});
    EXPECT_EQ(manager->skipForwardKeys(), std::vector<KeyCode>{KeyCode::B});
    Press(KeyCode::Space);
    EXPECT_EQ(Index(), 0);
    Press(KeyCode::B);
    EXPECT_EQ(Index(), 1);
}

TEST_F(VisualSequences, SkippingTheLastSectionEndsUnforcedOnlyEndKeysForce) {
    slides->CanForcefullyEnd = true;
    Make({{kForever, 0, 0}});
    Press(KeyCode::Space);
    EXPECT_EQ(slides->ends, 1);
    EXPECT_FALSE(slides->forced);
    EXPECT_EQ(manager->sectionInfo().State, State::None);
    Press(KeyCode::Space);  // ended: input is ignored
    EXPECT_EQ(slides->ends, 1);

    // Start makes an ended sequence run again, and it reacts to input once more. The counter is
    // not reset, so the forced end is the second.
    manager->Start();
    Press(KeyCode::Escape);
    EXPECT_EQ(slides->ends, 2);
    EXPECT_TRUE(slides->forced);
}

// Space alone would have moved to section 1. The end key is served first and the skip is dropped,
// so the index stays at 0.
TEST_F(VisualSequences, EndWinsOverSkipInTheSameFrame) {
    slides->CanForcefullyEnd = true;
    Make({{kForever, 0, 0}, {kForever, 0, 0}});
    host.PressKey(KeyCode::Escape);
    host.PressKey(KeyCode::Space);
    host.Step();
    EXPECT_EQ(slides->ends, 1);
    EXPECT_TRUE(slides->forced);
    EXPECT_EQ(Index(), 0);
}

TEST_F(VisualSequences, SteppingBackOnTheFirstSectionEntersItAgain) {
    slides->CanGoBackward = true;
    Make({{kForever, 0.5f, 0}, {kForever, 0, 0}});
    host.Step();  // still entering
    slides->calls.clear();
    Press(KeyCode::LeftArrow);
    EXPECT_EQ(Index(), 0);
    EXPECT_EQ(slides->calls,
              (std::vector<std::string>{"reset 0", "off 0", "exit 0 back skip", "off 0", "on 0", "enter 0 back"}));
    EXPECT_EQ(manager->sectionInfo().State, State::Entering);
}

TEST_F(VisualSequences, EmptySequenceEndsAtOnceUnforced) {
    Make({});
    EXPECT_EQ(slides->calls, (std::vector<std::string>{"end"}));
}

TEST_F(VisualSequences, TimingRunsEnterStayExitWithStrictComparisons) {
    // The borders lie at 0.25 s for the entrance, 0.75 s for the stay and 1.0 s for the exit. The
    // checks fall at 0.2, 0.4, 0.9 and 1.1 s, far enough from them that a frame more or less does
    // not matter.
    Make({{0.5f, 0.25f, 0.25f}, {kForever, 0, 0}});
    EXPECT_EQ(slides->calls, (std::vector<std::string>{"off 0", "off 1", "on 0", "enter 0 fwd"}));
    host.StepSeconds(0.2);
    EXPECT_EQ(manager->sectionInfo().State, State::Entering);
    host.StepSeconds(0.2);
    EXPECT_EQ(manager->sectionInfo().State, State::Staying);
    host.StepSeconds(0.5);
    EXPECT_EQ(manager->sectionInfo().State, State::Exiting);
    EXPECT_EQ(slides->calls.back(), "exit 0 fwd");
    host.StepSeconds(0.2);
    EXPECT_EQ(Index(), 1);
    // The second section has no entrance: shown at once, then it stays for ever.
    EXPECT_EQ(slides->calls.back(), "enter 1 fwd skip");
    host.StepSeconds(30);
    EXPECT_EQ(Index(), 1);
    EXPECT_EQ(manager->sectionInfo().State, State::Staying);
    EXPECT_EQ(slides->ends, 0);
}

TEST_F(VisualSequences, ForcedEntryCanSkipTheEntrance) {
    // With automatic enabling turned off, no on or off calls appear in the list. Section 1 has an
    // entrance of 1 s, yet it gets the skip flag because it was reached by a skip; section 0,
    // entered at the start, does not.
    slides->SkipSectionEntranceOnSkipForward = true;
    slides->AutoManageEnabledSections = false;
    Make({{kForever, 1, 0}, {kForever, 1, 0}});
    Press(KeyCode::Space);
    EXPECT_EQ(slides->calls,
              (std::vector<std::string>{"enter 0 fwd", "reset 0", "exit 0 fwd skip", "enter 1 fwd skip"}));
}

TEST_F(VisualSequences, TouchCountsOnlyForTheChosenAction) {
    slides->CanGoBackward = true;
    slides->TouchSkipType = Manager::InputType::Backward;
    Make({{kForever, 0, 0}, {kForever, 0, 0}, {kForever, 0, 0}});
    Press(KeyCode::Space);
    ASSERT_EQ(Index(), 1);
    // The same touch that moves forward by default goes back here, from 1 to 0, because the action
    // is chosen by TouchSkipType.
    Touch(1, true);
    host.Step();
    EXPECT_EQ(Index(), 0);
    Touch(1, false);
    host.Step(2);

    slides = std::make_shared<Slides>();
    Make({{kForever, 0, 0}, {kForever, 0, 0}});
    Touch(2, true);
    host.Step();
    EXPECT_EQ(Index(), 1);
    host.Step();  // the touch is no longer in its first frame
    EXPECT_EQ(Index(), 1);
    Touch(2, false);
    host.Step(2);
}

// Turning input off stops only the keys, not the clock. The sections take 0.1 + 0.2 + 0.1 + 0.2 =
// 0.6 s together, so one second is enough to reach the unforced end.
TEST_F(VisualSequences, WithoutInputFiniteSectionsStillRunToTheEnd) {
    allowInput = false;
    slides->CanForcefullyEnd = true;
    Make({{0.2f, 0.1f, 0.1f}, {0.2f, 0, 0}});
    host.PressKey(KeyCode::Escape);
    host.Step();
    EXPECT_EQ(slides->ends, 0);
    host.StepSeconds(1.0);
    EXPECT_EQ(slides->ends, 1);
    EXPECT_FALSE(slides->forced);
}

}  // namespace
}  // namespace tovrik
