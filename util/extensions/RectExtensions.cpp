/*
 * Maps rectangles between two transforms' local spaces by way of world space.
 */
#include "util/extensions/RectExtensions.h"

namespace tovrik::RectExtensions {

engine::Matrix4x4 TransformTo(const engine::Transform* from, const engine::Transform* to) {
    return to->worldToLocalMatrix() * from->localToWorldMatrix();
}

engine::Rect RectRelativeTo(const engine::RectTransform* transform, const engine::Transform* to) {
    const engine::Matrix4x4 m = TransformTo(transform, to);
    const engine::Rect r = transform->rect();
    // Only two opposite corners are mapped; the result is the span between them, whatever the
    // other two corners do.
    const engine::Vector3 p1 = m.MultiplyPoint({r.xMin(), r.yMin(), 0});
    const engine::Vector3 p2 = m.MultiplyPoint({r.xMax(), r.yMax(), 0});
    return engine::Rect::MinMaxRect(p1.x, p1.y, p2.x, p2.y);
}

}  // namespace tovrik::RectExtensions
