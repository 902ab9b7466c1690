/*
 * Keeps an on/off state, shows it by fading a graphic, and lets a group hold its members to one
 * that is on. A toggle is registered with its group while it is enabled, and turning it on makes
 * the group switch the others off through their own setters. Those calls come back into
 * Toggle::Set, so the order of steps there matters.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::setGroup(ToggleGroup* g) {
    SetToggleGroup(g, true);
    PlayEffect(true);
}

void Toggle::SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue) {
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    // OnEnable and OnDisable pass false, so group_ survives being disabled and the toggle can
    // rejoin the same group later.
    if (setMemberValue) group_ = newGroup;
    if (newGroup && isActiveAndEnabled()) newGroup->RegisterToggle(this);
    // Must follow the registration, since NotifyToggleOn rejects a toggle that is not in the list.
    if (newGroup && isOn_ && isActiveAndEnabled()) newGroup->NotifyToggleOn(this);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    SetToggleGroup(group_.get(), false);
    PlayEffect(true);
}

void Toggle::OnDisable() {
    SetToggleGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::Start() { PlayEffect(true); }

void Toggle::Set(bool value, bool sendCallback) {
    if (isOn_ == value) return;
    // Stored before the group is told: the others, while switching off, then find this one on and
    // do not turn themselves back on.
    isOn_ = value;
    ToggleGroup* g = group_.get();
    if (g && isActiveAndEnabled()) {
        // Switching off the last toggle that is on, in a group without allowSwitchOff, puts it
        // back on. The callback below receives this final state, not the requested one.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (sendCallback) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
    Graphic* g = graphic.get();
    if (!g) return;
    g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    setIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

// Group

void ToggleGroup::RegisterToggle(Toggle* t) {
    if (!t) return;
    // Joining twice is harmless, because a toggle already listed is not added again.
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    // Entries whose toggle has been destroyed are swept out at the same time.
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(), [t](const Ref<Toggle>& r) { return !r || r.get() == t; }),
                   toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool sendCallback) {
    if (!t || std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) {
        Log::Error("Toggle " + (t ? t->gameObject()->name() : std::string("null")) + " is not part of ToggleGroup " +
                   (gameObject() ? gameObject()->name() : std::string()));
        return;
    }
    // A callback may add or remove members, which would invalidate iteration over toggles_ itself.
    std::vector<Ref<Toggle>> copy = toggles_;
    for (auto& r : copy) {
        Toggle* other = r.get();
        if (!other || other == t) continue;
        if (sendCallback) other->setIsOn(false);
        else other->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::EnsureValidState() {
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) {
        if (Toggle* first = toggles_.front().get()) {
            first->setIsOn(true);
            NotifyToggleOn(first);
        }
    }
    std::vector<Toggle*> on = ActiveToggles();
    if (on.size() > 1) {
        // The earliest registered toggle that is on wins; with A, B and C registered in that order
        // and B and C on, C is switched off.
        Toggle* first = GetFirstActiveToggle();
        for (Toggle* t : on)
            if (t != first) t->setIsOn(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    for (auto& r : toggles_)
        if (r && r->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (r && r->isOn()) out.push_back(r.get());
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    auto on = ActiveToggles();
    return on.empty() ? nullptr : on.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    // Lifted for the loop, because otherwise the last toggle to go off would switch itself back
    // on.
    allowSwitchOff = true;
    std::vector<Ref<Toggle>> copy = toggles_;
    for (auto& r : copy)
        if (Toggle* t = r.get()) {
            if (sendCallback) t->setIsOn(false);
            else t->SetIsOnWithoutNotify(false);
        }
    allowSwitchOff = old;
}

}  // namespace engine
