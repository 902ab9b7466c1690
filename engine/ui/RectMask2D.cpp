/*
 * Answers two questions for both mask types: may a screen point hit what lies below, and which
 * screen rectangle clips it. Both go to RectTransformUtility with the owner's rectangle, and only
 * RectMask2D adds padding.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

bool RectMask2D::IsRaycastLocationValid(Vector2 sp, const Camera* cam) const {
    // A disabled mask refuses nothing, so hits pass as if it were absent.
    if (!isActiveAndEnabled()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(gameObject()->rectTransform(), sp, cam, padding);
}

Rect RectMask2D::ClipScreenRect(const Camera* cam) const {
    Rect r = RectTransformUtility::ScreenRect(gameObject()->rectTransform(), cam);
    // Padding is in local units; scale it by the rectangle's on-screen size.
    Rect local = gameObject()->rectTransform()->rect();
    // A local width of 200 shown 400 pixels wide gives sx = 2, so padding.x of 10 trims 20 pixels.
    // A zero size uses 1 to avoid dividing by it.
    float sx = local.width != 0 ? r.width / local.width : 1, sy = local.height != 0 ? r.height / local.height : 1;
    return Rect::MinMaxRect(r.xMin() + padding.x * sx, r.yMin() + padding.y * sy, r.xMax() - padding.z * sx,
                            r.yMax() - padding.w * sy);
}

bool Mask::IsRaycastLocationValid(Vector2 sp, const Camera* cam) const {
    if (!isActiveAndEnabled()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(gameObject()->rectTransform(), sp, cam);
}

Rect Mask::ClipScreenRect(const Camera* cam) const {
    return RectTransformUtility::ScreenRect(gameObject()->rectTransform(), cam);
}

}  // namespace engine
