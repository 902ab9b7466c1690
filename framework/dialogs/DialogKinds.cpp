/*
 * Creates the ready-made dialog kinds by the same steps: Dialog::Create instantiates the template
 * and wires the callbacks, As checks the class, and the labels are filled afterwards.
 * Dialog::Create has already begun the opening by then, but its default one-frame wait means the
 * texts are in place before the animation starts. LoadingDialog adds a spinner and a late cancel
 * button, and AcceptDialog ties its confirm button to a toggle.
 */
#include "framework/dialogs/DialogKinds.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/Toggle.h"
#include "framework/dialogs/DialogAnimation.h"

namespace tovrik {

namespace dialog_detail {

void SetText(engine::TextUGUI* label, const std::string& text) {
    if (label) label->setText(text);
}

std::string GetText(const engine::TextUGUI* label) { return label ? label->text() : std::string(); }

void FillLabel(engine::TextUGUI* label, const OptionalText& text, const Dialog::TextProvider& provider) {
    if (!label) return;
    // A given text wins even when it is empty; the provider is called only when no text was
    // passed, and an unset provider clears the label.
    if (text)
        label->setText(*text);
    else
        label->setText(provider ? provider() : std::string());
}

template <typename T>
T* As(Dialog* dialog, const std::string& path) {
    // Null passes through quietly, because Dialog::Create has dealt with that failure.
    if (!dialog) return nullptr;
    auto* kind = dynamic_cast<T*>(dialog);
    if (!kind) {
        engine::Log::Error("The template \"" + path + "\" holds another kind of dialog");
        // The wrong kind has already been opened by Dialog::Create, so it is destroyed, which also
        // gives back its input priority and camera depth.
        dialog->Destroy();
    }
    return kind;
}

}  // namespace dialog_detail

using dialog_detail::As;

InformationDialog* InformationDialog::Create(const std::string& text, OptionalText confirmText, Callback onConfirm,
                                             Callback onCancel, bool disableButtons) {
    // Without a cancel callback, cancelling runs the confirm callback, so the caller hears of the
    // end either way. The copy has to be made before the next statement moves onConfirm away.
    Callback cancel = onCancel ? std::move(onCancel) : onConfirm;
    auto* d = As<InformationDialog>(Dialog::Create(kTemplatePath, std::move(onConfirm), std::move(cancel)), kTemplatePath);
    if (!d) return nullptr;
    dialog_detail::SetText(d->dialogText.get(), text);
    dialog_detail::FillLabel(d->confirmLabel.get(), confirmText, GetDefaultConfirmText);
    // This hides the buttons but does not block cancelling: the Escape key and the click blocker
    // work without them.
    if (disableButtons)
        if (engine::GameObject* buttons = d->buttonsParent.get()) buttons->SetActive(false);
    return d;
}

ConfirmationDialog* ConfirmationDialog::Create(const std::string& text, Callback onConfirm, Callback onCancel,
                                               OptionalText confirmText, OptionalText cancelText) {
    // A missing onCancel is passed on empty, not replaced by onConfirm as in InformationDialog,
    // because the two answers differ here.
    auto* d = As<ConfirmationDialog>(Dialog::Create(kTemplatePath, std::move(onConfirm), std::move(onCancel)),
                                     kTemplatePath);
    if (!d) return nullptr;
    dialog_detail::SetText(d->questionText.get(), text);
    dialog_detail::FillLabel(d->confirmLabel.get(), confirmText, GetDefaultConfirmText);
    dialog_detail::FillLabel(d->cancelLabel.get(), cancelText, GetDefaultCancelText);
    return d;
}

ErrorDialog* ErrorDialog::Create(const std::string& text, Callback onConfirm) {
    // No cancel callback is passed, so onConfirm runs on a confirm alone.
    auto* d = As<ErrorDialog>(Dialog::Create(kTemplatePath, std::move(onConfirm), nullptr), kTemplatePath);
    if (!d) return nullptr;
    dialog_detail::SetText(d->Text.get(), text);
    return d;
}

LoadingDialog* LoadingDialog::Create(const std::string& text, Callback onConfirm, Callback onCancel,
                                     float enableButtonTimeout) {
    Callback cancel = onCancel ? std::move(onCancel) : onConfirm;
    auto* d = As<LoadingDialog>(Dialog::Create(kTemplatePath, std::move(onConfirm), std::move(cancel)), kTemplatePath);
    if (!d) return nullptr;
    dialog_detail::SetText(d->dialogText.get(), text);
    // Hidden until ShowCancelButton has waited enableButtonTimeout seconds.
    if (engine::Button* b = d->CancelButton.get()) b->gameObject()->SetActive(false);

    engine::RoutineHandle h = d->StartCoroutine(d->ShowCancelButton(enableButtonTimeout));
    if (h.IsRunning()) d->buttonRoutine_ = h;
    engine::Ref<LoadingDialog> self(d);
    // Closing stops the wait, so the button does not pop up during the closing animation. The Ref
    // guards against the dialog being gone when the event fires.
    d->OnClose.Add([self] {
        if (LoadingDialog* ld = self.get()) {
            if (ld->buttonRoutine_.IsRunning()) ld->StopCoroutine(ld->buttonRoutine_);
            ld->buttonRoutine_ = {};
        }
    });

    if (engine::Transform* symbol = d->loadingSymbol.get()) {
        // Each loop starts again from the rotation the symbol had at the start.
        d->spinner_ = engine::DOLocalRotate(symbol, engine::Vector3(0, 0, -359), kSpinnerTurnSeconds,
                                            engine::RotateMode::FastBeyond360)
                          .SetRelative(true)
                          .SetEase(engine::Ease::Linear)
                          .SetLoops(-1, engine::LoopType::Restart)
                          .SetUpdate(true);
    }
    return d;
}

engine::Routine LoadingDialog::ShowCancelButton(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    // The wait is over, so the OnClose listener must find nothing left to stop.
    buttonRoutine_ = {};
    engine::Button* button = CancelButton.get();
    if (!button) co_return;
    button->gameObject()->SetActive(true);
    engine::Image* image = buttonImage.get();
    // Without an image the button is simply shown, with no animation.
    if (!image) co_return;
    buttonSequence_ = engine::DOTween::Sequence();
    buttonSequence_.SetTarget(this)
        .Join(engine::DOFade(image, 0.0f, DialogAnimation::kOpenFadeDuration).From().SetEase(engine::Ease::Linear))
        .Join(engine::DOScale(image->transform(), engine::Vector3(0, 0, 0), DialogAnimation::kOpenScaleDuration)
                  .From()
                  .SetEase(engine::Ease::OutBack, DialogAnimation::kOpenScaleOvershoot));
}

void LoadingDialog::OnDestroy() {
    // The spinner loops without end and would go on turning a destroyed symbol, so both tweens are
    // killed before the base class finishes the destruction.
    spinner_.Kill();
    buttonSequence_.Kill();
    Dialog::OnDestroy();
}

InformationDialog_WithoutInteraction* InformationDialog_WithoutInteraction::Create(const std::string& text) {
    // With no callbacks passed, a confirm or cancel just closes the dialog.
    auto* d = As<InformationDialog_WithoutInteraction>(Dialog::Create(kTemplatePath), kTemplatePath);
    if (!d) return nullptr;
    dialog_detail::SetText(d->dialogText.get(), text);
    return d;
}

AcceptDialog* AcceptDialog::Create(const std::string& templatePath, const std::string& titleText,
                                   const std::string& acceptText, OptionalText link, Callback onConfirm) {
    Callback cancel = onConfirm;
    auto* d = As<AcceptDialog>(Dialog::Create(templatePath, std::move(onConfirm), std::move(cancel)), templatePath);
    if (!d) return nullptr;
    dialog_detail::SetText(d->titleText.get(), titleText);
    dialog_detail::SetText(d->acceptText.get(), acceptText);
    // Without a link the label is emptied, so no placeholder from the template shows.
    dialog_detail::SetText(d->linkText.get(), link.value_or(std::string()));
    return d;
}

void AcceptDialog::Awake() {
    Dialog::Awake();
    engine::Toggle* t = toggle.get();
    if (!t) return;
    engine::Ref<AcceptDialog> self(this);
    // Added before the toggle is reset below, so a template that starts switched on already
    // disables the button through this listener.
    toggleListener_ = t->onValueChanged.Add([self](bool value) {
        if (AcceptDialog* d = self.get()) d->OnToggleValueChanged(value);
    });
    t->setIsOn(false);
    // A toggle that starts off raises no change: the confirm button must still wait for it.
    OnToggleValueChanged(t->isOn());
}

void AcceptDialog::OnToggleValueChanged(bool value) {
    // This also governs the Return key, since Dialog presses the confirm button only while it is
    // interactable.
    if (engine::Button* b = ConfirmButton.get()) b->setInteractable(value);
}

}  // namespace tovrik
