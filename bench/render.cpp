// One frame of 2,000 sprites and 200 world-space text labels through the software renderer.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/Font.h"
#include "engine/text/TextRenderer.h"

using namespace engine;

static void BM_SoftwareFrame(benchmark::State& state) {
    Screen::SetSize(1280, 720);
    // The backend gets the same size as the screen set above; change the two together.
    Renderer::SetBackend(CreateSoftwareRenderBackend(1280, 720));
    // Everything in the scene hangs under this object, so destroying it at the end removes the
    // lot.
    auto* root = GameObject::Create("Bench");
    auto* cam = GameObject::Create("Camera", root->transform())->AddComponent<Camera>();
    cam->transform()->setPosition({0, 0, -10});
    auto tex = Texture::Create(32, 32);
    // The largest channel value is 31 * 8 = 248, which still fits in a byte.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) tex->SetPixel(x, y, Color32(uint8_t(x * 8), uint8_t(y * 8), 128, 255));
    tex->Apply();
    auto sprite = Sprite::Create(tex, {0, 0, 32, 32}, {0.5f, 0.5f}, 32);
    for (int i = 0; i < 2000; ++i) {
        auto* go = GameObject::Create("s", root->transform());
        // A grid of 50 columns and 40 rows: x runs from -8.5 to 8.65 and y from -4.8 to 4.56.
        go->transform()->setPosition({float(i % 50) * 0.35f - 8.5f, float(i / 50) * 0.24f - 4.8f, 0});
        // Orders 0, 1 and 2 alternate from one sprite to the next, so creation order is not
        // drawing order.
        go->AddComponent<SpriteRenderer>(sprite)->sortingOrder = i % 3;
    }
    auto font = Font::Load("DejaVuSans");
    // Without the font no labels are made and the run goes on with sprites alone, which shows as a
    // lower quads count.
    for (int i = 0; font && i < 200; ++i) {
        auto* go = GameObject::Create("t", root->transform());
        go->transform()->setPosition({float(i % 10) * 1.7f - 8, float(i / 10) * 0.5f - 4.8f, 0});
        auto* t = go->AddComponent<TextRenderer>();
        t->size = {1.6f, 0.5f};
        t->settings().font = font;
        t->settings().fontSize = 3;
        // The number makes each label's text different, so no two labels have the same layout.
        t->setText("<color=#ffcc00>Label</color> " + std::to_string(i));
        // Above the sprites' highest order of 2, so labels are drawn over them.
        t->sortingOrder = 5;
    }
    Renderer::Render();  // first frame: glyphs, uploads and layout
    bool drawOnly = state.range(0) == 0;
    for (auto _ : state) {
        if (drawOnly) Renderer::Render();
        else benchmark::DoNotOptimize(Renderer::BuildDrawList().size());
    }
    state.counters["quads"] = double(Renderer::LastDrawList().size());
    // The scene goes first and the renderer's state after it, so the run with the next argument
    // builds both anew.
    Object::DestroyImmediate(root);
    Renderer::Reset();
}
// Arg 0: the whole frame; arg 1: building the draw list only.
BENCHMARK(BM_SoftwareFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Times layout alone: no renderer, camera or scene object is involved.
static void BM_TextLayout200(benchmark::State& state) {
    auto font = Font::Load("DejaVuSans");
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    TextSettings s;
    s.font = font;
    s.fontSize = 24;
    s.rect = {0, 0, 200, 40};
    for (auto _ : state)
        for (int i = 0; i < 200; ++i) {
            // Only the text changes between layouts. Building the string is inside the timing too.
            s.text = "<color=#ffcc00>Label</color> " + std::to_string(i);
            benchmark::DoNotOptimize(TextLayout::Layout(s));
        }
}
BENCHMARK(BM_TextLayout200)->Unit(benchmark::kMillisecond);
