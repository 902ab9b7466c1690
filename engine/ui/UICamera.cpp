#include "engine/ui/UICamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

// Orthographic mapping done here from the camera's settings, so the user interface and the
// camera agree on one convention: the camera looks along its +z, its position is the centre
// of its viewport, and the viewport is 2 × orthographicSize world units high.
namespace engine::uicamera {

float Depth(const Camera* camera) { return camera ? camera->depth : 0.0f; }

bool IsActive(const Camera* camera) { return camera && camera->isActiveAndEnabled(); }

Rect PixelRect(const Camera* camera) {
    float w = float(Screen::width()), h = float(Screen::height());
    if (!camera) return {0, 0, w, h};
    Rect r = camera->rect;
    return {r.x * w, r.y * h, r.width * w, r.height * h};
}

namespace {
float WorldPerPixel(const Camera* camera) {
    Rect pr = PixelRect(camera);
    return pr.height > 0 ? 2.0f * camera->orthographicSize / pr.height : 1.0f;
}
}  // namespace

Vector3 ScreenToWorldPoint(const Camera* camera, Vector3 screen) {
    if (!camera) return screen;
    Rect pr = PixelRect(camera);
    float k = WorldPerPixel(camera);
    Transform* t = camera->transform();
    Quaternion q = t ? t->rotation() : Quaternion{};
    Vector3 origin = t ? t->position() : Vector3{};
    Vector3 local{(screen.x - pr.center().x) * k, (screen.y - pr.center().y) * k, screen.z};
    return origin + q * local;
}

Vector3 WorldToScreenPoint(const Camera* camera, Vector3 world) {
    if (!camera) return world;
    Rect pr = PixelRect(camera);
    float k = WorldPerPixel(camera);
    Transform* t = camera->transform();
    Quaternion q = t ? t->rotation() : Quaternion{};
    Vector3 origin = t ? t->position() : Vector3{};
    Vector3 local = q.inverse() * (world - origin);
    return {local.x / k + pr.center().x, local.y / k + pr.center().y, local.z};
}

}  // namespace engine::uicamera
