/*
 * Checks the transform hierarchy with numbers worked out by hand: local to world conversion,
 * reparenting, sibling order, path lookup, and the rectangles of UI transforms. Plain positions go
 * through a tolerant comparison. The UI cases combine anchors, pivot, anchored position and size
 * delta, then compare both the local rect and its corner in the world.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/TestHost.h"

using namespace engine;
using tovrik::test::TestHost;

namespace {
// Rotations go through floating point, so a turn of 90 degrees need not give exact zeros. The
// optional text tells which expectation failed.
void ExpectNear(Vector3 a, Vector3 b, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}
}  // namespace

TEST(TransformTest, WorldPositionGoesThroughParentScaleAndRotation) {
    TestHost host;
    auto* parent = GameObject::Create("p");
    parent->transform()->setLocalPosition({10, 0, 0});
    parent->transform()->setLocalScale({2, 2, 2});
    parent->transform()->setLocalEulerAngles({0, 0, 90});
    auto* child = GameObject::Create("c", parent->transform());
    child->transform()->setLocalPosition({1, 0, 0});
    // The child's (1,0,0) is scaled to (2,0,0), turned by 90 degrees about z to (0,2,0), then
    // moved by the parent's (10,0,0) to (10,2,0). The inverse takes the same point back to the
    // child's origin.
    ExpectNear(child->transform()->position(), {10, 2, 0});
    ExpectNear(child->transform()->InverseTransformPoint({10, 2, 0}), {0, 0, 0});

    // With true, the world placement is kept and the local values are recalculated, so the child
    // takes on the scale of 2 it had from the parent. With false, the local values stay and the
    // world position changes: (10,2,0) under this parent lands at (6,20,0).
    child->transform()->SetParent(nullptr, true);
    ExpectNear(child->transform()->position(), {10, 2, 0}, "world position stays");
    ExpectNear(child->transform()->localScale(), {2, 2, 2});
    child->transform()->SetParent(parent->transform(), false);
    ExpectNear(child->transform()->localPosition(), {10, 2, 0}, "local position stays");
}

TEST(TransformTest, SiblingOrderFindAndCycles) {
    TestHost host;
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root->transform());
    auto* b = GameObject::Create("b", root->transform());
    GameObject::Create("deep", b->transform());
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    EXPECT_NE(root->transform()->Find("b/deep"), nullptr);
    EXPECT_EQ(root->transform()->Find("a/deep"), nullptr);
    // b is a child of root, so the request is refused: root keeps its null parent and an error is
    // logged.
    root->transform()->SetParent(b->transform());  // would make a cycle
    EXPECT_EQ(root->transform()->parent(), nullptr);
    EXPECT_TRUE(host.Logged(LogLevel::Error, "descendant"));
}

// Rect of a child under a 400x200 parent with its pivot in the middle.
struct RectCase {
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // Local rect as x, y, width, height, measured from the pivot. The size is the parent's size
    // times the anchor span, plus sizeDelta; the corner is minus pivot times size. In the
    // stretched case 400 - 20 = 380 wide gives x = -190.
    Rect rect;
    // Pivot position in the world plus the rect's corner. In the last case the anchor is at
    // (400,200), the pivot at (395,195), and a 30x40 rect reaching left and down from it starts at
    // (365,155).
    Vector3 worldBottomLeft;
};

TEST(TransformTest, RectTransformAnchorsPivotAndCorners) {
    TestHost host;
    auto* parent = GameObject::CreateUI("parent");
    auto* prt = parent->rectTransform();
    prt->setSizeDelta({400, 200});
    prt->setAnchoredPosition({200, 100});  // parent rect spans 0..400 x 0..200 in world
    const RectCase cases[] = {
        // centred 100x50
        {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {150, 75, 0}},
        // stretched to fill with 10 px margins
        {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, {-190, -90, 380, 180}, {10, 10, 0}},
        // bottom-left anchored, pivot at its corner
        {{0, 0}, {0, 0}, {0, 0}, {5, 7}, {30, 40}, {0, 0, 30, 40}, {5, 7, 0}},
        // top-right anchored, pivot top-right
        {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {30, 40}, {-30, -40, 30, 40}, {365, 155, 0}},
    };
    for (const auto& c : cases) {
        auto* child = GameObject::CreateUI("child", prt);
        auto* rt = child->rectTransform();
        rt->setAnchorMin(c.anchorMin);
        rt->setAnchorMax(c.anchorMax);
        rt->setPivot(c.pivot);
        rt->setAnchoredPosition(c.anchoredPosition);
        rt->setSizeDelta(c.sizeDelta);
        EXPECT_EQ(rt->rect(), c.rect);
        Vector3 corners[4];
        rt->GetWorldCorners(corners);
        ExpectNear(corners[0], c.worldBottomLeft);
        Object::DestroyImmediate(child);
    }
}

TEST(TransformTest, OffsetsAndSizeWithCurrentAnchors) {
    TestHost host;
    auto* parent = GameObject::CreateUI("parent");
    parent->rectTransform()->setSizeDelta({400, 200});
    auto* rt = GameObject::CreateUI("child", parent->rectTransform())->rectTransform();
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    // offsetMin is measured from the lower left anchor and offsetMax from the upper right one, so
    // a negative maximum pulls the edge inwards. The width is 400 - 10 - 30 = 360 and the height
    // 200 - 20 - 40 = 140.
    rt->setOffsetMin({10, 20});
    rt->setOffsetMax({-30, -40});
    EXPECT_EQ(rt->rect().size(), (Vector2{360, 140}));
    EXPECT_EQ(rt->offsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(rt->offsetMax(), (Vector2{-30, -40}));
    // The argument is the final width, not a delta: with anchors spanning 400, a width of 100
    // corresponds to a size delta of -300.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(rt->rect().width, 100);
}
