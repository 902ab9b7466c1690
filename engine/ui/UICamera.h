#pragma once
// The few camera questions the user interface asks, in one place.
#include "engine/core/Math.h"

namespace engine {

class Camera;

namespace uicamera {
float Depth(const Camera* camera);
bool IsActive(const Camera* camera);
// Screen pixels (y up) with z = distance in front of the camera, to world and back.
Vector3 ScreenToWorldPoint(const Camera* camera, Vector3 screen);
Vector3 WorldToScreenPoint(const Camera* camera, Vector3 world);
// The camera's view rectangle on the screen, in pixels.
Rect PixelRect(const Camera* camera);
}  // namespace uicamera

}  // namespace engine
