#include "tests/engine/render/RenderTestSupport.h"

namespace {
class SolidBlend : public tovrik::test::SoftwareFrame {};
}  // namespace

// A translucent solid colour blends over what is below it, also after a camera clear.
TEST_F(SolidBlend, UntexturedQuadsBlendByTheirAlpha) {
    engine::Renderer::AddSubmitter([](engine::DrawList& list) {
        engine::DrawKey key;
        key.queue = engine::DrawQueue::Overlay;
        list.AddClear(key, engine::Color::black(), {0, 0, float(W), float(H)});
        list.AddRect(key, nullptr, {0, 0, 100, 100}, {0, 0, 1, 1}, engine::Color::red());
        key.sortingOrder = 1;
        list.AddRect(key, nullptr, {0, 0, 100, 100}, {0, 0, 1, 1}, engine::Color(0, 0, 1, 0.5f));
    });
    Draw();
    engine::Color32 c = At(50, 50);
    EXPECT_NEAR(c.r, 128, 4);
    EXPECT_NEAR(c.b, 128, 4);
}

// A picture stretched over a whole wide phone screen draws (the software rasteriser used to
// read past its buffers on such large triangles), with its texture mapped across the pieces.
TEST(WideSoftwareFrame, FullScreenPictureDrawsWholeAndMapped) {
    constexpr int kW = 2340, kH = 1080;
    tovrik::test::SoftwareScreen screen(kW, kH);
    // Left half red, right half blue.
    auto texture = engine::Texture::Create(512, 288);
    std::vector<engine::Color32> px(size_t(512) * 288);
    for (int y = 0; y < 288; ++y)
        for (int x = 0; x < 512; ++x) px[size_t(y) * 512 + x] = x < 256 ? engine::Color32(255, 0, 0, 255) : engine::Color32(0, 0, 255, 255);
    texture->SetPixels(px);
    texture->Apply();
    engine::Renderer::AddSubmitter([&](engine::DrawList& list) {
        engine::DrawKey key;
        key.queue = engine::DrawQueue::Overlay;
        list.AddRect(key, texture.get(), {0, 0, float(kW), float(kH)}, {0, 0, 1, 1}, engine::Color::white());
    });
    for (int i = 0; i < 3; ++i) engine::Renderer::Render();
    std::vector<engine::Color32> out;
    int w = 0, h = 0;
    ASSERT_TRUE(engine::Renderer::Backend()->ReadPixels(out, w, h));
    auto at = [&](int x, int y) { return out[size_t(y) * w + x]; };
    for (int y : {5, kH / 2, kH - 5}) {
        EXPECT_TRUE(tovrik::test::Near(at(10, y), {255, 0, 0, 255})) << y;
        EXPECT_TRUE(tovrik::test::Near(at(kW / 2 - 20, y), {255, 0, 0, 255})) << y;
        EXPECT_TRUE(tovrik::test::Near(at(kW / 2 + 20, y), {0, 0, 255, 255})) << y;
        EXPECT_TRUE(tovrik::test::Near(at(kW - 10, y), {0, 0, 255, 255})) << y;
    }
}
