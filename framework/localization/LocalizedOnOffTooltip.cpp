/*
 * Switches the tooltip key of the button add-ons whenever the toggle on the same object changes.
 * Awake finds both components, subscribes to the toggle and applies its current state, since the
 * subscription alone reports only later changes.
 */
#include "framework/localization/LocalizedOnOffTooltip.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/widgets/AwesomeToggle.h"
#include "framework/widgets/ButtonAddons.h"

namespace tovrik {

void LocalizedOnOffTooltip::Awake() {
    toggle_ = gameObject()->GetComponent<AwesomeToggle>();
    buttonAddons_ = gameObject()->GetComponent<ButtonAddons>();
    AwesomeToggle* t = toggle_.get();
    // Without both components nothing is subscribed and listener_ keeps its empty value, so
    // OnDestroy has nothing to remove.
    if (!t || !buttonAddons_) {
        engine::Log::Error("LocalizedOnOffTooltip on \"" + gameObject()->name() +
                           "\" needs an AwesomeToggle and ButtonAddons on the same object");
        return;
    }
    engine::Ref<LocalizedOnOffTooltip> self(this);
    listener_ = t->onValueChanged.Add([self](bool isOn) {
        if (LocalizedOnOffTooltip* s = self.get()) s->OnToggleState(isOn);
    });
    OnToggleState(t->isOn());
}

void LocalizedOnOffTooltip::OnToggleState(bool isOn) {
    if (ButtonAddons* addons = buttonAddons_.get())
        addons->SetTranslationID(isOn ? translationPathWhenOn : translationPathWhenOff);
}

void LocalizedOnOffTooltip::OnDestroy() {
    // The toggle is fetched again through its Ref, as it may be gone before this component.
    if (AwesomeToggle* t = toggle_.get(); t && listener_) t->onValueChanged.Remove(listener_);
    listener_ = {};
}

}  // namespace tovrik
