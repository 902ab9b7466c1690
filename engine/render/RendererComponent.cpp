/*
 * Keeps the list of enabled renderers and maps world points to screen pixels. OnEnable appends a
 * renderer, OnDisable and the destructor take it out, and each steps a version counter that lets a
 * reader notice the change. A projection copies the camera's values when it is built, so it does
 * not follow a camera that moves afterwards.
 */
#include "engine/render/RendererComponent.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {
std::vector<RendererComponent*>& Listed() {
    static std::vector<RendererComponent*> list;
    return list;
}
uint64_t g_listVersion = 0;
}  // namespace

ScreenProjection::ScreenProjection(const Camera* cam) : camera(cam) {
    if (!cam) return;
    const Transform* t = cam->transform();
    toCamera_ = t->rotation().inverse();
    origin_ = t->position();
    halfHeight_ = cam->orthographicSize;
    halfWidth_ = cam->orthographicSize * cam->aspect();
    pixels_ = cam->pixelRect();
}

Vector3 ScreenProjection::Point(const Vector3& world) const {
    if (!camera) return world;
    const Vector3 local = toCamera_ * (world - origin_);
    // A zero extent puts the point in the middle of the viewport instead of dividing by zero. With
    // halfWidth_ 8, a local x of 4 gives 4 / 8 * 0.5 + 0.5 = 0.75 of the width.
    const float x = halfWidth_ != 0 ? local.x / halfWidth_ * 0.5f + 0.5f : 0.5f;
    const float y = halfHeight_ != 0 ? local.y / halfHeight_ * 0.5f + 0.5f : 0.5f;
    return {pixels_.x + x * pixels_.width, pixels_.y + y * pixels_.height, local.z};
}

Vector2 ScreenProjection::operator()(const Vector3& world) const {
    return camera ? Vector2(Point(world)) : Vector2(world.x, world.y);
}

uint64_t RendererComponent::ListVersion() { return g_listVersion; }

const std::vector<RendererComponent*>& RendererComponent::All() { return Listed(); }

RendererComponent::~RendererComponent() {
    ++g_listVersion;
    Unlist();
}

void RendererComponent::OnEnable() {
    if (!listed_) {
        listIndex_ = Listed().size();
        Listed().push_back(this);
    }
    ++g_listVersion;
    listed_ = true;
}

void RendererComponent::OnDisable() {
    Unlist();
    ++g_listVersion;
}

// The last renderer takes the leaving one's place: many renderers leaving at once (a scene
// of thousands unloaded) cost time in proportion to their number.
void RendererComponent::Unlist() {
    if (!listed_) return;
    auto& l = Listed();
    RendererComponent* last = l.back();
    // If this renderer is itself the last, both writes hit its own slot and pop_back removes it.
    l[listIndex_] = last;
    last->listIndex_ = listIndex_;
    l.pop_back();
    listed_ = false;
}

}  // namespace engine
