/*
 * Keeps a list of toggles and enforces that one is on at a time. A toggle registers first and
 * calls NotifyToggleOn once its own state is on; the group then turns off the rest through
 * setIsOn, which leads back into AnyTogglesOn and allowSwitchOff.
 */
#include "framework/widgets/AwesomeToggleGroup.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace tovrik {

namespace {
std::string NameOf(const IToggle* t) {
    if (!t) return "null";
    if (auto* o = dynamic_cast<const engine::Object*>(t)) return o->name();
    return "<toggle>";
}
}  // namespace

void AwesomeToggleGroup::RegisterToggle(IToggle* toggle) {
    // Null and repeated toggles are ignored, so each toggle is listed once.
    if (toggle && std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}

void AwesomeToggleGroup::UnregisterToggle(IToggle* toggle) { std::erase(toggles_, toggle); }

void AwesomeToggleGroup::NotifyToggleOn(IToggle* toggle) {
    if (!toggle || std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end())
        throw std::invalid_argument("IToggle " + NameOf(toggle) + " is not part of ToggleGroup " + name());
    // A copy: turning a toggle off may make it leave or join groups.
    std::vector<IToggle*> others = toggles_;
    // Membership is checked again for each toggle, as an earlier setIsOn can run callbacks that
    // remove a later one from the group.
    for (IToggle* t : others)
        if (t != toggle && std::find(toggles_.begin(), toggles_.end(), t) != toggles_.end()) t->setIsOn(false);
}

bool AwesomeToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](IToggle* t) { return t->isOn(); });
}

std::vector<IToggle*> AwesomeToggleGroup::ActiveToggles() const {
    std::vector<IToggle*> on;
    for (IToggle* t : toggles_)
        if (t->isOn()) on.push_back(t);
    return on;
}

void AwesomeToggleGroup::SetAllTogglesOff() {
    bool old = allowSwitchOff_;
    // Without this the last toggle on would find no other on and switch itself back. The previous
    // setting returns after the loop.
    allowSwitchOff_ = true;
    std::vector<IToggle*> all = toggles_;
    for (IToggle* t : all) t->setIsOn(false);
    allowSwitchOff_ = old;
}

}  // namespace tovrik
