/*
 * Encodes a tiny PNG in memory and uses it in two ways: as an HTTP body that the texture handler
 * must decode, and as a picture inside a zip bundle from which a sprite and a texture are loaded.
 * The known size of 4x2 pixels is what the checks rest on. Neither test needs an image file on
 * disk.
 */
#include "engine/net/DownloadHandlerTexture.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/bundles/Bundle.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequests.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Sprite.h"
#include "tests/engine/bundles/ZipFiles.h"
#include "tests/engine/net/RunToEnd.h"
#include "tests/support/LoopbackServer.h"

using engine::WebRequest;
using testnet::LoopbackServer;
using testnet::RunToEnd;

namespace {
// 4x2 pixels: the bottom row red, the top row blue.
std::string SmallPng() {
    // Pixels run row by row from the bottom: indexes 0 to 3 are the red row, 4 to 7 the blue one.
    std::vector<engine::Color32> px(8);
    for (int i = 0; i < 4; ++i) px[i] = {255, 0, 0, 255};
    for (int i = 4; i < 8; ++i) px[i] = {0, 0, 255, 255};
    auto bytes = engine::EncodePng(px, 4, 2);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(DownloadHandlerTextureTest, PngBodyBecomesATextureAndJunkAnError) {
    LoopbackServer server;
    server.On("/cover.png", LoopbackServer::Reply(200, "OK", SmallPng()));
    server.On("/junk", LoopbackServer::Reply(200, "OK", "<html>not a picture</html>"));

    auto good = WebRequest::Get(server.Url("/cover.png"));
    auto handler = std::make_shared<engine::DownloadHandlerTexture>("cover");
    good->SetDownloadHandler(handler);
    RunToEnd(good);
    // Stops the test here on a null texture, since the next lines dereference it.
    ASSERT_NE(handler->texture(), nullptr);
    EXPECT_EQ(handler->texture()->width(), 4);
    EXPECT_EQ(handler->texture()->height(), 2);

    auto junk = WebRequest::Get(server.Url("/junk"));
    auto junkHandler = std::make_shared<engine::DownloadHandlerTexture>("junk");
    junk->SetDownloadHandler(junkHandler);
    RunToEnd(junk);
    EXPECT_EQ(junk->result(), WebRequest::Result::DataProcessingError);
    EXPECT_EQ(junkHandler->texture(), nullptr);
}

TEST(DownloadHandlerTextureTest, BundleSpritesKeepTheirRectangleAndPivot) {
    // The bundle can turn manifest entries into sprites and textures once these decoders are
    // registered, so this comes before the load.
    engine::RegisterRenderBundleDecoders();
    const std::string png = SmallPng();
    // Both assets name the same p.png. The rectangle [0,1,4,1] starts at x 0, y 1 and is 4 wide
    // and 1 high, so "Top" covers the upper row of the two.
    auto zip = testbundles::MakeZip({
        {"manifest.json", R"({"assets":[
            {"name":"Top","type":"sprite","file":"p.png","rect":[0,1,4,1],"pivot":[0.5,0],"pixelsPerUnit":50},
            {"name":"Whole","type":"texture","file":"p.png"}]})"},
        {"p.png", png},
    });
    auto bundle = engine::Bundle::LoadFromMemory(zip, "art");
    ASSERT_NE(bundle, nullptr);
    auto top = bundle->LoadAsset<engine::Sprite>("Top");
    ASSERT_NE(top, nullptr);
    // The manifest's numbers must arrive unchanged; a sprite that fell back to the whole picture
    // would have a height of 2.
    EXPECT_EQ(top->rect(), (engine::Rect{0, 1, 4, 1}));
    EXPECT_EQ(top->pivot(), (engine::Vector2{0.5f, 0}));
    EXPECT_FLOAT_EQ(top->pixelsPerUnit(), 50);
    auto whole = bundle->LoadAsset<engine::Texture>("Whole");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->width(), 4);
    EXPECT_EQ(bundle->LoadAsset<engine::Sprite>("Whole"), nullptr);  // a texture is no sprite
}
