/*
 * Keeps an on/off state in step with its group, its sprites and its listeners. Clicks and submits
 * go through Toggle to Set, which stores the state, lets the group settle it, and then reports and
 * draws the result. Membership follows the enabled state: enabling registers with the remembered
 * group and disabling leaves it without forgetting it.
 */
#include "framework/widgets/AwesomeToggle.h"

#include "engine/ui/Image.h"

namespace tovrik {

void AwesomeToggle::Set(bool value, bool sendCallback) {
    if (value == isOn_) return;
    // Stored before the group is told, because the group turns the others off through their own
    // Set, and each of those needs AnyTogglesOn to find this one on.
    isOn_ = value;
    if (AwesomeToggleGroup* g = group_.get(); g && isActiveAndEnabled()) {
        if (isOn_) {
            g->NotifyToggleOn(this);
        } else if (!g->AnyTogglesOn() && !g->allowSwitchOff()) {
            // The last toggle on refuses to go off: the state returns to true, so the callback and
            // the sprite below get true, not the value passed in.
            isOn_ = true;
            g->NotifyToggleOn(this);
        }
    }
    if (sendCallback) onValueChanged.Invoke(isOn_);
    ShowUpSprite(isOn_);
}

void AwesomeToggle::ShowUpSprite(bool on) {
    if (engine::Image* img = image()) img->setSprite(on ? UpSpriteForOnState : UpSpriteForOffState);
}

void AwesomeToggle::setGroup(AwesomeToggleGroup* g) {
    // Stored inside, after the old group is known: an "on" toggle joining a new group must
    // still turn the others off.
    SetToggleGroup(g, true);
}

// With setMemberValue false only the registration changes and group_ stays, so OnDisable can pass
// null and OnEnable can still rejoin the same group.
void AwesomeToggle::SetToggleGroup(AwesomeToggleGroup* newGroup, bool setMemberValue) {
    AwesomeToggleGroup* old = group_.get();
    if (old) old->UnregisterToggle(this);
    if (setMemberValue) group_ = newGroup;
    if (newGroup && isActiveAndEnabled()) newGroup->RegisterToggle(this);
    if (newGroup && newGroup != old && isOn_ && isActiveAndEnabled()) newGroup->NotifyToggleOn(this);
}

void AwesomeToggle::OnPointerDown(engine::PointerEventData& e) {
    // The pressed sprite is picked for the present state before the base handles the press; the
    // state itself changes later, on the click.
    if (IsInteractable() && e.button == engine::PointerEventData::InputButton::Left)
        spriteState.pressedSprite = isOn_ ? DownSpriteForOnState : DownSpriteForOffState;
    Selectable::OnPointerDown(e);
}

void AwesomeToggle::Toggle() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    Set(!isOn_, true);
}

void AwesomeToggle::OnPointerClick(engine::PointerEventData& e) {
    if (e.button != engine::PointerEventData::InputButton::Left) return;
    Toggle();
}

void AwesomeToggle::OnSubmit(engine::BaseEventData&) { Toggle(); }

void AwesomeToggle::OnEnable() {
    Selectable::OnEnable();
    SetToggleGroup(group_.get(), false);
    // A zero id means no listener, so enabling twice does not add a second one.
    if (!spriteListener_) spriteListener_ = onValueChanged.Add([this](bool on) { ShowUpSprite(on); });
}

void AwesomeToggle::OnDisable() {
    SetToggleGroup(nullptr, false);
    if (spriteListener_) onValueChanged.Remove(spriteListener_);
    spriteListener_ = 0;
    Selectable::OnDisable();
}

void AwesomeToggle::OnDestroy() {
    // A group that outlives the toggle must not keep it.
    if (AwesomeToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

}  // namespace tovrik
