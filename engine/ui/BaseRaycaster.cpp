/*
 * Keeps one process-wide list of enabled raycasters, which they join in OnEnable and leave in
 * OnDisable.
 */
#include "engine/ui/BaseRaycaster.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Ref<BaseRaycaster>>& Registry() {
    static std::vector<Ref<BaseRaycaster>> list;
    return list;
}
}  // namespace

// Drops entries whose raycaster is gone before returning. The result is the live list, not a copy,
// so enabling or disabling a raycaster while looping over it invalidates the iteration.
const std::vector<Ref<BaseRaycaster>>& BaseRaycaster::All() {
    auto& list = Registry();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<BaseRaycaster>& r) { return !r; }), list.end());
    return list;
}

void BaseRaycaster::OnEnable() {
    auto& list = Registry();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
}

void BaseRaycaster::OnDisable() {
    auto& list = Registry();
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<BaseRaycaster>& r) { return !r || r.get() == this; }),
               list.end());
}

}  // namespace engine
