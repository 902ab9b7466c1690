// One game after another in a process (as the test programs run) starts from a fresh engine.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/platform/FileAccess.h"
#include "engine/tween/DOTween.h"
#include "tests/support/TestHost.h"

namespace engine {
namespace {

TEST(EngineGlobalState, AHostLeavesNothingBehindForTheNext) {
    {
        tovrik::test::TestHost host({.dt = 0.05});
        host.Step(3);
        Time::setTimeScale(0.5f);
        DOTween::timeScale = 3;
        DOTween::defaultEaseType = Ease::Linear;
        Screen::SetSize(640, 480);
        FileAccess::TestHooks::failBeforeRename = true;
        SceneManager::Register("Leftover", [](Scene&) {});
        Templates::Register("Prefabs/Leftover", [](Transform* parent) { return GameObject::Create("Leftover", parent); });
    }
    // Without a host the clock is the wall clock again, not the last run's fixed one.
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_LT(Time::realtimeSinceStartupAsDouble(), 5.0);
    Time::BeginFrame(0.01);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.01, 1e-6);
    EXPECT_FLOAT_EQ(DOTween::timeScale, 1);
    EXPECT_EQ(DOTween::defaultEaseType, Ease::OutQuad);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_FALSE(FileAccess::TestHooks::failBeforeRename);
    EXPECT_FALSE(SceneManager::Has("Leftover"));
    EXPECT_FALSE(Templates::Has("Prefabs/Leftover"));
    Time::Reset();
}

}  // namespace
}  // namespace engine
