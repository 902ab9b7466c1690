/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen.
 * Cameras enter the list in OnEnable and leave it in OnDisable or on destruction; allCameras sorts
 * a copy of it for drawing. The conversions share one model: half the view's height is
 * orthographicSize, and its width follows from the aspect of the pixel viewport.
 */
#include "engine/render/Camera.h"

#include "engine/render/RendererComponent.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> list;
    return list;
}
int g_nextSerial = 1;

void Unlist(Camera* c) {
    auto& l = Enabled();
    l.erase(std::remove(l.begin(), l.end(), c), l.end());
}
}  // namespace

Camera::~Camera() { Unlist(this); }

// The serial is given on first enabling and kept afterwards, so switching a camera off and on
// doesn't change its place among cameras of equal depth. The search keeps a camera from being
// listed twice.
void Camera::OnEnable() {
    if (serial_ == 0) serial_ = g_nextSerial++;
    auto& l = Enabled();
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void Camera::OnDisable() { Unlist(this); }

Rect Camera::pixelRect() const {
    float w = float(Screen::width()), h = float(Screen::height());
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

// A viewport without height gives 1 instead of a division by zero.
float Camera::aspect() const {
    Rect p = pixelRect();
    return p.height > 0 ? p.width / p.height : 1.0f;
}

// Viewport 0 to 1 becomes -1 to 1 around the centre. With orthographicSize 5 and aspect 2, x = 1
// lies 10 units to the camera's right.
Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    Vector3 local{(v.x * 2 - 1) * halfW, (v.y * 2 - 1) * halfH, v.z};
    Transform* t = transform();
    return t->position() + t->rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Transform* t = transform();
    Vector3 local = t->rotation().inverse() * (world - t->position());
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    // A view without extent maps to the centre, 0.5, instead of dividing by zero.
    return {halfW != 0 ? local.x / halfW * 0.5f + 0.5f : 0.5f, halfH != 0 ? local.y / halfH * 0.5f + 0.5f : 0.5f,
            local.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    Rect p = pixelRect();
    Vector3 v{p.width != 0 ? (s.x - p.x) / p.width : 0, p.height != 0 ? (s.y - p.y) / p.height : 0, s.z};
    return ViewportToWorldPoint(v);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ScreenProjection(this).Point(world); }

Rect Camera::WorldViewRect() const {
    Vector3 c = transform()->position();
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    return {c.x - halfW, c.y - halfH, halfW * 2, halfH * 2};
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Enabled())
        if (c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->serial_ < b->serial_;
    });
    return out;
}

// As the list is sorted, the tagged camera with the lowest depth wins.
Camera* Camera::main() {
    for (Camera* c : allCameras())
        if (c->gameObject()->tag == "MainCamera") return c;
    return nullptr;
}

// The slot is assigned by Renderer::BuildDrawList each frame, before it asks for this key.
DrawKey Camera::BaseDrawKey() const {
    DrawKey k;
    k.queue = DrawQueue::Cameras;
    k.order = depth;
    k.group = slot_;
    return k;
}

}  // namespace engine
