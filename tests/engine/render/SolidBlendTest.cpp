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
