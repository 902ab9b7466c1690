// Big and clipped quads in the software renderer: it cuts them into tiles, and the tiles must
// meet exactly, so every pixel is drawn once, edges of the picture included.
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using engine::Color32;
using engine::Rect;


struct Case {
    const char* name;
    Rect rect;  // screen pixels, y up
    bool textured;
};

// The parameter is the picture's width and height in pixels.
class SoftwareTiles : public testing::TestWithParam<std::pair<int, int>> {};

// Draws opaque red and then half-transparent blue over the same area, so the final colour tells
// how often a pixel was drawn. Once each gives about (128, 0, 128); a second blue layer would give
// about (64, 0, 191), and a missed blue one would leave pure red.
TEST_P(SoftwareTiles, OpaqueAndTranslucentQuadsCoverEveryPixelOnceAcrossJointsAndEdges) {
    const auto [kW, kH] = GetParam();
    tovrik::test::SoftwareScreen screen(kW, kH);
    auto white = tovrik::test::SolidTexture(64, 64, {255, 255, 255, 255});
    const Case cases[] = {
        {"the picture exactly", {0, 0, float(kW), float(kH)}, false},
        {"past every edge", {-61, -47, kW + 130.0f, kH + 95.0f}, false},
        {"past every edge, textured", {-61, -47, kW + 130.0f, kH + 95.0f}, true},
        {"the picture exactly, textured", {0, 0, float(kW), float(kH)}, true},
        {"between pixels, textured", {-60.5f, -46.25f, kW + 121.0f, kH + 92.5f}, true},
    };
    for (const Case& c : cases) {
        // The lambda captures the case and the texture by reference, so it must be removed before
        // they go out of scope. Leaving it registered would also add its quads to the next case's
        // frame.
        const int id = engine::Renderer::AddSubmitter([&](engine::DrawList& list) {
            engine::DrawKey key;
            key.queue = engine::DrawQueue::Overlay;
            list.AddClear(key, engine::Color::black(), {0, 0, float(kW), float(kH)});
            const engine::Texture* t = c.textured ? white.get() : nullptr;
            list.AddRect(key, t, c.rect, {0, 0, 1, 1}, engine::Color::red());
            // Puts the blue quad after the red one, which shares its key with the clear.
            key.sortingOrder = 1;
            list.AddRect(key, t, c.rect, {0, 0, 1, 1}, engine::Color(0, 0, 1, 0.5f));
        });
        engine::Renderer::Render();
        engine::Renderer::RemoveSubmitter(id);
        std::vector<Color32> px;
        int w = 0, h = 0;
        ASSERT_TRUE(engine::Renderer::Backend()->ReadPixels(px, w, h));
        // The centre pixel is the reference. It is first checked against the expected blend, since
        // comparing pixels only with each other would accept a picture that is uniformly wrong.
        const Color32 want = px[size_t(h / 2) * w + w / 2];
        ASSERT_NEAR(want.r, 128, 4) << c.name;
        ASSERT_NEAR(want.b, 128, 4) << c.name;
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color32 got = px[size_t(y) * w + x];
                if (got.r == want.r && got.g == want.g && got.b == want.b) continue;
                // Only the first five wrong pixels are printed, but the count goes on for the
                // final check.
                if (++wrong <= 5) ADD_FAILURE() << c.name << ": pixel (" << x << "," << y << ") is " << got << ", not " << want;
            }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

// The game's screens, and an odd size whose tiles the edges cut.
INSTANTIATE_TEST_SUITE_P(Pictures, SoftwareTiles,
                         testing::Values(std::pair{700, 530}, std::pair{1280, 720}, std::pair{1024, 768},
                                         std::pair{2340, 1080}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

}  // namespace
