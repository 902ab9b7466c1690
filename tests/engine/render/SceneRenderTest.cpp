// A small scene drawn through the software path: cameras, sprites by sorting and tree order,
// culling by layer, world-space rich text with a CJK fallback, a clipped overlay quad.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "tests/support/Skip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/Font.h"
#include "engine/text/TextRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using namespace tovrik::test;

namespace {
const Color32 kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBack{20, 40, 60}, kWhite{255, 255, 255};

SpriteRenderer* AddSprite(const char* name, std::shared_ptr<Texture> tex, Vector3 pos, Transform* parent = nullptr) {
    auto* go = GameObject::Create(name, parent);
    go->transform()->setPosition(pos);
    // 100 pixels per unit: a 100-pixel texture is one unit, 24 screen pixels at this camera.
    return go->AddComponent<SpriteRenderer>(Sprite::Create(tex, {0, 0, float(tex->width()), float(tex->height())}));
}

std::filesystem::path ArtifactDir() {
    auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "render-artifacts";
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

class SceneRenderTest : public SoftwareFrame {
protected:
    void SetUp() override {
        auto* go = GameObject::Create("Main Camera");
        go->transform()->setPosition({0, 0, -10});
        cam = go->AddComponent<Camera>();
        cam->orthographicSize = 5;  // 240 pixels over 10 units: 24 pixels a unit
        cam->backgroundColor = kBack;
    }
    Camera* cam = nullptr;
};

TEST_F(SceneRenderTest, SpritesSortByOrderThenTreeOrderAndCullByLayer) {
    auto red = SolidTexture(100, 100, kRed), green = SolidTexture(100, 100, kGreen), blue = SolidTexture(100, 100, kBlue);
    // Left pair: equal sorting, so the later one in the tree (green) covers red.
    AddSprite("red", red, {-3, 0, 0});
    AddSprite("green", green, {-3, 0, 0});
    // Middle pair: green comes later in the tree but blue has the higher sorting order.
    auto* b = AddSprite("blue", blue, {0, 0, 0});
    b->sortingOrder = 1;
    AddSprite("green2", green, {0, 0, 0});
    // Right: on layer 3, which the camera does not draw.
    auto* hidden = AddSprite("hidden", red, {3, 0, 0});
    hidden->gameObject()->layer = 3;
    cam->cullingMask = ~(1 << 3);
    // Tinted and flipped: half-transparent white over the background.
    auto* tint = AddSprite("tint", SolidTexture(100, 100, kWhite), {0, 3, 0});
    tint->color = Color(1, 1, 1, 0.5f);
    tint->flipX = true;

    Draw();
    EXPECT_TRUE(Near(At(160 - 72, 120), kGreen)) << At(160 - 72, 120);
    EXPECT_TRUE(Near(At(160, 120), kBlue)) << At(160, 120);
    EXPECT_TRUE(Near(At(160 + 72, 120), kBack)) << At(160 + 72, 120);
    EXPECT_TRUE(Near(At(5, 5), kBack));
    Color32 mix = At(160, 120 + 72);
    EXPECT_TRUE(Near(mix, Color32(137, 147, 157), 4)) << mix;
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(hidden->isVisible());
}

// Renderers leave the list and come back in any order (the list fills gaps from its end):
// what is drawn on top still follows the tree.
TEST_F(SceneRenderTest, TreeOrderHoldsAsRenderersLeaveAndReturn) {
    auto* parent = GameObject::Create("parent");
    SpriteRenderer* red = AddSprite("red", SolidTexture(100, 100, kRed), {0, 0, 0}, parent->transform());
    SpriteRenderer* green = AddSprite("green", SolidTexture(100, 100, kGreen), {0, 0, 0}, parent->transform());
    SpriteRenderer* blue = AddSprite("blue", SolidTexture(100, 100, kBlue), {0, 0, 0}, parent->transform());
    auto top = [&] {
        Draw();
        return At(160, 120);
    };
    EXPECT_TRUE(Near(top(), kBlue));
    blue->setEnabled(false);
    EXPECT_TRUE(Near(top(), kGreen));
    red->gameObject()->SetActive(false);  // the first listed leaves: the last takes its place
    blue->setEnabled(true);
    EXPECT_TRUE(Near(top(), kBlue));
    red->gameObject()->SetActive(true);
    blue->transform()->SetSiblingIndex(0);
    EXPECT_TRUE(Near(top(), kGreen));
    Object::DestroyImmediate(green->gameObject());
    EXPECT_TRUE(Near(top(), kRed)) << "red is now the last child";
    EXPECT_EQ(RendererComponent::All().size(), 2u);
}

TEST_F(SceneRenderTest, CamerasDrawInDepthOrderIntoTheirViewports) {
    auto red = SolidTexture(100, 100, kRed), green = SolidTexture(100, 100, kGreen);
    auto* s = AddSprite("red", red, {0, 0, 0});
    s->transform()->setLocalScale({3, 3, 1});
    // A second camera over the right half, drawn later, clearing to green, seeing only layer 5.
    auto* go = GameObject::Create("Side Camera");
    go->transform()->setPosition({100, 0, -10});
    auto* side = go->AddComponent<Camera>();
    side->depth = 1;
    side->rect = {0.5f, 0, 0.5f, 1};
    side->backgroundColor = kGreen;
    side->cullingMask = 1 << 5;
    auto* other = AddSprite("other", SolidTexture(100, 100, kBlue), {100, 0, 0});
    other->gameObject()->layer = 5;
    // A depth-only camera below both, which must not clear anything.
    auto* under = GameObject::Create("Under")->AddComponent<Camera>();
    under->depth = -5;
    under->clearFlags = CameraClearFlags::Depth;
    under->cullingMask = 0;

    Draw();
    EXPECT_TRUE(Near(At(150, 120), kRed)) << At(150, 120);   // main camera, left of the split
    EXPECT_TRUE(Near(At(170, 120), kGreen)) << At(170, 120);  // side camera's clear
    EXPECT_TRUE(Near(At(240, 120), kBlue)) << At(240, 120);   // side camera's own sprite, centred in its half
    EXPECT_TRUE(Near(At(20, 20), kBack));
}

TEST_F(SceneRenderTest, RichTextWithCjkFallbackAndOverlayToPng) {
    auto latin = Font::Load("DejaVuSans");
    auto cjk = Font::Load("NotoSansCJK");
    if (!latin || !cjk) TOVRIK_SKIP_MISSING("system fonts missing");
    latin->fallbackFonts = {cjk};

    auto* go = GameObject::Create("Label");
    go->transform()->setPosition({0, -2, 0});
    auto* text = go->AddComponent<TextRenderer>();
    text->size = {12, 3};
    text->settings().font = latin;
    text->settings().fontSize = 15;  // 1.5 units: 36 pixels
    text->settings().horizontalAlignment = HorizontalAlignment::Center;
    text->settings().verticalAlignment = VerticalAlignment::Middle;
    text->setText("<color=#ffff00>Hi</color> <color=red>你好</color>");
    int seenChanges = 0;
    text->OnPreRenderText.Add([&](TextInfo& info) {
        ++seenChanges;
        EXPECT_TRUE(info.missingCharacters.empty());
    });

    // An overlay quad from a submitter, clipped to the top-left corner.
    int id = Renderer::AddSubmitter([](DrawList& list) {
        DrawKey key;
        key.queue = DrawQueue::Overlay;
        DrawQuad q;
        q.corners[0] = {0, 140};
        q.corners[1] = {0, 240};
        q.corners[2] = {100, 240};
        q.corners[3] = {100, 140};
        q.color = Color::white();
        q.clipped = true;
        q.clip = {0, 200, 40, 40};
        list.Add(key, q);
    });
    Draw();
    Renderer::RemoveSubmitter(id);

    auto file = ArtifactDir() / "scene.png";
    auto png = EncodePng(pixels, w, h);
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    std::cout << "scene frame: " << file.string() << "\n";

    EXPECT_EQ(seenChanges, 1);
    EXPECT_TRUE(Near(At(20, 220), kWhite)) << At(20, 220);  // inside the clip
    EXPECT_TRUE(Near(At(60, 220), kBack)) << At(60, 220);   // quad, but outside the clip
    EXPECT_TRUE(Near(At(20, 160), kBack));

    // The line: centred on x 160, baseline region around y 120 - 48. Count coloured pixels
    // left (yellow "Hi") and right (red CJK) of the centre.
    auto& info = text->textInfo();
    ASSERT_EQ(info.characters.size(), 5u);
    int yellow = 0, red = 0;
    for (int y = 50; y < 100; ++y)
        for (int x = 60; x < 260; ++x) {
            Color32 c = At(x, y);
            if (c.r > 200 && c.g > 200 && c.b < 80) ++yellow;
            if (c.r > 200 && c.g < 60 && c.b < 80) {
                ++red;
                EXPECT_GT(x, 140) << "red text left of the centre";
            }
        }
    EXPECT_GT(yellow, 50);
    EXPECT_GT(red, 100);  // the CJK glyphs came from the fallback face
    // Drawing again without a change does not lay out again.
    Draw();
    EXPECT_EQ(seenChanges, 1);
}

// White on white cannot be read; a dark rim drawn behind the glyphs makes it readable and
// leaves the glyphs themselves in their own colour.
TEST_F(SceneRenderTest, ARimAroundTheGlyphsSetsLightTextOffALightBackground) {
    auto font = Font::Load("DejaVuSans");
    if (!font) TOVRIK_SKIP_MISSING("DejaVuSans missing");
    cam->backgroundColor = kWhite;
    auto* text = GameObject::Create("Label")->AddComponent<TextRenderer>();
    text->size = {12, 4};
    text->settings().font = font;
    text->settings().fontSize = 30;  // 3 units: 72 pixels
    text->settings().horizontalAlignment = HorizontalAlignment::Center;
    text->settings().verticalAlignment = VerticalAlignment::Middle;
    text->settings().color = Color::white();
    text->setText("I");

    auto darkPixels = [&] {
        int dark = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (At(x, y).r < 100) ++dark;
        return dark;
    };
    Draw();
    EXPECT_EQ(darkPixels(), 0) << "white on white shows something";

    text->outlineWidth = 3;
    text->outlineColor = Color{0.1f, 0.1f, 0.1f, 1};
    Draw();
    EXPECT_GT(darkPixels(), 200) << "no rim";
    // The stem of the I stays white, the rim runs on both sides of it.
    const CharacterInfo& i = text->textInfo().characters.at(0);
    Vector2 mid = (i.corners[0] + i.corners[2]) * 0.5f;
    const Vector3 centre = cam->WorldToScreenPoint(Vector3{mid.x * TextRenderer::kUnitsPerPoint, mid.y * TextRenderer::kUnitsPerPoint, 0});
    const int cx = int(centre.x), cy = int(centre.y);
    EXPECT_TRUE(Near(At(cx, cy), kWhite, 8)) << At(cx, cy);
    auto darkOnRow = [&](int from, int step) {
        for (int x = from; x >= 0 && x < w; x += step)
            if (At(x, cy).r < 100) return true;
        return false;
    };
    EXPECT_TRUE(darkOnRow(cx, -1));
    EXPECT_TRUE(darkOnRow(cx, 1));
}

TEST_F(SceneRenderTest, VisibilityChangesAreReported) {
    struct Watch : SpriteRenderer {
        using SpriteRenderer::SpriteRenderer;
        int became = 0, left = 0;
        void OnBecameVisible() override { ++became; }
        void OnBecameInvisible() override { ++left; }
    };
    auto* go = GameObject::Create("w");
    auto* r = go->AddComponent<Watch>(Sprite::Create(SolidTexture(10, 10, kRed), {0, 0, 10, 10}));
    Draw();
    EXPECT_EQ(r->became, 1);
    go->transform()->setPosition({50, 0, 0});
    Draw();
    EXPECT_EQ(r->left, 1);
    EXPECT_FALSE(r->isVisible());
    Draw();
    EXPECT_EQ(r->left, 1);
}

TEST_F(SceneRenderTest, ScreenshotWithoutAWindowWritesAWholePng) {
    AddSprite("red", SolidTexture(100, 100, kRed), {0, 0, 0});
    Renderer::SetBackend(nullptr);  // headless: the null backend
    Renderer::Render();
    auto file = ArtifactDir() / "screenshot.png";
    std::filesystem::remove(file);
    ASSERT_TRUE(Renderer::WriteScreenshot(file.string()));
    auto tex = Texture::LoadFile(file);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), W);
    EXPECT_EQ(tex->height(), H);
    EXPECT_TRUE(Near(tex->GetPixel(160, 120), kRed));
    EXPECT_TRUE(Near(tex->GetPixel(10, 10), kBack));
    // An unwritable place fails and says so.
    EXPECT_FALSE(Renderer::WriteScreenshot("/proc/no-such-dir/x.png"));
    EXPECT_TRUE(host.Logged(LogLevel::Error, "Screenshot"));
}
