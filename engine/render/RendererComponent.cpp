#include "engine/render/RendererComponent.h"

#include <algorithm>

#include "engine/render/Camera.h"

namespace engine {
namespace {
std::vector<RendererComponent*>& Listed() {
    static std::vector<RendererComponent*> list;
    return list;
}
uint64_t g_listVersion = 0;
}  // namespace

Vector2 ScreenProjection::operator()(const Vector3& world) const {
    return camera ? Vector2(camera->WorldToScreenPoint(world)) : Vector2(world.x, world.y);
}

uint64_t RendererComponent::ListVersion() { return g_listVersion; }

const std::vector<RendererComponent*>& RendererComponent::All() { return Listed(); }

RendererComponent::~RendererComponent() {
    ++g_listVersion;
    if (listed_) {
        auto& l = Listed();
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
    }
}

void RendererComponent::OnEnable() {
    if (!listed_) Listed().push_back(this);
    ++g_listVersion;
    listed_ = true;
}

void RendererComponent::OnDisable() {
    if (listed_) {
        auto& l = Listed();
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
    }
    listed_ = false;
    ++g_listVersion;
}

}  // namespace engine
