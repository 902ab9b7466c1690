// The play scene as a player sees it, a few seconds into a song, kept for people to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "engine/render/Renderer.h"
#include "tests/gameplay/play/PlayFixture.h"

namespace tovrik {
namespace {

TEST(PlaySceneScreenshot, ASongInFlightDraws) {
    test::PlayFixture play("ode-to-joy");
    ASSERT_NE(play.controller, nullptr);
    play.host.StepSeconds(6.0);
    const std::string shot = std::string(TOVRIK_SOURCE_DIR) + "/build/test-artifacts/play-scene.png";
    std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
    EXPECT_TRUE(engine::Renderer::WriteScreenshot(shot));
    std::cout << "[ screenshot ] " << shot << "\n";
}

}  // namespace
}  // namespace tovrik
