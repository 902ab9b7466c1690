/*
 * Checks that timed waits and key listeners take their clock and keys from EngineService, even
 * when its implementation is swapped during a wait. A coroutine writes down the service time
 * before and after a wait, and the tests step frames and compare the two values. The
 * implementation and the time scale are global, so the fixture puts both back after each test.
 */
#include "framework/input/EngineService.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/input/EngineServiceRuntime.h"
#include "framework/input/InputContext.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

class Host : public engine::Component {};

// A scripted service: its own clock and a key that is always down.
class Scripted : public EngineServiceRuntime {
public:
    float now = 0;
    float time() const override { return now; }
    bool GetKeyDown(engine::KeyCode key) const override { return key == engine::KeyCode::Q; }
};

struct EngineServiceFixture : ::testing::Test {
    test::TestHost host;
    Host* h = nullptr;
    void SetUp() override { h = engine::GameObject::Create("Host")->AddComponent<Host>(); }
    void TearDown() override {
        EngineService::SetImplementation(nullptr);
        engine::Time::setTimeScale(1);
    }
};

// Both pointers lead to locals of the calling test. These start at -1, so a resumed value of 0 or
// more means that the wait has ended.
engine::Routine Wait(float seconds, float* started, float* resumed) {
    *started = EngineService::time();
    co_await EngineService::WaitForSeconds(seconds);
    *resumed = EngineService::time();
}

class WaitForSecondsTest : public EngineServiceFixture, public ::testing::WithParamInterface<float> {};

TEST_P(WaitForSecondsTest, ResumesInTheFirstFrameTheDurationHasPassed) {
    const float seconds = GetParam();
    float started = -1, resumed = -1;
    h->StartCoroutine(Wait(seconds, &started, &resumed));
    ASSERT_TRUE(host.StepUntil([&] { return resumed >= 0; }, 200));
    const float dt = engine::Time::deltaTime();
    EXPECT_GE(resumed - started, seconds);
    // For 0.15 the wait must end in the first frame at or past 0.15, so one frame earlier is still
    // below it. A zero wait has no such earlier frame.
    if (seconds > 0) {
        EXPECT_LT(resumed - dt - started, seconds);
    }
    EXPECT_GT(resumed, started);  // even a zero wait ends at its first poll, the next frame
}

INSTANTIATE_TEST_SUITE_P(Durations, WaitForSecondsTest, ::testing::Values(0.0f, 0.01f, 0.15f, 0.4f, 1.0f));

TEST_F(EngineServiceFixture, WaitRunsOnScaledTime) {
    float started = -1, resumed = -1;
    host.Step();
    engine::Time::setTimeScale(0);
    h->StartCoroutine(Wait(0.05f, &started, &resumed));
    host.Step(60);
    EXPECT_LT(resumed, 0);
    engine::Time::setTimeScale(1);
    host.Step(10);
    EXPECT_GE(resumed, 0);
}

TEST_F(EngineServiceFixture, AReplacedImplementationIsWhatWaitsAndListenersSee) {
    auto scripted = std::make_shared<Scripted>();
    float started = -1, resumed = -1;
    h->StartCoroutine(Wait(5.0f, &started, &resumed));  // made on the engine's clock
    EngineService::SetImplementation(scripted);
    // The jump to 1000 ends the 5-second wait within one step, so the wait must ask the current
    // implementation and not the one it began with.
    scripted->now = 1000;
    host.Step();
    EXPECT_GE(resumed, 0);

    InputContext context;
    int calls = 0;
    context.AddKeyListener(engine::KeyCode::Q, KeyState::Down, [&](engine::KeyCode, KeyState) { return ++calls > 0; });
    UsedKeys keys;
    UsedNames inputs, axes;
    context.Process(keys, inputs, axes);
    EXPECT_EQ(calls, 1);
    EngineService::SetImplementation(nullptr);
    // The first pass consumed Q. Left in the set, Q would stay hidden, and an unchanged count
    // would prove nothing about the restored implementation.
    keys.clear();
    context.Process(keys, inputs, axes);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tovrik
