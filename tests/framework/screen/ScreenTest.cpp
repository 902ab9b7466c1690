/*
 * Checks how layout follows the screen: the pure formulas, the fitters built on them, and the
 * manager that notices changes and raises events. Formula tests pass numbers in directly, while
 * the fixture tests set a fake screen size and read back transforms, camera size or recorded
 * events. A new size reaches listeners when the host steps a frame, after which fitters such as
 * AnchoringArea have been updated. Screen values and the manager's events are static, so the
 * fixture puts them into a known state before each of its tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "framework/widgets/AspectRatioFitters.h"
#include "framework/widgets/ScreenManager.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::GameObject;
using engine::Screen;
using engine::Vector2;

// Clearing the events drops listeners from earlier tests, which may capture locals that no longer
// exist. TearDown then sets the screen to 1280x720 for whatever runs next.
struct ScreenFixture : ::testing::Test {
    test::TestHost host;
    void SetUp() override {
        Screen::SetSize(1920, 1080);
        Screen::SetDpi(96);
        Screen::SetSafeArea({});
        ScreenManager::ScreenSizeChanged().Clear();
        ScreenManager::SafeAreaChanged().Clear();
        ScreenManager::ScreenOrientationChanged().Clear();
    }
    void TearDown() override {
        Screen::SetSize(1280, 720);
        Screen::SetDpi(96);
        Screen::SetSafeArea({});
    }
};

TEST(AspectRatioFormulas, AnchoringAreaKeepsTheReferenceAndGrowsAlongTheLongerSide) {
    struct Case {
        float w, h;
        Vector2 expected;
    };
    // The reference ratio is 1920/1080 = 1.78. A wider screen keeps the height: 2400/1080 = 2.22
    // gives 1080 * 2.22 = 2400. A narrower one keeps the width: 1024/768 = 1.33 gives 1920 / 1.33
    // = 1440. Ratios are first limited to 1 to 2.5, so 3200/1080 = 2.96 counts as 2.5 and gives
    // 2700, and 0.8 counts as 1 and gives 1920x1920.
    for (Case c : {Case{2400, 1080, {2400, 1080}}, Case{1024, 768, {1920, 1440}}, Case{3200, 1080, {2700, 1080}},
                   Case{1920, 1080, {1920, 1080}}, Case{800, 1000, {1920, 1920}}}) {
        Vector2 got = AspectRatioFitterBase::KeptArea({1920, 1080}, c.w / c.h, 1.0f, 2.5f);
        EXPECT_NEAR(got.x, c.expected.x, 0.05f) << c.w << "x" << c.h;
        EXPECT_NEAR(got.y, c.expected.y, 0.05f) << c.w << "x" << c.h;
    }
    // Degenerate screens leave the reference as it is.
    for (float a : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        Vector2 got = AspectRatioFitterBase::KeptArea({1920, 1080}, a, 1.0f, 2.5f);
        EXPECT_EQ(got.x, 1920);
        EXPECT_EQ(got.y, 1080);
    }
}

TEST_F(ScreenFixture, OrthographicSizeAndScaleFittersFollowTheirTables) {
    auto* camGo = GameObject::Create("Cam");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographicSize = 5;
    auto* ortho = camGo->AddComponent<AspectRatioFitterByOrthographicSize>();
    struct OrthoCase {
        float a, size;
    };
    // Narrower screens enlarge the view to keep its width: 5 * 1.7778 / 1.3333 = 6.6667. The next
    // case returns to 5, so each result is computed from the original size and not from the last
    // one set.
    for (OrthoCase c : {OrthoCase{4.0f / 3.0f, 6.6667f}, OrthoCase{16.0f / 9.0f, 5}, OrthoCase{2.5f, 5}}) {
        ortho->ProcessAspectRatio(c.a);
        EXPECT_NEAR(cam->orthographicSize, c.size, 1e-3f) << c.a;
    }
    // The ratio 1.0 is below the bound and counts as 1.5, so the size stops growing at 5 * 1.7778
    // / 1.5 = 5.93.
    ortho->minAspectRatioLowerBound = 1.5f;
    ortho->ProcessAspectRatio(1.0f);
    EXPECT_NEAR(cam->orthographicSize, 5 * 1.7777778f / 1.5f, 1e-3f);

    auto* scaled = GameObject::Create("Scaled")->AddComponent<AspectRatioFitterByScale>();
    struct ScaleCase {
        bool invert;
        float a, scale;
    };
    // Only screens wider than 16:9 change the scale: 1.7778 / 2 = 0.8889, or the inverse 2 /
    // 1.7778 = 1.125. At 1.2 it stays 1. The z scale is never touched by these cases.
    for (ScaleCase c : {ScaleCase{false, 2.0f, 0.8889f}, ScaleCase{false, 16.0f / 9.0f, 1}, ScaleCase{false, 1.2f, 1},
                        ScaleCase{true, 2.0f, 1.125f}}) {
        scaled->invertScaling = c.invert;
        scaled->ProcessAspectRatio(c.a);
        EXPECT_NEAR(scaled->transform()->localScale().x, c.scale, 1e-4f) << c.a;
        EXPECT_EQ(scaled->transform()->localScale().z, 1);
    }
    scaled->invertScaling = false;
    scaled->maxAspectRatioLowerBound = 0;  // a zero bound gives scale 0; inverting it must not divide
    scaled->invertScaling = true;
    scaled->ProcessAspectRatio(2.0f);
    EXPECT_TRUE(std::isfinite(scaled->transform()->localScale().x));
}

TEST_F(ScreenFixture, BlockersMaskEverythingOutsideTheKeptArea) {
    auto* parent = GameObject::Create("Blockers");
    for (const char* n : {"Top", "Right", "Bottom", "Left"}) GameObject::Create(n, parent->transform());
    Screen::SetSize(2400, 1080);
    auto* go = GameObject::Create("Fitter");
    // blockersParent is assigned inside the construction scope. By the time the scope ends the
    // blockers have been placed, so the checks need no frame.
    engine::World::Get().BeginConstruction();
    auto* f = go->AddComponent<AspectRatioFitterByBlockers>();
    f->blockersParent = parent->transform();
    engine::World::Get().EndConstruction();
    // The four blockers reach out to a square of side L around the centre. For the height, (100000
    // - 1080) / 2 = 49460 is left on each side. The top blocker's centre sits half of that beyond
    // the kept edge, at 540 + 24730 = 25270, so its inner edge lies exactly on 540.
    const float L = 100000;
    EXPECT_EQ(f->topBlocker->localScale().x, L);
    EXPECT_NEAR(f->topBlocker->localScale().y, (L - 1080) / 2, 0.01f);
    EXPECT_NEAR(f->topBlocker->localPosition().y, 540 + (L - 1080) / 4, 0.01f);
    EXPECT_NEAR(f->bottomBlocker->localPosition().y, -(540 + (L - 1080) / 4), 0.01f);
    EXPECT_NEAR(f->rightBlocker->localScale().x, (L - 2400) / 2, 0.05f);
    EXPECT_NEAR(f->leftBlocker->localPosition().x, -(1200 + (L - 2400) / 4), 0.05f);

    auto* bad = GameObject::Create("Bad");
    engine::World::Get().BeginConstruction();
    // A parent without children is reported as an error instead of being indexed.
    bad->AddComponent<AspectRatioFitterByBlockers>()->blockersParent = GameObject::Create("Few")->transform();
    engine::World::Get().EndConstruction();
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "four children"));
}

TEST_F(ScreenFixture, ManagerRaisesSizeTwiceThenOnChangesAndFittersFollow) {
    std::vector<ScreenSizeChangeEventArgs> sizes;
    const ScreenSizeChangeEventArgs* kept = nullptr;
    // sizes stores copies, one for each raise, while kept stores the address of the argument.
    // Reading kept after the callback works because the manager raises its own lasting record
    // again and again.
    ScreenManager::ScreenSizeChanged().Add([&](const ScreenSizeChangeEventArgs& e) {
        sizes.push_back(e);
        kept = &e;
    });
    std::vector<engine::ScreenOrientation> orientations;
    ScreenManager::ScreenOrientationChanged().Add(
        [&](const ScreenOrientationChangeEventArgs& e) { orientations.push_back(e.Orientation); });
    int safeAreas = 0;
    ScreenManager::SafeAreaChanged().Add([&](const SafeAreaChangeEventArgs&) { ++safeAreas; });

    auto* area = GameObject::CreateUI("Area")->AddComponent<AnchoringArea>();
    auto* manager = GameObject::Create("Screen")->AddComponent<ScreenManager>();
    // The first raise happens inside AddComponent and the second in the first frame, so a listener
    // added between the two still learns the size. After that an unchanged screen raises nothing.
    EXPECT_EQ(sizes.size(), 1u);
    host.Step();
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(safeAreas, 1);
    EXPECT_EQ(orientations, std::vector<engine::ScreenOrientation>{engine::ScreenOrientation::LandscapeLeft});
    host.Step();
    EXPECT_EQ(sizes.size(), 2u);

    Screen::SetSize(1024, 768);
    host.Step();
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_NEAR(kept->AspectRatio, 1.3333f, 1e-4f);
    // The area has been resized within the same step: 1920 / 1.3333 = 1440.
    EXPECT_NEAR(area->rectTransform->sizeDelta().y, 1440, 0.1f);

    Screen::SetSize(768, 1024);  // turned: size first, then orientation
    host.Step();
    EXPECT_EQ(sizes.size(), 4u);
    EXPECT_EQ(orientations.back(), engine::ScreenOrientation::Portrait);
    EXPECT_FALSE(ScreenManager::IsOrientationLandscape());
    EXPECT_EQ(kept->ScreenWidth, 768);  // a kept record shows the newest raise

    // A second manager logs an error and does not take over. Destroying it must leave the
    // registered instance alone; only destroying the first one clears it.
    auto* second = GameObject::Create("Screen 2")->AddComponent<ScreenManager>();
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "Multiple instances of ScreenManager"));
    EXPECT_EQ(ScreenManager::instance(), manager);
    engine::Object::DestroyImmediate(second->gameObject());
    EXPECT_EQ(ScreenManager::instance(), manager);
    engine::Object::DestroyImmediate(manager->gameObject());
    EXPECT_EQ(ScreenManager::instance(), nullptr);
    // Without a manager the multiplier falls back to 1 and an error is logged, so callers get a
    // usable value.
    EXPECT_EQ(ScreenManager::GetUIScaleMultiplier(), 1.0f);
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "no screen manager"));
}

TEST(ScreenFormulas, MultiplierAndDragThreshold) {
    // The diagonal in inches decides. 1080x1920 has 2203 pixels, at 480 dpi 4.6 inches, which
    // gives 0.9839. 640x480 has 800 pixels, at 400 dpi 2 inches, which gives the full 1. Large
    // screens end at 0.7, and so does a dpi of 0, which cannot be divided by.
    EXPECT_NEAR(ScreenManager::ComputeUIScaleMultiplier(1080, 1920, 480), 0.9839f, 1e-4f);
    EXPECT_EQ(ScreenManager::ComputeUIScaleMultiplier(1080, 1920, 0), 0.7f);
    EXPECT_EQ(ScreenManager::ComputeUIScaleMultiplier(640, 480, 400), 1.0f);
    EXPECT_NEAR(ScreenManager::ComputeUIScaleMultiplier(1920, 1080, 96), 0.7f, 1e-5f);  // 22.9 inches
    // A dense screen raises the threshold, but a coarse or unknown dpi never lowers it below the
    // base of 10.
    EXPECT_EQ(ScreenManager::ScaledDragThreshold(10, 320), 20);
    EXPECT_EQ(ScreenManager::ScaledDragThreshold(10, 100), 10);
    EXPECT_EQ(ScreenManager::ScaledDragThreshold(10, 0), 10);
}

TEST_F(ScreenFixture, BackgroundColorSetterPaintsTheGraphic) {
    auto* go = GameObject::CreateUI("Bg");
    engine::World::Get().BeginConstruction();
    auto* image = go->AddComponent<engine::Image>();
    go->AddComponent<BackgroundColorSetter>();
    engine::World::Get().EndConstruction();
    // The expected alpha is 200 / 255 = 0.7843137. The image is added before the setter, which
    // paints it by the end of construction, without a frame.
    EXPECT_NEAR(image->color().a, 0.7843137f, 1e-6f);
    EXPECT_EQ(image->color().r, 0);
}

}  // namespace
}  // namespace tovrik
