/*
 * Declares the concrete dialogs on top of Dialog: each kind holds references to the labels and
 * widgets that its template fills in, and a static Create through which callers obtain one. The
 * built-in templates are registered under kTemplatePath, and their builders set the public
 * references while the hierarchy is made. The default button texts are static providers shared by
 * a whole kind; DialogTemplates::RegisterAll assigns them, so it has to run before a Create that
 * relies on a default.
 */
#pragma once
// The ready dialog kinds, each made from its template by a static Create.
#include <optional>
#include <string>

#include "engine/tween/Tween.h"
#include "framework/dialogs/Dialog.h"

namespace engine {
// Names are enough for the Ref members here; a file that calls through them, such as
// DialogTemplates.cpp, includes the full headers.
class GameObject;
class Image;
class TextUGUI;
class Toggle;
class Transform;
}  // namespace engine

namespace tovrik {

using OptionalText = std::optional<std::string>;

namespace dialog_detail {
// The given label text, else the provider's, else the empty text; nothing without a label.
void FillLabel(engine::TextUGUI* label, const OptionalText& text, const Dialog::TextProvider& provider);
void SetText(engine::TextUGUI* label, const std::string& text);
std::string GetText(const engine::TextUGUI* label);
}  // namespace dialog_detail

class InformationDialog : public Dialog {
public:
    static constexpr const char* kTemplatePath = "Dialogs/Information Dialog";
    // RegisterAll sets this to a lookup of "ok" that runs when the provider is called, not when it
    // is assigned.
    static inline TextProvider GetDefaultConfirmText;

    engine::Ref<engine::TextUGUI> dialogText;
    engine::Ref<engine::TextUGUI> confirmLabel;
    // The built-in template puts the confirm button under this object, so deactivating it hides
    // the button too.
    engine::Ref<engine::GameObject> buttonsParent;

    // Without onCancel, a cancel runs onConfirm.
    static InformationDialog* Create(const std::string& text, OptionalText confirmText = std::nullopt,
                                     Callback onConfirm = nullptr, Callback onCancel = nullptr,
                                     bool disableButtons = false);
    std::string Text() const { return dialog_detail::GetText(dialogText.get()); }
};

class ConfirmationDialog : public Dialog {
public:
    static constexpr const char* kTemplatePath = "Dialogs/Confirmation Dialog";
    static inline TextProvider GetDefaultConfirmText;
    static inline TextProvider GetDefaultCancelText;

    engine::Ref<engine::TextUGUI> questionText;
    engine::Ref<engine::TextUGUI> confirmLabel;
    engine::Ref<engine::TextUGUI> cancelLabel;

    static ConfirmationDialog* Create(const std::string& text, Callback onConfirm = nullptr,
                                      Callback onCancel = nullptr, OptionalText confirmText = std::nullopt,
                                      OptionalText cancelText = std::nullopt);
};

class ErrorDialog : public Dialog {
public:
    static constexpr const char* kTemplatePath = "Dialogs/Error Dialog";
    // A field here, while InformationDialog and LoadingDialog have a method of this name that
    // returns the string.
    engine::Ref<engine::TextUGUI> Text;

    static ErrorDialog* Create(const std::string& text, Callback onConfirm = nullptr);
};

class LoadingDialog : public Dialog {
public:
    static constexpr const char* kTemplatePath = "Dialogs/Loading Dialog";
    static constexpr float kSpinnerTurnSeconds = 2.0f;

    engine::Ref<engine::Transform> loadingSymbol;
    engine::Ref<engine::TextUGUI> dialogText;
    // The Image on the cancel button's own object; the template looks it up from CancelButton, so
    // both refer to one object.
    engine::Ref<engine::Image> buttonImage;

    // The cancel button pops in after enableButtonTimeout seconds of game time.
    static LoadingDialog* Create(const std::string& text, Callback onConfirm = nullptr, Callback onCancel = nullptr,
                                 float enableButtonTimeout = 5.0f);
    std::string Text() const { return dialog_detail::GetText(dialogText.get()); }
    // Refers to the dialog's own member, so the reference must not outlive the dialog.
    const engine::Tween& Spinner() const { return spinner_; }

    void OnDestroy() override;

private:
    engine::Routine ShowCancelButton(float seconds);
    engine::RoutineHandle buttonRoutine_;
    engine::Tween spinner_;
    engine::Sequence buttonSequence_;
};

class InformationDialog_WithoutInteraction : public Dialog {
public:
    static constexpr const char* kTemplatePath = "Dialogs/Information Dialog Without Interaction";
    engine::Ref<engine::TextUGUI> dialogText;

    static InformationDialog_WithoutInteraction* Create(const std::string& text);
    // Neither buttons nor the blocker end it: its creator closes it.
    void Confirm() override {}
    void Cancel() override {}
};

// Has no kTemplatePath: the caller passes the path to Create, so one class can serve several
// templates.
class AcceptDialog : public Dialog {
public:
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::TextUGUI> titleText;
    engine::Ref<engine::TextUGUI> acceptText;
    engine::Ref<engine::TextUGUI> linkText;

    static AcceptDialog* Create(const std::string& templatePath, const std::string& titleText,
                                const std::string& acceptText, OptionalText link = std::nullopt,
                                Callback onConfirm = nullptr);

    // The empty override keeps the base handling from running, so a cancel leaves the dialog as it
    // is.
    void Cancel() override {}
    virtual void OnToggleValueChanged(bool value);
    void Awake() override;

private:
    int toggleListener_ = 0;
};

}  // namespace tovrik
