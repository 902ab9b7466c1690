/*
 * Walks down three routes, hook, framework dialog and log, and returns at the first that takes the
 * message. The log route also answers by itself, so a caller waiting for a callback is not left
 * hanging.
 */
#include "gameplay/tutorial/TutorialDialogs.h"

#include "engine/core/Log.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/dialogs/DialogTemplates.h"

namespace tovrik {

void TutorialDialogs::Information(const std::string& text, Action onConfirm, const std::string& titleKey) {
    if (ShowInformation) return ShowInformation(text, std::move(onConfirm));
    // The callback is copied here rather than moved, because the fallback below still has to call
    // it when no dialog comes back.
    if (InformationDialog* dialog = InformationDialog::Create(text, std::nullopt, onConfirm)) {
        if (!titleKey.empty()) DialogTemplates::SetTitle(*dialog, titleKey);
        return;
    }
    engine::Log::Info(text);
    if (onConfirm) onConfirm();
}

void TutorialDialogs::Confirmation(const std::string& text, Action onConfirm, Action onCancel) {
    if (ShowConfirmation) return ShowConfirmation(text, std::move(onConfirm), std::move(onCancel));
    if (ConfirmationDialog::Create(text, onConfirm, onCancel)) return;
    engine::Log::Warning("No dialog to ask: " + text);
    if (onCancel) onCancel();
}

void TutorialDialogs::Error(const std::string& text) {
    if (ShowError) return ShowError(text);
    if (ErrorDialog::Create(text)) return;
    engine::Log::Error(text);
}

}  // namespace tovrik
