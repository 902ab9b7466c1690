/*
 * Builds small panels with layout groups, runs a frame so that pending layout is carried out, and
 * compares the children's rectangles with sums worked out by hand. Rectangles are read from the
 * parent's top-left corner with y down, so the expected numbers follow the order in which a group
 * places its children. Changes made through setters are picked up by the next frame, so each check
 * of a new layout needs a Frame call before it.
 */
#include <gtest/gtest.h>

#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "tests/engine/ui/UIFixture.h"

namespace uitest {
namespace {

// Position of a child's rectangle relative to its parent's top-left corner (y down), and size.
Rect FromTopLeft(RectTransform* child) {
    // The child must sit directly under a RectTransform, as the parent's rectangle is the frame of
    // reference.
    auto* parent = dynamic_cast<RectTransform*>(child->parent());
    Rect pr = parent->rect();
    Vector3 c[4];
    child->GetLocalCorners(c);
    Vector3 lp = child->localPosition();
    // Corners are relative to the child's pivot and the parent's rectangle to the parent's pivot,
    // so the sum holds for any pivot. With centred pivots, a 270 wide child at local x -5 in a 300
    // wide parent gives -5 - 135 + 150 = 10. The child's rotation and scale are not taken into
    // account.
    float left = lp.x + c[0].x - pr.xMin();
    float top = pr.yMax() - (lp.y + c[1].y);
    return {left, top, c[2].x - c[0].x, c[1].y - c[0].y};
}

void ExpectRect(Rect a, Rect b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.width, b.width, 1e-3f);
    EXPECT_NEAR(a.height, b.height, 1e-3f);
}

class LayoutFixture : public UIFixture {
protected:
    GameObject* Panel(float w, float h) {
        GameObject* p = GameObject::CreateUI("Panel", canvasGo->transform());
        Place(p, {0, 0, w, h});
        return p;
    }
    // A flexible size of -1 adds no flexibility: such a child keeps its preferred size unless the
    // group force-expands it. A value of 0 or more is a weight for sharing out surplus space.
    RectTransform* Child(GameObject* parent, const std::string& name, float prefW, float prefH, float flexW = -1,
                         float flexH = -1) {
        GameObject* c = GameObject::CreateUI(name, parent->transform());
        auto* e = c->AddComponent<LayoutElement>();
        e->setPreferredWidth(prefW);
        e->setPreferredHeight(prefH);
        e->setFlexibleWidth(flexW);
        e->setFlexibleHeight(flexH);
        return c->rectTransform();
    }
};

TEST_F(LayoutFixture, VerticalGroupStacksChildrenWithPaddingAndSpacing) {
    GameObject* p = Panel(300, 500);
    auto* g = p->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom: the inner width is 300 - 10 - 20 = 270 and the first
    // child starts 5 down.
    g->setPadding({10, 20, 5, 0});
    g->setSpacing(4);
    // Otherwise the 411 units left over in the 500 high panel would be shared between the
    // children.
    g->childForceExpandHeight = false;
    RectTransform* a = Child(p, "a", 100, 50);
    RectTransform* b = Child(p, "b", 80, 30);
    Frame();
    // Width is controlled and force-expanded to the inner width, heights are preferred.
    ExpectRect(FromTopLeft(a), {10, 5, 270, 50});
    // The top is 5 of padding + 50 for the first child + 4 of spacing = 59.
    ExpectRect(FromTopLeft(b), {10, 59, 270, 30});
    EXPECT_FLOAT_EQ(g->preferredHeight(), 5 + 50 + 4 + 30);
}

TEST_F(LayoutFixture, HorizontalGroupSharesSurplusByFlexibleSize) {
    GameObject* p = Panel(400, 100);
    auto* g = p->AddComponent<HorizontalLayoutGroup>();
    g->childForceExpandWidth = false;
    g->childForceExpandHeight = false;
    // The weights divide only the surplus, which is added to the preferred widths. Dividing the
    // whole 400 by 1 to 3 would give 100 and 300 instead of 150 and 250.
    RectTransform* a = Child(p, "a", 100, 40, 1);
    RectTransform* b = Child(p, "b", 100, 40, 3);
    Frame();
    // 200 of surplus: a gets 50, b 150.
    ExpectRect(FromTopLeft(a), {0, 0, 150, 40});
    ExpectRect(FromTopLeft(b), {150, 0, 250, 40});
}

TEST_F(LayoutFixture, ChildAlignmentPlacesUnexpandedChildren) {
    GameObject* p = Panel(400, 100);
    auto* g = p->AddComponent<HorizontalLayoutGroup>();
    g->childForceExpandWidth = false;
    g->childForceExpandHeight = false;
    // Centring halves the free space on each axis: (400 - 100) / 2 = 150 across and (100 - 40) / 2
    // = 30 down.
    g->setChildAlignment(TextAnchor::MiddleCenter);
    RectTransform* a = Child(p, "a", 100, 40);
    Frame();
    ExpectRect(FromTopLeft(a), {150, 30, 100, 40});
}

TEST_F(LayoutFixture, WithoutChildSizeControlSizesStayAndForceExpandSpreadsPositions) {
    GameObject* p = Panel(300, 100);
    auto* g = p->AddComponent<HorizontalLayoutGroup>();
    // With size control off the preferred size of 10 is ignored and the sizeDelta counts.
    // Force-expand is still on, so the 200 of surplus widens each child's slot to 150, and each
    // child stays 50 wide at the start of its slot.
    g->childControlWidth = false;
    g->childControlHeight = false;
    RectTransform* a = Child(p, "a", 10, 10);
    a->setSizeDelta({50, 20});
    RectTransform* b = Child(p, "b", 10, 10);
    b->setSizeDelta({50, 20});
    Frame();
    ExpectRect(FromTopLeft(a), {0, 0, 50, 20});
    ExpectRect(FromTopLeft(b), {150, 0, 50, 20});
}

TEST_F(LayoutFixture, IgnoredAndInactiveChildrenTakeNoPlace) {
    GameObject* p = Panel(300, 300);
    auto* g = p->AddComponent<VerticalLayoutGroup>();
    g->childForceExpandHeight = false;
    RectTransform* a = Child(p, "a", 10, 40);
    RectTransform* hidden = Child(p, "hidden", 10, 40);
    hidden->gameObject()->SetActive(false);
    RectTransform* ignored = Child(p, "ignored", 10, 40);
    ignored->gameObject()->GetComponent<LayoutElement>()->setIgnoreLayout(true);
    RectTransform* b = Child(p, "b", 10, 40);
    Frame();
    // Only a and b are counted, so b follows directly below a at 40.
    EXPECT_EQ(g->rectChildren().size(), 2u);
    ExpectRect(FromTopLeft(b), {0, 40, 300, 40});
    (void)a;
    // Showing the hidden child relays out on the next frame.
    hidden->gameObject()->SetActive(true);
    Frame();
    // The shown child takes 40 of height and moves b to 80; the ignored one still takes none, or b
    // would be at 120.
    ExpectRect(FromTopLeft(b), {0, 80, 300, 40});
}

TEST_F(LayoutFixture, ContentSizeFitterGrowsTheContentToItsChildren) {
    // The panel starts only 10 high, so the final height must come from the fitter, which takes it
    // from the group on the same object: five rows of 60 and four gaps of 10 make 340.
    GameObject* p = Panel(300, 10);
    auto* g = p->AddComponent<VerticalLayoutGroup>();
    g->childForceExpandHeight = false;
    g->setSpacing(10);
    auto* fit = p->AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 5; ++i) Child(p, "row" + std::to_string(i), 10, 60);
    Frame();
    EXPECT_FLOAT_EQ(p->rectTransform()->rect().height, 5 * 60 + 4 * 10);
}

