#pragma once
// Rectangles and points between the local spaces of two transforms.
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace tovrik::RectExtensions {

// Maps points of from's local space into to's: to's world-to-local times from's local-to-world.
engine::Matrix4x4 TransformTo(const engine::Transform* from, const engine::Transform* to);

// The element's own rectangle in to's local space, from its (xMin, yMin) and (xMax, yMax)
// corners; under a mirroring transform its width or height comes out negative.
engine::Rect RectRelativeTo(const engine::RectTransform* transform, const engine::Transform* to);

}  // namespace tovrik::RectExtensions
