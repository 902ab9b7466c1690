#pragma once
// An exclusive group of toggles: turning one on turns the others off; unless switch-off is
// allowed, the last one on cannot be turned off.
#include <vector>

#include "engine/core/Component.h"
#include "framework/widgets/IToggle.h"

namespace tovrik {

class AwesomeToggleGroup : public engine::Component {
public:
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void setAllowSwitchOff(bool v) { allowSwitchOff_ = v; }

    void RegisterToggle(IToggle* toggle);
    void UnregisterToggle(IToggle* toggle);
    // Throws std::invalid_argument for a toggle that is not registered (or none).
    void NotifyToggleOn(IToggle* toggle);
    bool AnyTogglesOn() const;
    // The registered toggles that are on, in registration order.
    std::vector<IToggle*> ActiveToggles() const;
    void SetAllTogglesOff();

    const std::vector<IToggle*>& Toggles() const { return toggles_; }

protected:
    bool IsStepped() const override { return false; }

private:
    bool allowSwitchOff_ = false;
    std::vector<IToggle*> toggles_;
};

}  // namespace tovrik
