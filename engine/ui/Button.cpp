#include "engine/ui/Button.h"

namespace engine {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) {
    Press();
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // Show the press, then fade back to the state the control is in.
    DoStateTransition(SelectionState::Pressed, false);
    float fade = colors().fadeDuration;
    Invoke("__submitFade", fade, [this] { EvaluateAndTransition(false); });
}

}  // namespace engine
