// The sibling-app banner on the main menu: the remote flag decides, the logo makes room, the
// video plays, the close button comes after 5 s, and once closed the banner stays away.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/ffmpeg/FfmpegVideo.h"
#include "menus/mainmenu/MainMenuSceneController.h"
#include "online/showcase/BannerController.h"
#include "online/showcase/CheckAdBanner.h"
#include "tests/menus/startup/MenusFixture.h"

namespace tovrik {
namespace {

constexpr const char* kClose = "Main Menu Canvas/Banner/Znr Banner/Close Button";

class BannerTest : public menustest::MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        engine::FfmpegVideo::Install();
        MakeProfile("Ada", LanguageZone::en_gb);
        ASSERT_TRUE(UserProfile::Load("Ada"));
    }
    void TearDown() override {
        CheckAdBanner::ResetForTests();
        MenusFixture::TearDown();
    }
    MainMenuSceneController* OpenMenu() {
        OpenScene(SceneId::MainMenu);
        engine::GameObject* canvas = engine::GameObject::Find("Main Menu Canvas");
        return canvas ? canvas->GetComponent<MainMenuSceneController>() : nullptr;
    }
    static bool Active(engine::GameObject* go) { return go && go->activeInHierarchy(); }
};

TEST_F(BannerTest, BannerEntersWithItsVideoAndClosingBringsTheLogoBackForGood) {
    CheckAdBanner::ShouldShowBanner = true;
    Overlord::ShowZNRScene = true;
    MainMenuSceneController* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    BannerController* banner = menu->_BannerController.get();
    ASSERT_NE(banner, nullptr);
    engine::Transform* logo = menu->LogoImage->transform();
    const float homeY = logo->localPosition().y;

    // Half a second, then the logo shrinks to the top; half a second more and the banner enters.
    host.StepSeconds(0.4);
    EXPECT_FALSE(Active(banner->znrBanner.get()));
    ASSERT_TRUE(host.StepUntil([&] { return Active(banner->znrBanner.get()); }, 120));
    EXPECT_TRUE(menu->hasEnabledObjects());
    host.StepSeconds(1.1);
    EXPECT_NEAR(banner->znrBanner->transform()->localPosition().x, BannerController::ShownX, 0.5f);
    EXPECT_NEAR(logo->localScale().x, MainMenuSceneController::kBannerLogoScale, 1e-3f);
    EXPECT_NEAR(logo->localPosition().y, MainMenuSceneController::kBannerLogoY, 0.5f);
    engine::VideoPlayer* video = banner->_videoPlayer.get();
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->isPlaying());
    EXPECT_GT(video->frame(), 20);
    const std::string shot = std::string(TOVRIK_SOURCE_DIR) + "/build/test-artifacts/main-menu-banner.png";
    std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
    EXPECT_TRUE(engine::Renderer::WriteScreenshot(shot));

    // The close button: not before 5 s after the banner began to enter.
    host.StepSeconds(5.0 - 1.1 - 0.15);
    EXPECT_FALSE(Active(banner->CloseButton->gameObject()));
    host.StepSeconds(0.3);
    ASSERT_TRUE(Active(banner->CloseButton->gameObject()));
    ASSERT_TRUE(host.Click(kClose));
    host.StepSeconds(1.2);
    EXPECT_NEAR(banner->znrBanner->transform()->localPosition().x, BannerController::HiddenX, 0.5f);
    EXPECT_NEAR(logo->localScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(logo->localPosition().y, homeY, 0.5f);
    EXPECT_FALSE(video->isPlaying());
    EXPECT_FALSE(Overlord::ShowZNRScene);

    // Back on the main menu later in the same run: no banner.
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    host.StepSeconds(2);
    EXPECT_FALSE(Active(menu->_BannerController->znrBanner.get()));
    EXPECT_NEAR(menu->LogoImage->transform()->localScale().x, 1.0f, 1e-3f);
}

// Before the flag has answered the banner offer still stands, but the banner is not there: the
// logo stays where it is and the menu opens at once.
TEST_F(BannerTest, WithoutTheRemoteFlagTheLogoStaysAndNoBannerComes) {
    CheckAdBanner::ShouldShowBanner = false;
    Overlord::ShowZNRScene = true;
    MainMenuSceneController* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    host.Step(3);
    EXPECT_TRUE(menu->hasEnabledObjects());
    EXPECT_FALSE(Active(menu->_BannerController->gameObject()));
    host.StepSeconds(2);
    EXPECT_FLOAT_EQ(menu->LogoImage->color().a, 1.0f);
    EXPECT_NEAR(menu->LogoImage->transform()->localScale().x, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace tovrik
