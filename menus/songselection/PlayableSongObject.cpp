/*
 * Locks a playable row: the base class sets the locked flag first, then both buttons stop
 * reacting, the padlock shows, the listed extras go and the label gives the reason, with missing
 * parts skipped.
 */
#include "menus/songselection/PlayableSongObject.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/widgets/ButtonAddons.h"

namespace tovrik {

namespace {
// Accepts null, since a row may have no secondary button.
void LockButton(engine::Button* button) {
    if (!button) return;
    button->setInteractable(false);
    if (auto* graphic = button->targetGraphic.get()) graphic->raycastTarget = false;
    if (auto* addons = button->gameObject()->GetComponent<ButtonAddons>()) {
        addons->SetEnableTooltip(false);
        addons->enableAnimation = false;
    }
}
}  // namespace

void PlayableSongObject::Disable(const std::string& text) {
    SongObject::Disable(text);
    LockButton(MainButton.get());
    LockButton(SecondaryButton.get());
    if (auto* lock = Lock.get()) lock->gameObject()->SetActive(true);
    for (auto& object : DisabledWhenLocked)
        if (object) object->SetActive(false);
    if (auto* label = Text.get()) {
        label->setColor(LockedTextColor);
        label->setText(text);
        auto* rect = label->rectTransform();
        // Only the width becomes 410; the row keeps its own text height.
        rect->setSizeDelta({LockedTextWidth, rect->sizeDelta().y});
    }
}

}  // namespace tovrik
