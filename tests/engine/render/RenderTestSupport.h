#pragma once
// Shared helpers of the render tests: solid textures, a software backend fixture, pixel reads.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "tests/support/TestHost.h"

namespace tovrik::test {

inline std::shared_ptr<engine::Texture> SolidTexture(int w, int h, engine::Color32 c) {
    auto t = engine::Texture::Create(w, h);
    t->SetPixels(std::vector<engine::Color32>(size_t(w) * h, c));
    t->Apply();
    return t;
}

// A headless host that draws through the software renderer at w by h pixels; the renderer
// goes back to its default with it.
class SoftwareScreen {
public:
    SoftwareScreen(int w, int h) : host_(Sized(w, h)) {
        engine::Screen::SetSize(w, h);
        engine::Renderer::SetBackend(engine::CreateSoftwareRenderBackend(w, h));
    }
    ~SoftwareScreen() { engine::Renderer::Reset(); }
    SoftwareScreen(const SoftwareScreen&) = delete;
    SoftwareScreen& operator=(const SoftwareScreen&) = delete;
    TestHost& host() { return host_; }

private:
    static TestHost::Config Sized(int w, int h) {
        TestHost::Config c;
        c.width = w;
        c.height = h;
        return c;
    }
    TestHost host_;
};

class SoftwareFrame : public ::testing::Test {
protected:
    static constexpr int W = 320, H = 240;

    // Renders one frame and keeps its pixels (bottom row first).
    void Draw() {
        engine::Renderer::Render();
        ASSERT_TRUE(engine::Renderer::Backend()->ReadPixels(pixels, w, h));
    }
    engine::Color32 At(int x, int y) const { return pixels[size_t(y) * w + x]; }

    SoftwareScreen screen{W, H};
    TestHost& host = screen.host();
    std::vector<engine::Color32> pixels;
    int w = 0, h = 0;
};

inline bool Near(engine::Color32 a, engine::Color32 b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

}  // namespace tovrik::test

namespace engine {
inline std::ostream& operator<<(std::ostream& os, Color32 c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace engine
