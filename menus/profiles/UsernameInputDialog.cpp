/*
 * Asks for a profile name and hands the typed text to the caller's callback. Create builds the
 * dialog from the template, fills in a suggestion, then ties the OK button to the field so that it
 * is enabled only while a name can be made from the text. The test is NameFromTyped, the same one
 * the chooser applies afterwards, so the two agree on what counts as blank. RegisterTemplate has
 * to run before the first Create.
 */
#include "menus/profiles/UsernameInputDialog.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/Toggle.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/localization/Language.h"
#include "framework/localization/LocalizedText.h"
#include "menus/profiles/ProfileChooserSceneController.h"
#include "music/profiles/UserProfile.h"

namespace tovrik {

namespace {

std::string Lower(std::string s) {
    // The character is taken as unsigned because tolower is undefined for negative values, which
    // bytes above 127 can have as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// USER wins over LOGNAME, and a variable that is set but empty is passed over like a missing one.
std::optional<std::string> LoginName() {
    for (const char* var : {"USER", "LOGNAME"})
        if (const char* v = std::getenv(var); v && *v) return std::string(v);
    return std::nullopt;
}

}  // namespace

// Placeholder names are compared without regard to case, existing profiles exactly. "Mobile"
// becomes "mobile" and gives an empty field, while "Player" is still offered beside a profile
// called "player".
std::string UsernameInputDialog::Prefill(const std::optional<std::string>& deviceUserName,
                                         const std::vector<std::string>& existingProfiles) {
    if (!deviceUserName || deviceUserName->empty()) return {};
    const std::string lower = Lower(*deviceUserName);
    if (lower == "somebody" || lower == "mobile" || lower == "unknown") return {};
    if (std::find(existingProfiles.begin(), existingProfiles.end(), *deviceUserName) != existingProfiles.end()) return {};
    return *deviceUserName;
}

UsernameInputDialog* UsernameInputDialog::Create(std::function<void(const std::string&)> onConfirm, Callback onCancel) {
    // No confirm callback is passed here because the caller's needs the typed text; it is attached
    // to OnConfirm below.
    Dialog* d = Dialog::Create(kTemplatePath, nullptr, std::move(onCancel));
    auto* dialog = dynamic_cast<UsernameInputDialog*>(d);
    // Covers both failures: no dialog at all, and one of another type. The latter is destroyed so
    // that it does not stay on screen without an owner.
    if (!dialog) {
        if (d) {
            engine::Log::Error(std::string("\"") + kTemplatePath + "\" is not a name dialog");
            d->Destroy();
        }
        return nullptr;
    }
    engine::Ref<UsernameInputDialog> ref(dialog);
    // The field is read at the moment of confirming, and its text is passed on untrimmed; the
    // receiver cleans it. Without a field the callback gets an empty string.
    dialog->OnConfirm.Add([ref, onConfirm] {
        if (!ref || !onConfirm) return;
        engine::InputField* field = ref->InputField.get();
        onConfirm(field ? field->text() : std::string());
    });
    // A function set in GetDeviceUserName takes precedence over the environment, even when it
    // returns no name.
    auto device = GetDeviceUserName ? GetDeviceUserName() : LoginName();
    if (engine::InputField* field = dialog->InputField.get()) {
        field->setText(Prefill(device, UserProfile::ListUsers()));
        auto update = [ref] {
            if (ref && ref->ConfirmButton) ref->ConfirmButton->setInteractable(ref->HasUsableName());
        };
        field->onValueChanged.Add([update](const std::string&) { update(); });
        // The prefill was set before the listener was added, so the button's first state has to be
        // worked out by hand. An empty prefill starts with OK disabled.
        update();
        // Takes the typing as soon as the dialog answers, while it still pops up: a newcomer
        // types at once, without a click or an arrow first.
        engine::Ref<engine::InputField> fieldRef(field);
        auto focus = [fieldRef] {
            if (fieldRef) fieldRef->ActivateInputField();
        };
        dialog->OnOpen.Add(focus);
        // OnOpen serves a dialog that is still opening; the direct call serves one that already
        // accepts input.
        if (dialog->IsInteractive()) focus();
    }
    return dialog;
}

// True means only that something is left after trimming. Stricter rules may still refuse the name
// later. A missing field counts as no name.
bool UsernameInputDialog::HasUsableName() const {
    const engine::InputField* field = InputField.get();
    return field && ProfileChooserSceneController::NameFromTyped(field->text()).has_value();
}

// Disabling the button blocks only clicks on it. Testing again here also stops a confirm that
// arrives another way, and the base class is then never told of it.
void UsernameInputDialog::Confirm() {
    if (!HasUsableName()) return;
    Dialog::Confirm();
}

void UsernameInputDialog::RegisterTemplate() {
    engine::Templates::Register(kTemplatePath, [](engine::Transform* parent) {
        auto* d = DialogTemplates::BuildFrame<UsernameInputDialog>("Username Input Dialog", parent, {1000, 520});
        engine::Transform* panel = d->DialogTransform.get();
        engine::TextUGUI* title = DialogTemplates::AddText(panel, "Title", {0, 170, 900, 90}, 44);
        LocalizedText::AddTo(title->gameObject(), "tovrik/opening/profiles");
        engine::GameObject* fieldGo = engine::GameObject::CreateUI("Input Field", panel);
        fieldGo->layer = DialogTemplates::kUILayer;
        DialogTemplates::PlaceCentered(fieldGo, {0, 30, 800, 110});
        auto* background = fieldGo->AddComponent<engine::Image>();
        background->setSprite(engine::Resources::Load<engine::Sprite>("Textures/Menus/Input Field"));
        // Slicing stretches the middle of the sprite and keeps its borders at their own size
        // across the 800 by 110 field.
        background->type = engine::Image::Type::Sliced;
        engine::TextUGUI* hint = DialogTemplates::AddText(fieldGo->transform(), "Placeholder", {0, 0, 760, 100}, 40);
        LocalizedText::AddTo(hint->gameObject(), "tovrik/opening/name-placeholder");
        hint->setColor({0.55f, 0.47f, 0.40f, 1});
        engine::TextUGUI* text = DialogTemplates::AddText(fieldGo->transform(), "Text", {0, 0, 760, 100}, 44);
        auto* field = fieldGo->AddComponent<engine::InputField>();
        // The field draws through parts made separately: the background shows its state, one text
        // holds the typing, and the hint is displayed while that is empty.
        field->targetGraphic = background;
        field->textComponent = text;
        field->placeholder = hint;
        // Typing stops at the longest name a profile may have, so an overlong one is not first
        // accepted and then refused.
        field->characterLimit = static_cast<int>(UserProfile::MaxNameLength);
        d->InputField = field;
        // The two buttons are 300 wide and centred 200 to either side, which leaves a gap of 100
        // between them.
        d->ConfirmButton = DialogTemplates::AddLocalizedButton(panel, "Confirm Button", {-200, -170, 300, 100},
                                                               "Textures/Menus/Button", "ok");
        d->CancelButton = DialogTemplates::AddLocalizedButton(panel, "Cancel Button", {200, -170, 300, 100},
                                                              "Textures/Menus/Button Orange", "cancel");
        return d->gameObject();
    });
}

}  // namespace tovrik