TEST_F(LayoutFixture, GridFillsRowsFromTheUpperLeft) {
    GameObject* p = Panel(250, 300);
    auto* g = p->AddComponent<GridLayoutGroup>();
    // The cells have no LayoutElement; their size comes from the grid alone. Two columns take 210
    // of the 250, and a third would need 320.
    g->cellSize = {100, 50};
    g->spacing = {10, 5};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) {
        GameObject* c = GameObject::CreateUI("c" + std::to_string(i), p->transform());
        cells.push_back(c->rectTransform());
    }
    Frame();
    // 250 wide holds two 100-wide cells with 10 between.
    ExpectRect(FromTopLeft(cells[0]), {0, 0, 100, 50});
    ExpectRect(FromTopLeft(cells[1]), {110, 0, 100, 50});
    ExpectRect(FromTopLeft(cells[2]), {0, 55, 100, 50});
    // The fifth cell opens the third row, two steps of 50 + 5 down.
    ExpectRect(FromTopLeft(cells[4]), {0, 110, 100, 50});
    EXPECT_FLOAT_EQ(g->preferredHeight(), 3 * 50 + 2 * 5);

    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 1;
    // The constraint fields are assigned directly, not through setters, so the group must be told
    // that its layout is out of date.
    g->SetDirty();
    Frame();
    // In a single column the fourth cell is three steps of 55 down.
    ExpectRect(FromTopLeft(cells[3]), {0, 165, 100, 50});
}

TEST_F(LayoutFixture, NestedGroupsReportTheirSizesUpward) {
    GameObject* outer = Panel(500, 400);
    auto* og = outer->AddComponent<VerticalLayoutGroup>();
    og->childForceExpandHeight = false;
    GameObject* row = GameObject::CreateUI("Row", outer->transform());
    auto* rg = row->AddComponent<HorizontalLayoutGroup>();
    rg->childForceExpandWidth = false;
    rg->childForceExpandHeight = false;  // else the row asks for the outer group's surplus
    // The row has no preferred height of its own. It reports its tallest child plus top and bottom
    // padding, 7 + 70 + 3 = 80, and the outer group gives it that height.
    rg->setPadding({0, 0, 7, 3});
    Child(row, "x", 30, 70);
    Child(row, "y", 30, 20);
    Frame();
    EXPECT_FLOAT_EQ(row->rectTransform()->rect().height, 80);
}

TEST_F(LayoutFixture, LayoutIsRebuiltOncePerFrameOnlyWhenDirty) {
    GameObject* p = Panel(300, 300);
    auto* g = p->AddComponent<VerticalLayoutGroup>();
    g->childForceExpandHeight = false;
    RectTransform* a = Child(p, "a", 10, 40);
    Frame();
    // Someone moves the child by hand: no layout runs while nothing is dirty.
    a->setAnchoredPosition({5, -100});
    Frame();
    EXPECT_FLOAT_EQ(a->anchoredPosition().y, -100);
    // The setter only marks the layout as pending; the work waits for the next frame. That rebuild
    // also puts the child back at the top, undoing the move by hand.
    a->GetComponent<LayoutElement>()->setPreferredHeight(41);
    EXPECT_TRUE(LayoutRebuilder::HasPending());
    Frame();
    EXPECT_FALSE(LayoutRebuilder::HasPending());
    ExpectRect(FromTopLeft(a), {0, 0, 300, 41});
    // Resizing the group itself is noticed too.
    p->rectTransform()->setSizeDelta({200, 300});
    Frame();
    ExpectRect(FromTopLeft(a), {0, 0, 200, 41});
}

}  // namespace
}  // namespace uitest
