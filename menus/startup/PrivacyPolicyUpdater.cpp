/*
 * Decides from the last run version whether the privacy policy has to be accepted, and holds the
 * start-up routine until it is. ExecuteUpdate opens the dialog and then waits frame by frame on a
 * flag that the dialog's confirm event sets; failure leaves the routine as an exception. The
 * dialog is an AcceptDialog built from a template, so RegisterTemplate must have run before Create
 * is called.
 */
#include "menus/startup/PrivacyPolicyUpdater.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/Toggle.h"
#include "framework/dialogs/DialogClickBlocker.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/localization/Language.h"
#include "framework/startup/Version.h"
#include "framework/widgets/URLController.h"
#include "framework/widgets/ButtonAddons.h"

namespace tovrik {

// AcceptDialog::Create returns the base type for whatever is registered at the path, so the result
// is checked by a cast.
PrivacyPolicyDialog* PrivacyPolicyDialog::Create(Callback onConfirm) {
    AcceptDialog* d = AcceptDialog::Create(kTemplatePath, Language::Get("privacy-policy-dialog-title"),
                                           Language::Get("privacy-policy-dialog-accept"), URLController::PrivacyPolicy,
                                           std::move(onConfirm));
    auto* privacy = dynamic_cast<PrivacyPolicyDialog*>(d);
    // A dialog of the wrong type is destroyed, or it would stay open with nobody holding it. A
    // null d just passes through as null.
    if (!privacy && d) {
        engine::Log::Error(std::string("\"") + kTemplatePath + "\" is not a privacy-policy dialog");
        d->Destroy();
    }
    return privacy;
}

// The base handles the change first, then the button's whole object follows the toggle; a dialog
// without a button is accepted.
void PrivacyPolicyDialog::OnToggleValueChanged(bool value) {
    AcceptDialog::OnToggleValueChanged(value);
    if (engine::Button* b = ConfirmButton.get()) b->gameObject()->SetActive(value);
}

void PrivacyPolicyDialog::RegisterTemplate() {
    engine::Templates::Register(kTemplatePath, [](engine::Transform* parent) {
        auto* d = DialogTemplates::BuildFrame<PrivacyPolicyDialog>("Privacy Policy Dialog", parent, {1100, 620});
        engine::Transform* panel = d->DialogTransform.get();
        d->titleText = DialogTemplates::AddText(panel, "Title", {0, 220, 1000, 100}, 48);
        d->linkText = DialogTemplates::AddText(panel, "Link", {0, 110, 1000, 70}, 32);
        engine::GameObject* toggleGo = engine::GameObject::CreateUI("Accept Toggle", panel);
        toggleGo->layer = DialogTemplates::kUILayer;
        DialogTemplates::PlaceCentered(toggleGo, {-380, -10, 80, 80});
        auto* box = toggleGo->AddComponent<engine::Image>();
        box->setSprite(engine::Resources::Load<engine::Sprite>("Textures/Menus/Checkbox Off"));
        auto* toggle = toggleGo->AddComponent<engine::Toggle>();
        toggle->targetGraphic = box;
        ButtonAddons::AddTo(toggleGo);
        d->toggle = toggle;
        d->acceptText = DialogTemplates::AddText(panel, "Accept Text", {60, -10, 780, 120}, 32);
        d->ConfirmButton = DialogTemplates::AddButton(panel, "Confirm Button", {0, -210, 300, 100},
                                                      "Textures/Menus/Button", nullptr);
        return d->gameObject();
    });
}

// A listed version counts when it is newer than the last run and not newer than the running app.
// With 120 and 150 listed and the app at 150, a last run of 130 gives true through 150, and a last
// run of 150 gives false.
bool PrivacyPolicyUpdater::HasPrivacyPolicyUpdate(int32_t lastRunVersion) const {
    // Zero or less stands for a first run, which needs an accept even when the list is empty.
    if (lastRunVersion <= 0) return true;
    for (int32_t v : versionsWithPrivacyPolicyUpdates)
        if (lastRunVersion < v && v <= Version::AsInt) return true;
    return false;
}

engine::Routine PrivacyPolicyUpdater::ExecuteUpdate(int32_t lastRunVersion) {
    if (!HasPrivacyPolicyUpdate(lastRunVersion)) co_return;
    // Shared with the event handler, so the flag stays valid even if the routine is dropped while
    // the dialog still lives.
    auto done = std::make_shared<bool>(false);
    PrivacyPolicyDialog* d = PrivacyPolicyDialog::Create(nullptr);
    if (!d) {
        // Without the dialog nobody could accept: the step fails and runs again next start.
        throw std::runtime_error("the privacy-policy dialog could not be opened");
    }
    if (DialogClickBlocker* blocker = d->ClickBlocker.get()) blocker->gameObject()->SetActive(false);
    // Set after the closing animation and not at the click, so the start-up goes on only once that
    // has played.
    d->OnEndAnimationAfterConfirm.Add([done] { *done = true; });
    engine::Ref<PrivacyPolicyDialog> dialog(d);
    // The flag is tested before the dialog, so a dialog that is confirmed and destroyed within one
    // frame still counts as accepted.
    while (!*done) {
        // Gone without an accept: the policy stays unaccepted and the step runs again next start.
        if (!dialog) throw std::runtime_error("the privacy-policy dialog closed without being accepted");
        co_await engine::NextFrame{};
    }
}

}  // namespace tovrik
