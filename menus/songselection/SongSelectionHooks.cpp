/*
 * Sends each request to the installed hook if there is one, otherwise to the framework, deciding
 * anew on every call, so a hook set or Reset midway counts from the next request.
 */
#include "menus/songselection/SongSelectionHooks.h"

#include "engine/core/GameObject.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/widgets/URLController.h"

namespace tovrik {

engine::GameObject* SongSelectionHooks::Information(const std::string& text) {
    if (ShowInformation) return ShowInformation(text);
    InformationDialog* dialog = InformationDialog::Create(text);
    // Null reaches the caller when no dialog was made.
    return dialog ? dialog->gameObject() : nullptr;
}

void SongSelectionHooks::Confirmation(const std::string& text, Callback onConfirm) {
    if (ShowConfirmation) ShowConfirmation(text, std::move(onConfirm));
    else ConfirmationDialog::Create(text, std::move(onConfirm));
}

void SongSelectionHooks::Open(const std::string& url) {
    if (OpenUrl) OpenUrl(url);
    else URLController::OpenURL(url, false);
}

}  // namespace tovrik
