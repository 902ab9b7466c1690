#pragma once
// Screen points against user-interface rectangles. A null camera means screen-space overlay,
// where world units are screen pixels.
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class Camera;

class RectTransformUtility {
public:
    // Where the ray through the screen point meets the rectangle's plane, in world space.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector3& worldPoint);
    // The same point in the rectangle's local space.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* cam = nullptr,
                                             Vector4 padding = {});
    static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 worldPoint);
    // Bounding box of the rectangle on the screen, in pixels.
    static Rect ScreenRect(const RectTransform* rect, const Camera* cam);
    // Bounds of `child` in the local space of `relativeTo`.
    static Rect CalculateRelativeRect(const RectTransform* relativeTo, const RectTransform* child);
};

}  // namespace engine
