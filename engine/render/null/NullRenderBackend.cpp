#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
// Headless runs: the list is still built (visibility, layout) but nothing is drawn.
class NullRenderBackend final : public RenderBackend {
public:
    const char* Name() const override { return "null"; }
    int Width() const override { return 0; }
    int Height() const override { return 0; }
    void Draw(DrawList&) override {}
};
}  // namespace

std::unique_ptr<RenderBackend> CreateNullRenderBackend() { return std::make_unique<NullRenderBackend>(); }

}  // namespace engine
