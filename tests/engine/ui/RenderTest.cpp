/*
 * Draws UI into a software render backend, reads the pixels back and checks colours at chosen
 * points, along with hit testing through cameras and text measurement. The backend has the
 * screen's size, so a pixel has the same coordinates as a pointer position, with y counted from
 * the bottom. Tests build objects, run frames where input or layout has to take effect, then call
 * Draw before they sample. Expected positions follow from the rectangles that the objects were
 * made with.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/Skip.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/text/Font.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderers.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/TextUGUI.h"
#include "tests/engine/ui/UIFixture.h"

namespace uitest {
namespace {

class UIRenderTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        // The base SetUp has to run first, and the backend must exist before the UI renderer is
        // installed and anything is drawn.
        Renderer::SetBackend(CreateSoftwareRenderBackend(Screen::width(), Screen::height()));
        UI::InstallRenderer();
        // A camera that clears each frame to black under the overlay canvases.
        auto* cam = GameObject::Create("Clear Camera")->AddComponent<Camera>();
        cam->backgroundColor = Color::black();
        // A low depth puts this camera before those that tests add, so its clear doesn't wipe out
        // what they draw.
        cam->depth = -100;
    }
    // Undoes SetUp in reverse: the UI renderer goes before the renderer, and the base fixture goes
    // last.
    void TearDown() override {
        UI::UninstallRenderer();
        Renderer::Reset();
        UIFixture::TearDown();
    }
    // Renders the current state without running a frame, so pointer input needs a Frame call
    // first. A failed ASSERT returns from this function only, and GoogleTest needs it to be void
    // for that.
    void Draw() {
        Renderer::Render();
        ASSERT_TRUE(Renderer::Backend()->ReadPixels(pixels, w, h));
    }
    // Rows are stored one after another from the bottom of the screen. Draw must have filled the
    // pixels, and the point must lie inside w by h, as nothing is checked here.
    Color32 At(int x, int y) const { return pixels[size_t(y) * size_t(w) + size_t(x)]; }
    // Alpha is not compared. The default tolerance of 3 out of 255 leaves room for rounding in
    // blending and conversion.
    static bool Near(Color32 a, Color32 b, int tol = 3) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }
    std::vector<Color32> pixels;
    int w = 0, h = 0;
    tovrik::test::TempDir dir;
};

TEST_F(UIRenderTest, PressedButtonIsDrawnInItsPressedColour) {
    Button* b = MakeButton("A", {100, 100, 200, 80});
    ColorBlock colors;
    colors.normalColor = {0, 0, 1, 1};
    colors.highlightedColor = {0, 1, 0, 1};
    colors.pressedColor = {1, 0, 0, 1};
    // Without a fade the colour changes at once; otherwise the draw after the press could catch a
    // blend of two colours.
    colors.fadeDuration = 0;
    b->setColors(colors);

    Draw();
    EXPECT_TRUE(Near(At(200, 140), Color32(0, 0, 255))) << int(At(200, 140).b);

    Move({150, 130});
    Frame();
    Press();
    Frame();
    Draw();
    EXPECT_TRUE(Near(At(200, 140), Color32(255, 0, 0)));
    // A point just inside the corner shows that the fill reaches the edges, while the next two lie
    // just outside them.
    EXPECT_TRUE(Near(At(101, 101), Color32(255, 0, 0)));
    EXPECT_FALSE(Near(At(99, 140), Color32(255, 0, 0)));   // just left of the button
    EXPECT_FALSE(Near(At(200, 181), Color32(255, 0, 0)));  // just above it

    auto file = dir.path() / "pressed.png";
    ASSERT_TRUE(Renderer::WriteScreenshot(file.string()));
    auto back = Texture::LoadFile(file);
    ASSERT_NE(back, nullptr);
    // The same coordinates must work on the file that was read back. If it were upside down, this
    // point would show a row far above the button.
    EXPECT_TRUE(Near(back->GetPixel(200, 140), Color32(255, 0, 0)));
}

TEST_F(UIRenderTest, GroupAlphaAndMaskShapeWhatIsDrawn) {
    GameObject* mask = MakeImage("Mask", {100, 100, 100, 100});
    // The mask's own image is transparent, so any white must come from the child. RectMask2D clips
    // to the rectangle, whatever the image's alpha.
    mask->GetComponent<Image>()->setColor({0, 0, 0, 0});
    mask->AddComponent<RectMask2D>();
    // The position is relative to the mask, so this covers 0 to 400 on screen and sticks out on
    // every side. The point at x 250 is inside it but outside the mask, which ends at 200.
    GameObject* big = MakeImage("Big", {-100, -100, 400, 400}, mask->transform());
    big->GetComponent<Image>()->setColor({1, 1, 1, 1});
    Draw();
    EXPECT_TRUE(Near(At(150, 150), Color32(255, 255, 255)));
    EXPECT_FALSE(Near(At(250, 150), Color32(255, 255, 255)));  // outside the mask

    mask->AddComponent<CanvasGroup>()->setAlpha(0.5f);
    Draw();
    Color32 c = At(150, 150);
    // The group's alpha reaches the child below it: half of white over black is 127.5.
    EXPECT_NEAR(c.r, 128, 3);
}

TEST_F(UIRenderTest, FilledImageShowsItsFraction) {
    GameObject* go = MakeImage("Bar", {100, 100, 200, 20});
    auto* img = go->GetComponent<Image>();
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    // A quarter of 200 is 50, so the bar is drawn from x 100 to 150, between the two points
    // checked.
    img->setFillAmount(0.25f);
    Draw();
    EXPECT_TRUE(Near(At(120, 110), Color32(255, 255, 255)));
    EXPECT_FALSE(Near(At(180, 110), Color32(255, 255, 255)));
}

// A 30x30 picture with a 10-pixel red frame around a blue middle, its borders marked.
std::shared_ptr<Sprite> FramedSprite() {
    auto t = Texture::Create(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            bool frame = x < 10 || x >= 20 || y < 10 || y >= 20;
            t->SetPixel(x, y, frame ? Color32(255, 0, 0, 255) : Color32(0, 0, 255, 255));
        }
    // Point filtering keeps the colours from mixing where frame and middle meet, so points near
    // the seam stay pure red or blue.
    t->filterMode = FilterMode::Point;
    // SetPixel changes only the texture's own copy of the pixels; Apply makes the changes count
    // for drawing.
    t->Apply();
    auto s = Sprite::Create(t, {0, 0, 30, 30});
    s->setBorder({10, 10, 10, 10});
    return s;
}

TEST_F(UIRenderTest, SlicedImageKeepsItsBordersAtAnySize) {
    GameObject* go = MakeImage("Panel", {100, 100, 300, 100});
    auto* img = go->GetComponent<Image>();
    img->setSprite(FramedSprite());
    img->type = Image::Type::Sliced;
    Draw();
    const Color32 red(255, 0, 0), blue(0, 0, 255);
    // The frame stays 10 pixels wide on every side; the middle stretches.
    for (auto [x, y] : {std::pair{105, 150}, {395, 150}, {250, 105}, {250, 195}}) EXPECT_TRUE(Near(At(x, y), red)) << x << "," << y;
    for (auto [x, y] : {std::pair{115, 150}, {385, 150}, {250, 115}, {250, 185}}) EXPECT_TRUE(Near(At(x, y), blue)) << x << "," << y;

    img->fillCenter = false;
    Draw();
    // With the centre left out, the black of the clearing camera shows through.
    EXPECT_TRUE(Near(At(250, 150), Color32(0, 0, 0)));
    EXPECT_TRUE(Near(At(105, 150), red));

    // Smaller than its borders: they shrink alike, the middle goes.
    go->rectTransform()->setSizeDelta({10, 10});
    // The borders need 20 pixels but have only 10, so each is halved to 5 and they meet in the
    // middle. The rectangle now spans 100 to 110, so the points at 102 and 108 fall in opposite
    // corners. Turning the centre back on shows that no room is left for it.
    img->fillCenter = true;
    Draw();
    EXPECT_TRUE(Near(At(102, 102), red));
    EXPECT_TRUE(Near(At(108, 108), red));
}

TEST_F(UIRenderTest, RadialFillsSweepFromTheirOrigin) {
    // Which quarters of a 200x200 image (centre 200,200) are drawn: bottom-left, top-left,
    // top-right, bottom-right, probed in each quarter's middle.
    struct Case {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        bool shown[4];
    };
    using M = Image::FillMethod;
    // A probe in the middle of a quarter is reached halfway through that quarter's sweep. With an
    // amount of 0.74 from the bottom, clockwise, the third quarter's probe at 0.625 is drawn and
    // the fourth's at 0.875 is not.
    const Case cases[] = {
        {M::Radial360, 2, true, 0.25f, {false, false, true, false}},   // from the top, clockwise
        {M::Radial360, 2, false, 0.25f, {false, true, false, false}},  // from the top, the other way
        {M::Radial360, 0, true, 0.5f, {true, true, false, false}},     // from the bottom, half
        {M::Radial360, 0, true, 0.74f, {true, true, true, false}},
        {M::Radial180, 0, true, 0.5f, {true, true, false, false}},     // about the bottom edge: the left part first
        {M::Radial90, 0, true, 0.5f, {false, true, true, false}},      // about the bottom-left corner: upper half
        {M::Radial90, 0, false, 0.5f, {true, false, false, true}},     // the lower half
    };
    GameObject* go = MakeImage("Dial", {100, 100, 200, 200});
    auto* img = go->GetComponent<Image>();
    img->type = Image::Type::Filled;
    const std::pair<int, int> probes[4] = {{150, 150}, {150, 250}, {250, 250}, {250, 150}};
    // Radial90 and Radial180 turn about another point: probe where their sectors lie.
    const std::pair<int, int> cornerProbes[4] = {{190, 120}, {120, 190}, {160, 285}, {285, 160}};
    // Every setting is assigned for each case, so none depends on what an earlier one left behind.
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->setFillAmount(c.amount);
        Draw();
        for (int q = 0; q < 4; ++q) {
            // Only Radial90 uses the corner probes. Seen from its corner at 100,100, the ordinary
            // probes 150,150 and 250,250 lie exactly on the 45 degree line where a half fill ends,
            // so rounding would decide the result. The corner probes lie about 12, 77, 72 and 18
            // degrees above the bottom edge. Radial180 turns about 200,100, where the ordinary
            // probes stay clear of the halfway line.
            auto [x, y] = c.method == M::Radial90 ? cornerProbes[q] : probes[q];
            EXPECT_EQ(Near(At(x, y), Color32(255, 255, 255)), c.shown[q])
                << int(c.method) << " origin " << c.origin << " amount " << c.amount << " probe " << q;
        }
    }
}

TEST_F(UIRenderTest, CameraCanvasMapsScreenPointsThroughItsCamera) {
    GameObject* camGo = GameObject::Create("UI Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 3.6f;  // 100 pixels a unit on 720 rows
    cam->depth = 5;
    // The camera stands away from the origin, so a mapping that left out its position would give
    // wrong corners. With a plane distance of 10 the canvas lies at z 0.
    camGo->transform()->setPosition({40, 20, -10});
    GameObject* cg = GameObject::CreateUI("Camera Canvas");
    auto* c = cg->AddComponent<Canvas>();
    c->renderMode = RenderMode::ScreenSpaceCamera;
    c->worldCamera = cam;
    c->planeDistance = 10;
    cg->AddComponent<GraphicRaycaster>();
    // Places and sizes the canvas now instead of at the next frame, because the button's world
    // corners are read before any frame runs.
    c->UpdateRootPlacement();
    Button* b = MakeButton("Cam Button", {600, 300, 100, 100}, cg->transform());
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });

    // The canvas's world rectangle is the camera's view.
    Vector3 corners[4];
    b->GetComponent<RectTransform>()->GetWorldCorners(corners);
    // The view is 12.8 by 7.2 units, so its left edge is 6.4 left of the camera. The button starts
    // 600 pixels, or 6 units, further right, at 39.6.
    EXPECT_NEAR(corners[0].x, 40 - 6.4f + 6.0f, 1e-3f);
    EXPECT_NEAR(corners[0].y, 20 - 3.6f + 3.0f, 1e-3f);

    // The way back: from the button's world position through the camera to its middle on screen.
    auto centre = UI::ScreenPointOf(b->gameObject());
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->x, 650, 1e-2f);
    EXPECT_NEAR(centre->y, 350, 1e-2f);

    Move({650, 350});
    Frame();
    auto* pointer = module->GetPointerEventData(PointerInputModule::kMouseLeftId);
    EXPECT_EQ(pointer->pointerCurrentRaycast.gameObject.get(), b->gameObject());
    // The event carries the canvas's camera, which handlers need to turn the screen point into a
    // place on the canvas.
    EXPECT_EQ(pointer->enterEventCamera(), cam);
    Press();
    Frame();
    Release();
    Frame();
    EXPECT_EQ(clicks, 1);

    // The button has been hovered and clicked, so its graphic may carry a state tint. Resetting
    // the tint and turning transitions off leaves the image's own green to be checked.
    b->targetGraphic->SetTint(Color::white());
    b->GetComponent<Image>()->setColor({0, 1, 0, 1});
    b->transition = Selectable::Transition::None;
    Draw();
    EXPECT_TRUE(Near(At(650, 350), Color32(0, 255, 0)));
}

// The canvas is placed in front of its camera, but here moving the canvas also moves the camera,
// its child. If each placement simply followed the camera, both would run away by the plane
// distance every frame.
TEST_F(UIRenderTest, ACameraInsideItsOwnCanvasStaysWhereItIs) {
    GameObject* cg = GameObject::CreateUI("Own Camera Canvas");
    GameObject* camGo = GameObject::CreateUI("Own Camera", cg->transform());
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 3.6f;
    cam->depth = 5;
    cam->clearFlags = CameraClearFlags::Depth;
    auto* c = cg->AddComponent<Canvas>();
    c->renderMode = RenderMode::ScreenSpaceCamera;
    c->worldCamera = cam;
    c->planeDistance = 10;
    cg->AddComponent<GraphicRaycaster>();
    Button* b = MakeButton("Own Button", {600, 300, 100, 100}, cg->transform());
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });

    // The first frame lets the placement settle before the positions are noted; the 30 after it
    // let even a small drift add up.
    Frame();
    const Vector3 camera = camGo->transform()->position(), canvas = cg->transform()->position();
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_NEAR(camGo->transform()->position().z, camera.z, 1e-3f) << "the camera drifts with its canvas";
    EXPECT_NEAR(cg->transform()->position().z, canvas.z, 1e-3f);
    // The plane distance must hold as well; standing still at a wrong distance would not be
    // enough.
    EXPECT_NEAR(canvas.z - camera.z, 10, 1e-3f);

    Move({650, 350});
    Frame();
    Press();
    Frame();
    Release();
    Frame();
    // The click shows that hit testing still works through a camera that is part of its own
    // canvas.
    EXPECT_EQ(clicks, 1);
}

// Adds the need for a font to the render setup. Glyph sizes differ between fonts, so these tests
// check bounds rather than exact numbers.
class TextFixture : public UIRenderTest {
protected:
    void SetUp() override {
        UIRenderTest::SetUp();
        if (!FontLibrary::Find(TextUGUI::kDefaultFont)) TOVRIK_SKIP_MISSING("no default font on this machine");
    }
};

TEST_F(TextFixture, TextReportsPreferredSizeAndGrowsInALayout) {
    GameObject* panel = GameObject::CreateUI("Panel", canvasGo->transform());
    Place(panel, {0, 0, 200, 600});
    auto* g = panel->AddComponent<VerticalLayoutGroup>();
    // With expansion on, the label would be stretched to the panel's 600 and its height would say
    // nothing about its text.
    g->childForceExpandHeight = false;
    GameObject* go = GameObject::CreateUI("Label", panel->transform());
    auto* t = go->AddComponent<TextUGUI>();
    t->setFontSize(20);
    t->setText("one");
    Frame();
    float oneLine = go->rectTransform()->rect().height;
    EXPECT_GT(oneLine, 10.0f);
    // The new text alone must cause a new layout. Wrapped at a width of 200 it needs more than two
    // lines, which the height check relies on.
    t->setText("a longer text that has to wrap over several lines in a narrow box");
    Frame();
    EXPECT_GT(go->rectTransform()->rect().height, 2 * oneLine);
}

TEST_F(TextFixture, LinkUnderAScreenPoint) {
    GameObject* go = GameObject::CreateUI("Label", canvasGo->transform());
    Place(go, {100, 100, 600, 60});
    auto* t = go->AddComponent<TextUGUI>();
    t->setFontSize(30);
    t->setText("plain words <link=\"site\">here</link>");
    // Lays the text out at once, so the link's rectangles can be read without running a frame.
    const TextInfo& info = t->ForceMeshUpdate();
    ASSERT_EQ(info.links.size(), 1u);
    Rect r = info.links[0].rects.at(0);
    // From local space (pivot at the bottom-left, the rectangle's origin) to the screen.
    Vector2 inside{100 + r.center().x, 100 + r.center().y};
    // An overlay canvas has no camera, so null is passed and the screen point is used as it is.
    EXPECT_EQ(t->LinkIdAt(inside, nullptr), "site");
    // A point near the label's left edge is well before the link, and the answer there is an empty
    // string.
    EXPECT_EQ(t->LinkIdAt({105, 130}, nullptr), "");
}

TEST_F(TextFixture, TextIsDrawnInItsColour) {
    GameObject* go = GameObject::CreateUI("Label", canvasGo->transform());
    Place(go, {100, 100, 600, 100});
    auto* t = go->AddComponent<TextUGUI>();
    t->setFontSize(80);
    t->setColor({1, 0, 0, 1});
    t->setText("\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88 MMMM");
    Draw();
    int red = 0;
    for (int y = 100; y < 200; ++y)
        for (int x = 100; x < 700; ++x) red += Near(At(x, y), Color32(255, 0, 0), 40);
    // Counts pixels close to red in the label's 600 by 100 area. The wide tolerance accepts
    // slightly blended edges, and 500 of 60,000 is a low bar that doesn't depend on exact glyph
    // shapes.
    EXPECT_GT(red, 500);
}

// Sprites under a canvas host are drawn by their canvas: between the graphics before and after
// the host, in sorting order, clipped by the mask above it, and never by a camera.
TEST_F(UIRenderTest, HostedSpritesDrawInTheirCanvasClippedByItsMasks) {
    auto solid = [](Color32 c) {
        auto t = Texture::Create(20, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) t->SetPixel(x, y, c);
        t->Apply();
        // With a centred pivot and one pixel to a unit, each sprite covers 20 by 20 around its
        // position.
        return Sprite::Create(t, {0, 0, 20, 20}, {0.5f, 0.5f}, 1);
    };
    MakeImage("Back", {100, 100, 300, 200})->GetComponent<Image>()->setColor({0, 0, 1, 1});
    GameObject* viewport = MakeImage("Viewport", {100, 100, 200, 200});
    viewport->GetComponent<Image>()->setColor({0, 0, 0, 0});
    viewport->AddComponent<RectMask2D>();
    GameObject* hostGo = GameObject::CreateUI("Sheet", viewport->transform());
    Place(hostGo, {0, 0, 200, 200});
    hostGo->AddComponent<CanvasRenderers>();
    auto sprite = [&](const char* name, Vector2 at, Color32 c, int order) {
        GameObject* go = GameObject::CreateUI(name, hostGo->transform());
        // Callers give screen positions, and the host's corner is at 100,100, so that is
        // subtracted. The rectangle can be empty because a SpriteRenderer takes its size from the
        // sprite.
        Place(go, {at.x - 100, at.y - 100, 0, 0});
        auto* r = go->AddComponent<SpriteRenderer>(solid(c));
        r->sortingOrder = order;
        return r;
    };
    sprite("Over", {140, 140}, Color32(255, 0, 0), 5);   // made first, drawn last
    sprite("Under", {140, 140}, Color32(255, 255, 255), 1);
    sprite("Outside", {320, 140}, Color32(255, 255, 255), 0);  // right of the mask
    // This sprite spans x 190 to 210 and lies wholly under the front image, which covers 190 to
    // 230 and comes later among the canvas's children.
    sprite("Covered", {200, 140}, Color32(255, 255, 255), 0);
    MakeImage("Front", {190, 100, 40, 100})->GetComponent<Image>()->setColor({0, 1, 0, 1});

    Draw();
    EXPECT_TRUE(Near(At(140, 140), Color32(255, 0, 0)));
    // A point near the corner of the 130 to 150 square shows that the sprite is drawn at full size
    // and not just at its middle.
    EXPECT_TRUE(Near(At(132, 147), Color32(255, 0, 0)));
    EXPECT_TRUE(Near(At(320, 140), Color32(0, 0, 255)));  // clipped away: the back shows
    EXPECT_TRUE(Near(At(200, 140), Color32(0, 255, 0)));  // the graphic after the host covers it
    DrawList& list = Renderer::LastDrawList();
    int fromCameras = 0;
    // Clear items are skipped because the clearing camera still adds one. Any other item in the
    // camera queue would mean that a sprite was drawn by a camera as well as, or instead of, its
    // canvas.
    for (const auto& item : list.Sorted())
        if (!item.isClear && item.key.queue == DrawQueue::Cameras) ++fromCameras;
    EXPECT_EQ(fromCameras, 0);

    // A disabled host hosts nothing: its sprites are the cameras' again.
    hostGo->GetComponent<CanvasRenderers>()->setEnabled(false);
    Draw();
    // Whatever cameras draw lies below the overlay canvas, so the blue back image now covers the
    // place where the red sprite was.
    EXPECT_TRUE(Near(At(140, 140), Color32(0, 0, 255)));
}

}  // namespace
}  // namespace uitest
