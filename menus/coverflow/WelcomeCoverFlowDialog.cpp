#include "menus/coverflow/WelcomeCoverFlowDialog.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/dialogs/DialogTemplates.h"

namespace tovrik {

WelcomeCoverFlowDialog* WelcomeCoverFlowDialog::Create(const std::string& text, Callback onConfirm) {
    Dialog* dialog = Dialog::Create(kTemplatePath, std::move(onConfirm), nullptr, true, 1);
    auto* welcome = dynamic_cast<WelcomeCoverFlowDialog*>(dialog);
    if (!welcome) {
        if (dialog) engine::Log::Error(std::string(kTemplatePath) + " is not a welcome dialog");
        return nullptr;
    }
    dialog_detail::SetText(welcome->Text.get(), text);
    dialog_detail::FillLabel(welcome->confirmLabel.get(), std::nullopt, InformationDialog::GetDefaultConfirmText);
    return welcome;
}

engine::GameObject* WelcomeCoverFlowDialog::BuildTemplate(engine::Transform* parent) {
    auto* d = DialogTemplates::BuildFrame<WelcomeCoverFlowDialog>("Welcome CoverFlow Dialog", parent, {1560, 1000});
    // Its text carries its own heading.
    DialogTemplates::WithoutTitleBand(d);
    engine::Transform* panel = d->DialogTransform.get();
    // The text sizes its own parts (large), so its box is drawn at 0.8 to keep a title on one
    // line; the base size only spaces the blank lines between the parts.
    d->Text = DialogTemplates::AddText(panel, "Text", {0, -30, 1750, 760}, 32);
    d->Text->transform()->setLocalScale(engine::Vector3(0.8f, 0.8f, 1));
    d->Text->setRichText(true);
    engine::TextUGUI* label = nullptr;
    d->ConfirmButton = DialogTemplates::AddButton(panel, "Confirm Button", {0, -395, 340, 110}, "Textures/Menus/Button",
                                                  &label);
    d->confirmLabel = label;
    return d->gameObject();
}

}  // namespace tovrik
