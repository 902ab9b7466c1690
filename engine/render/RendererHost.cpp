/*
 * Gathers the active renderers below each host, marks them as hosted and sorts them by layer and
 * order. Hosts enter a shared list when constructed and leave it when destroyed; CollectAll walks
 * that list and Collect descends through the active children.
 */
#include "engine/render/RendererHost.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RendererComponent.h"

namespace engine {
namespace {
std::vector<RendererHost*>& Hosts() {
    static std::vector<RendererHost*> hosts;
    return hosts;
}
}  // namespace

RendererHost::RendererHost() { Hosts().push_back(this); }

RendererHost::~RendererHost() {
    auto& hosts = Hosts();
    hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
}

void RendererHost::Collect(GameObject* go, bool root) {
    if (!go->activeSelf()) return;
    for (const auto& c : go->components()) {
        // A nested object that hosts keeps its whole subtree, so the walk turns back before
        // marking anything there. The root is exempt, or its own host component would end the walk
        // at once.
        if (!root)
            if (auto* other = dynamic_cast<RendererHost*>(c.get()); other && other->IsHosting()) return;
    }
    for (const auto& c : go->components())
        if (auto* r = dynamic_cast<RendererComponent*>(c.get()); r && r->isActiveAndEnabled()) {
            r->hosted_ = true;
            hosted_.push_back(r);
        }
    Transform* t = go->transform();
    for (int k = 0; k < t->childCount(); ++k) Collect(t->GetChild(k)->gameObject(), false);
}

void RendererHost::CollectAll() {
    for (RendererHost* host : Hosts()) {
        host->hosted_.clear();
        GameObject* go = host->IsHosting() ? host->HostObject() : nullptr;
        if (!go || !go->activeInHierarchy()) continue;
        host->Collect(go, true);
        // Stable, so equal layer and order keep the walk's order: parents before children,
        // siblings by index.
        std::stable_sort(host->hosted_.begin(), host->hosted_.end(), [](RendererComponent* a, RendererComponent* b) {
            return a->sortingLayer != b->sortingLayer ? a->sortingLayer < b->sortingLayer
                                                      : a->sortingOrder < b->sortingOrder;
        });
    }
}

}  // namespace engine
