/*
 * Lets a text label act as its own link: pointer events set two flags, and ApplyColor picks the
 * label's colour from them. Click and submit both end in OnClick, which hands the label's current
 * text to URLController. Awake has to store the label and its colour first, since the tints start
 * from that colour.
 */
#include "framework/widgets/ButtonTextLink.h"

#include "engine/core/GameObject.h"
#include "engine/ui/TextUGUI.h"
#include "framework/widgets/URLController.h"

namespace tovrik {

void ButtonTextLink::Awake() {
    if (!text) text = gameObject()->GetComponent<engine::TextUGUI>();
    if (engine::TextUGUI* t = text.get()) originalColor = t->color();
}

// Pressed wins over hovered, so a channel of 0.5 goes to 0.6 under the pointer and 0.575 while
// held. Multiplying the stored colour keeps repeated events from adding up.
void ButtonTextLink::ApplyColor() {
    engine::TextUGUI* t = text.get();
    if (!t) return;
    // All four channels, alpha included.
    if (isPointerDown_) t->setColor(originalColor * kPressedFactor);
    else if (isPointerOver_) t->setColor(originalColor * kHoverFactor);
    else t->setColor(originalColor);
}

void ButtonTextLink::OnPointerEnter(engine::PointerEventData&) {
    isPointerOver_ = true;
    ApplyColor();
}
void ButtonTextLink::OnPointerExit(engine::PointerEventData&) {
    isPointerOver_ = false;
    ApplyColor();
}
void ButtonTextLink::OnPointerDown(engine::PointerEventData&) {
    isPointerDown_ = true;
    ApplyColor();
}
void ButtonTextLink::OnPointerUp(engine::PointerEventData&) {
    isPointerDown_ = false;
    ApplyColor();
}
void ButtonTextLink::OnPointerClick(engine::PointerEventData&) { OnClick(); }
void ButtonTextLink::OnSubmit(engine::BaseEventData&) { OnClick(); }

void ButtonTextLink::OnClick() {
    engine::TextUGUI* t = text.get();
    if (!t || t->text().empty()) return;
    // The text may come from downloaded content: it goes through the same checks and
    // confirmation as every other link.
    URLController::OpenURL(t->text(), true);
}

}  // namespace tovrik
