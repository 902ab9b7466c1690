/*
 * Answers camera questions for callers that may have no camera. A null camera means drawing
 * straight onto the screen: points pass through unchanged, the view is the whole screen, depth is
 * 0 and IsActive is false.
 */
#include "engine/ui/UICamera.h"

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"

namespace engine::uicamera {

float Depth(const Camera* camera) { return camera ? camera->depth : 0.0f; }

bool IsActive(const Camera* camera) { return camera && camera->isActiveAndEnabled(); }

Rect PixelRect(const Camera* camera) {
    if (!camera) return {0, 0, float(Screen::width()), float(Screen::height())};
    return camera->pixelRect();
}

Vector3 ScreenToWorldPoint(const Camera* camera, Vector3 screen) {
    return camera ? camera->ScreenToWorldPoint(screen) : screen;
}

Vector3 WorldToScreenPoint(const Camera* camera, Vector3 world) {
    return camera ? camera->WorldToScreenPoint(world) : world;
}

}  // namespace engine::uicamera
