/*
 * Declares the components that size and place UI children: a shared base group, row, column and
 * grid variants, and a fitter that resizes its own rectangle. A group works in two directions: it
 * reports min, preferred and flexible totals to whatever encloses it, and it sets the rectangles
 * of its own children. The rebuilder drives both, calling the CalculateLayoutInput methods before
 * the SetLayout methods, the horizontal axis first. Per-axis values use index 0 for horizontal and
 * 1 for vertical throughout. The setters call SetDirty(), while plain public fields can change
 * without it.
 */
#pragma once
// Layout groups arrange their active children (those not ignoring layout) inside the
// group's rectangle minus its padding.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

// The field order matters for brace initialisation: {8, 8, 4, 2} means left, right, top, bottom,
// giving horizontal() 16 and vertical() 6.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// Numbered row by row, so value % 3 is the column and value / 3 the row: MiddleRight is 5, giving
// column 2 and row 1. Keep this order if values are added or moved.
enum class TextAnchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8
};

// Being both an element and a controller is what lets groups nest: an outer group reads this one's
// totals like those of any other child, then this one divides up the size it was given.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
public:
    RectOffset padding() const { return padding_; }
    void setPadding(RectOffset p) { padding_ = p; SetDirty(); }
    TextAnchor childAlignment() const { return childAlignment_; }
    void setChildAlignment(TextAnchor a) { childAlignment_ = a; SetDirty(); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }

    RectTransform* rectTransform() const;
    // The pointers are non-owning and the reference is to the live list, so don't hold on to
    // either across changes to the children.
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
    void SetDirty();

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

    // Size seen at the last layout; the rebuilder compares it to spot resizes.
    Vector2 lastLaidOutSize;

protected:
    bool IsStepped() const override { return false; }
    // The axis indexes a two-entry array unchecked, so it must be 0 or 1.
    float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Puts the child at `pos` from the group's left (axis 0) or top (axis 1) edge.
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos);

    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    std::vector<RectTransform*> rectChildren_;

private:
    // Flexible totals start at 0, not at the interface's -1. A negative value is skipped in size
    // lookups, so a group counts as an element with no flexibility rather than one without an
    // opinion.
    float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void setSpacing(float s) { spacing_ = s; SetDirty(); }
    // These flags are plain fields: assigning one doesn't call SetDirty(), unlike setSpacing(), so
    // call it yourself when a change must trigger a layout.
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool reverseArrangement = false;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);
    // Results come back through the three reference parameters; the child itself is passed only to
    // be measured.
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                       float& flexible) const;
    float spacing_ = 0;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class GridLayoutGroup : public LayoutGroup {
public:
    // The low bit is the right-hand side and the next bit the lower side: LowerRight is 3, so 3 %
    // 2 = 1 (right) and 3 / 2 = 1 (lower).
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class StartAxis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    StartAxis startAxis = StartAxis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    // The grid does nothing in the horizontal control step. Its placement is left to
    // SetLayoutVertical(), which the rebuilder calls after the inputs of both axes have been
    // computed.
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override;
};

// Sizes its own rectangle to its layout's min or preferred size.
class ContentSizeFitter : public Component, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // As a self controller this runs before any layout group on the same object, so that group
    // arranges its children inside the already fitted rectangle.
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    void OnEnable() override;

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace engine
