#pragma once
// Layout rebuilds: marked rectangles are rebuilt once, in the layout step of the frame.
// Inputs are computed children first, sizes and positions are set parents first, the
// horizontal axis before the vertical one.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class LayoutRebuilder {
public:
    // Marks the layout that `rect` belongs to (its topmost enclosing layout group) dirty.
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Rebuilds at once, now.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // Frame step 7: rebuild every dirty layout. Changes of the tree and of a layout group's
    // own size mark its layout too.
    static void RebuildDirty();
    static bool HasPending();
    static void Clear();

private:
    static void Rebuild(RectTransform* root);
};

enum class Axis2 { Horizontal = 0, Vertical = 1 };

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetMinWidth(const RectTransform* r) { return GetMinSize(r, 0); }
    static float GetPreferredWidth(const RectTransform* r) { return GetPreferredSize(r, 0); }
    static float GetFlexibleWidth(const RectTransform* r) { return GetFlexibleSize(r, 0); }
    static float GetMinHeight(const RectTransform* r) { return GetMinSize(r, 1); }
    static float GetPreferredHeight(const RectTransform* r) { return GetPreferredSize(r, 1); }
    static float GetFlexibleHeight(const RectTransform* r) { return GetFlexibleSize(r, 1); }
    // True when an enabled layout-ignoring component says so.
    static bool IgnoresLayout(const RectTransform* rect);
};

}  // namespace engine
