/*
 * Changes one axis of an anchored position by reading the whole vector, replacing one component
 * and writing it back, so the other axis survives.
 */
#pragma once
#include "engine/core/Transform.h"

namespace tovrik::RectTransformExtensions {

inline void SetAnchoredPositionX(engine::RectTransform* rt, float value) {
    engine::Vector2 p = rt->anchoredPosition();
    p.x = value;
    rt->setAnchoredPosition(p);
}
inline void SetAnchoredPositionY(engine::RectTransform* rt, float value) {
    engine::Vector2 p = rt->anchoredPosition();
    p.y = value;
    rt->setAnchoredPosition(p);
}

}  // namespace tovrik::RectTransformExtensions
