#pragma once
// A switch whose tooltip follows its state: the button add-ons on the same object show the
// on-key's text while the toggle is on and the off-key's text while it is off.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace tovrik {

class AwesomeToggle;
class ButtonAddons;

class LocalizedOnOffTooltip : public engine::Component {
public:
    // Tooltip keys, set by the scene before the component wakes.
    std::string translationPathWhenOn;
    std::string translationPathWhenOff;

    AwesomeToggle* toggle() const { return toggle_.get(); }
    ButtonAddons* buttonAddons() const { return buttonAddons_.get(); }

    void OnToggleState(bool isOn);

    void Awake() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    engine::Ref<AwesomeToggle> toggle_;
    engine::Ref<ButtonAddons> buttonAddons_;
    engine::Event<bool>::Id listener_{};
};

}  // namespace tovrik
