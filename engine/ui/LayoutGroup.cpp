/*
 * Arranges child rectangles in rows, columns or grids, and fits a rectangle to its own content.
 * The work runs in a fixed order: horizontal input, horizontal placement, vertical input, vertical
 * placement. The horizontal input step also collects rectChildren_, which the later steps reuse,
 * so it must come first. Input steps store minimum, preferred and flexible totals per axis (0 is
 * x, 1 is y), and placement steps divide the actual size by them.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

namespace {
float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

RectTransform* LayoutGroup::rectTransform() const { return gameObject() ? gameObject()->rectTransform() : nullptr; }

void LayoutGroup::SetDirty() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Rebuilt on each pass, so the raw pointers reflect the current children. Inactive children,
    // those without a rectangle and those that ignore layout take no space.
    rectChildren_.clear();
    for (const auto& child : gameObject()->children()) {
        if (!child->activeInHierarchy()) continue;
        RectTransform* rt = child->rectTransform();
        if (!rt || LayoutUtility::IgnoresLayout(rt)) continue;
        rectChildren_.push_back(rt);
    }
}

// Reads the alignment as a 3x3 table, row by row, and returns 0, 0.5 or 1. Value 5 gives 1 on x (5
// % 3 = 2) and 0.5 on y (5 / 3 = 1).
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment_);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Finds where the content starts, measured from the left or top edge. With a width of 300,
// paddings of 10 and 20 and content of 150, the surplus is 120; centred, the start is 10 + 60 =
// 70. A negative surplus moves centred content out over both edges.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding_.horizontal() : padding_.vertical());
    float available = Axis(rectTransform()->rect().size(), axis);
    float surplus = available - required;
    return (axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

// Positions are insets from the left or top edge, so y grows downwards here.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    if (!child) return;
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    if (!child) return;
    // Without a given size the child keeps its current sizeDelta and is only moved.
    SetChildAlongAxis(child, axis, pos, Axis(child->sizeDelta(), axis));
}

// Horizontal and vertical groups

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
    // A child whose size is not controlled counts with its present size as both minimum and
    // preferred.
    if (!controlSize) {
        min = Axis(child->sizeDelta(), axis);
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Forced expansion gives each child at least one share of the spare space. For an uncontrolled
    // child this enlarges its cell, not the child itself.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

// Computes the group's totals on one axis. Along the stacking direction the children's sizes add
// up; across it the largest child decides.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = axis == 0 ? padding_.horizontal() : padding_.vertical();
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when the axis runs across the stacking direction: y for a horizontal group, x for a
    // vertical one.
    bool alongOtherAxis = isVertical ^ (axis == 1);
    for (RectTransform* child : rectChildren_) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    if (!alongOtherAxis && !rectChildren_.empty()) {
        // The loop adds a spacing after each child, so the last one is taken off. Minimums of 50
        // and 30 with spacing 10 and padding 20 give 20 + 60 + 40 - 10 = 110.
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    // Keeps the preferred total from falling below the minimum, which the interpolation during
    // placement relies on.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Places the children on one axis, using the totals that CalcAlongAxis stored for it. Those must
// be current, or the shares will not add up to the group's size.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    float size = Axis(rectTransform()->rect().size(), axis);
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignment = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical ^ (axis == 1);
    float combinedPadding = axis == 0 ? padding_.horizontal() : padding_.vertical();
    // Reverses a copy, so rectChildren_ keeps the child order for the other steps.
    std::vector<RectTransform*> children = rectChildren_;
    if (reverseArrangement) std::reverse(children.begin(), children.end());

    if (alongOtherAxis) {
        float innerSize = size - combinedPadding;
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            // Across the stacking direction each child is fitted on its own. With an inner size of
            // 80, a minimum of 20 and a preferred size of 50, a rigid child gets 50 and a flexible
            // one 80.
            float required = Mathf::Clamp(innerSize, min, flexible > 0 ? size : preferred);
            float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                float offsetInCell = (required - Axis(child->sizeDelta(), axis)) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }

    float pos = axis == 0 ? padding_.left : padding_.top;
    float itemFlexibleMultiplier = 0;
    float surplus = size - GetTotalPreferredSize(axis);
    if (surplus > 0) {
        // With nothing flexible, the spare space shifts the whole row by the alignment.
        // GetStartOffset adds the padding itself, so it is taken out of the total first. Otherwise
        // a surplus of 100 over a flexible total of 2 gives 50 per share.
        if (GetTotalFlexibleSize(axis) == 0) pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - combinedPadding);
        else if (GetTotalFlexibleSize(axis) > 0) itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    float minMaxLerp = 0;
    // Between the minimum and preferred totals all children grow by the same fraction. With totals
    // of 100 and 200 and a size of 150 the fraction is 0.5, so a child of 40 to 80 gets 60. Below
    // the minimum it stays 0 and the children overflow. Equal totals skip the division by zero.
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = Mathf::LerpUnclamped(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            // The child keeps its size and is aligned within its cell.
            float offsetInCell = (childSize - Axis(child->sizeDelta(), axis)) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        pos += childSize + spacing_;
    }
}

// The base call must come first, because it collects the children that CalcAlongAxis measures.
void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    // As in the horizontal group, collecting precedes measuring. Here x is the cross axis, so the
    // widest child sets the width.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// Grid

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int n = static_cast<int>(rectChildren_.size());
    int minColumns = 0, preferredColumns = 0;
    // At least 1, so a constraint count of zero or less cannot cause a division by zero.
    int count = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = count;
    } else if (constraint == Constraint::FixedRowCount) {
        // Rounds up to whole columns: 7 children in 3 rows need 3. The small subtraction keeps a
        // quotient a hair above a whole number from adding a column.
        minColumns = preferredColumns = static_cast<int>(std::ceil(n / float(count) - 0.001f));
    } else {
        minColumns = 1;
        // Aims for a roughly square grid: 10 children prefer 4 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(float(n))));
    }
    float h = padding_.horizontal();
    // One spacing is taken off because n columns have n - 1 gaps. The grid reports -1 as its
    // flexible size.
    SetLayoutInputForAxis(h + (cellSize.x + spacing.x) * minColumns - spacing.x,
                          h + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int n = static_cast<int>(rectChildren_.size());
    int count = std::max(1, constraintCount);
    int minRows = 0;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = static_cast<int>(std::ceil(n / float(count) - 0.001f));
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = count;
    } else {
        // Reads the actual width, so the horizontal placement must already have run. Adding one
        // spacing makes up for the missing last gap: a width of 320 with cells of 100 and spacing
        // 10 holds 330 / 110 = 3 columns. The 0.001 keeps an exact fit from rounding down.
        float width = rectTransform()->rect().width;
        int cellCountX = std::max(1, static_cast<int>(std::floor((width - padding_.horizontal() + spacing.x + 0.001f) /
                                                                 (cellSize.x + spacing.x))));
        minRows = static_cast<int>(std::ceil(n / float(cellCountX)));
    }
    float minSpace = padding_.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

// Sets both axes of each child in this one step, since the cell counts depend on the final width
// and height together.
void GridLayoutGroup::SetLayoutVertical() {
    int n = static_cast<int>(rectChildren_.size());
    // Beyond saving work, this keeps n at 1 or more, as the upper bounds of the clamps below
    // require.
    if (n == 0) return;
    Vector2 size = rectTransform()->rect().size();
    int cellCountX = 1, cellCountY = 1;
    int count = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        cellCountX = count;
        cellCountY = static_cast<int>(std::ceil(n / float(cellCountX) - 0.001f));
    } else if (constraint == Constraint::FixedRowCount) {
        cellCountY = count;
        cellCountX = static_cast<int>(std::ceil(n / float(cellCountY) - 0.001f));
    } else {
        // Cells that take up no space would divide by zero, so their number per line is treated as
        // unlimited.
        cellCountX = cellSize.x + spacing.x <= 0
                         ? INT_MAX
                         : std::max(1, static_cast<int>(std::floor((size.x - padding_.horizontal() + spacing.x + 0.001f) /
                                                                   (cellSize.x + spacing.x))));
        cellCountY = cellSize.y + spacing.y <= 0
                         ? INT_MAX
                         : std::max(1, static_cast<int>(std::floor((size.y - padding_.vertical() + spacing.y + 0.001f) /
                                                                   (cellSize.y + spacing.y))));
    }
    // The corner's value splits into a right bit (% 2) and a bottom bit (/ 2), so 3 is the bottom
    // right.
    int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (startAxis == StartAxis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // The cells really used, which may be fewer than would fit. With 7 children and 4 columns,
        // at most 2 rows count. Alignment and mirroring work on this used block, not on the whole
        // area.
        actualX = std::clamp(cellCountX, 1, n);
        actualY = std::clamp(cellCountY, 1, static_cast<int>(std::ceil(n / float(cellsPerMainAxis))));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, n);
        actualX = std::clamp(cellCountX, 1, static_cast<int>(std::ceil(n / float(cellsPerMainAxis))));
    }
    Vector2 required{actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y};
    Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < n; ++i) {
        int px, py;
        if (startAxis == StartAxis::Horizontal) {
            // Fills one line along the start axis before moving to the next: with 4 per line,
            // child 5 lands in column 1 of row 1.
            px = i % cellsPerMainAxis;
            py = i / cellsPerMainAxis;
        } else {
            px = i / cellsPerMainAxis;
            py = i % cellsPerMainAxis;
        }
        // Mirrors the index when starting from the right or bottom: with 4 columns, column 0
        // becomes 3.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChildAlongAxis(rectChildren_[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
        SetChildAlongAxis(rectChildren_[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
    }
}

// Content size fitter

void ContentSizeFitter::OnEnable() {
    if (gameObject()) LayoutRebuilder::MarkLayoutForRebuild(gameObject()->rectTransform());
}

// Sizes the object to its own content. It reads the sizes reported for this same rectangle, so
// they must be calculated before this runs.
void ContentSizeFitter::SetLayoutHorizontal() {
    RectTransform* rt = gameObject()->rectTransform();
    if (!rt || horizontalFit == FitMode::Unconstrained) return;
    float s = horizontalFit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, 0) : LayoutUtility::GetPreferredSize(rt, 0);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, s);
}

// Runs after the horizontal step, so content whose height depends on its width is measured at the
// new width.
void ContentSizeFitter::SetLayoutVertical() {
    RectTransform* rt = gameObject()->rectTransform();
    if (!rt || verticalFit == FitMode::Unconstrained) return;
    float s = verticalFit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, 1) : LayoutUtility::GetPreferredSize(rt, 1);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, s);
}

}  // namespace engine
