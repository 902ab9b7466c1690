#pragma once
// Components that can refuse a raycast hit on the graphics below them.
#include "engine/core/Math.h"

namespace engine {

class Camera;

struct ICanvasRaycastFilter {
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;
};

// Components that clip the graphics below them to a rectangle (masks).
struct IClipper {
    virtual ~IClipper() = default;
    // The clip rectangle on the screen, in pixels.
    virtual Rect ClipScreenRect(const Camera* eventCamera) const = 0;
};

}  // namespace engine
