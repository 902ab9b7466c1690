// The sibling-app dialog's trailer, headless, against a loopback website: the link is resolved
// through its redirects, the still picture comes, the play button shows once the video is
// prepared, and the picture on screen is the frame of the video's time.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/ffmpeg/FfmpegVideo.h"
#include "online/showcase/QuillmereAppDialog.h"
#include "online/showcase/QuillmereScenes.h"
#include "tests/menus/startup/MenusFixture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestVideos.h"

namespace tovrik {
namespace {

// A complete raw response with no body. The zero length and the closed connection tell the client
// that nothing more follows, so it can go on to the new address at once.
std::string Redirect(const std::string& to) {
    return "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

// Stands in for the website, the thumbnail host and the video file with one loopback server, so
// the dialog walks its whole path from link to decoded frame without the internet. The two
// addresses are static and are pointed at the server for the length of a test.
class QuillmereTrailerTest : public menustest::MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        engine::FfmpegVideo::Install();
        QuillmereScenes::Register();
        // The handlers below run after SetUp has returned, so they capture this string by value.
        const std::string base = server.Url("");
        // The website sends the trailer link to the video page (its id escaped, a parameter
        // after it) and the "-ios" link to the video file itself.
        server.On("/redirect/product-trailer-pandolo", [base](const testnet::SeenRequest&, testnet::Connection& c) {
            // %3D is an escaped equals sign. The still picture is served under trailer42 alone, so
            // the dialog finds it only if the id comes out without that sign and without the
            // feature parameter.
            c.Send(Redirect(base + "/watch?v=trailer42%3D&feature=share"));
        });
        server.On("/watch", testnet::LoopbackServer::Reply(200, "OK", "<html>the video page</html>"));
        server.On("/redirect/product-trailer-pandolo-ios", [base](const testnet::SeenRequest&, testnet::Connection& c) {
            c.Send(Redirect(base + "/videos/count.mp4"));
        });
        server.On("/videos/count.mp4", test::ServeVideo(test::ReadFileBytes(test::TestVideoPath("count.mp4"))));
        const auto still = engine::Resources::Root() / "Textures/App Icons/PD.png";
        server.On("/vi/trailer42/maxresdefault.jpg", testnet::LoopbackServer::Reply(200, "OK", test::ReadFileBytes(still)));
        QuillmereApps::WebsiteAddress = base + "/";
        QuillmereAppDialog::ThumbnailHost = base;
    }
    // Puts the public addresses back, since a later test in the same program would otherwise ask a
    // server that is gone.
    void TearDown() override {
        QuillmereApps::WebsiteAddress = URLController::CorvalenWebsite;
        QuillmereAppDialog::ThumbnailHost = "https://img.youtube.com";
        MenusFixture::TearDown();
    }
    // False for a null component too, and for one whose own object is active under an inactive
    // parent.
    static bool Shown(engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

    testnet::LoopbackServer server;
};

TEST_F(QuillmereTrailerTest, TrailerPlaysAndTheFrameOnScreenIsTheOneOfTheVideoTime) {
    OpenScene(SceneId::QmrScene);
    host.Step(3);
    ASSERT_TRUE(host.Click("Button PD Icon"));
    auto* dialog = WaitForDialog<QuillmereAppDialog>("Quillmere App Dialog");
    ASSERT_NE(dialog, nullptr);
    // The play button is the sign that the redirects have been followed and the video is prepared,
    // so the picture and loading checks wait for it.
    ASSERT_TRUE(host.StepUntil([&] { return Shown(dialog->playVideoButton.get()); }, 600));
    EXPECT_FALSE(Shown(dialog->loadingImage.get()));
    ASSERT_NE(dialog->thumbnailImage->texture, nullptr);
    EXPECT_FLOAT_EQ(dialog->thumbnailImage->color().a, 1.0f);
    EXPECT_FLOAT_EQ(dialog->videoImage->color().a, 1.0f);

    ASSERT_TRUE(host.Click("Play Video Button"));
    // Pressing play does not swap the pictures at once: the still goes away some frames later, so
    // the test steps until it has.
    ASSERT_TRUE(host.StepUntil([&] { return !Shown(dialog->thumbnailImage.get()); }, 120));
    EXPECT_FALSE(Shown(dialog->playVideoButton.get()));
    host.StepSeconds(1.5);

    engine::VideoPlayer* video = dialog->videoPlayer.get();
    ASSERT_TRUE(video->isPlaying());
    // The count video runs at 30 frames a second, so a clock of 1.5 s belongs to frame 45. The
    // small addition keeps a clock of 1.49999999 s, a rounding error short, from falling back to
    // frame 44.
    EXPECT_EQ(video->frame(), int64_t(std::floor(video->clockTime() * 30 + 1e-6)));
    // time() is the start of the shown frame, 45 / 30 = 1.5 s for frame 45, while clockTime() runs
    // on between frames.
    EXPECT_NEAR(video->time(), video->frame() / 30.0, 1e-6);

    // What the screen shows, read back from a screenshot of the frame.
    const std::filesystem::path shot = std::filesystem::path(TOVRIK_SOURCE_DIR) / "build/test-artifacts/sibling-app-trailer.png";
    std::filesystem::create_directories(shot.parent_path());
    ASSERT_TRUE(engine::Renderer::WriteScreenshot(shot.string()));
    auto screen = engine::Texture::LoadFile(shot);
    ASSERT_NE(screen, nullptr);
    const engine::Canvas* canvas = dialog->videoImage->gameObject()->GetComponentInParent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    // The canvas's camera is needed to turn the picture's rectangle into the pixels it covers in
    // the screenshot.
    const engine::Rect area =
        engine::RectTransformUtility::ScreenRect(dialog->videoImage->rectTransform(), canvas->eventCamera());
    // The number is read once from the screen and once from the video's own texture. If just the
    // first is wrong, the frame was decoded properly and the fault lies in drawing or placing it.
    EXPECT_EQ(test::ShownFrameNumber(*screen, area), video->frame());
    EXPECT_EQ(test::ShownFrameNumber(*dialog->videoImage->texture), video->frame());
}

}  // namespace
}  // namespace tovrik
