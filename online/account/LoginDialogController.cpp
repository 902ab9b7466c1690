/*
 * Builds the login dialog out of UI objects and runs the login and logout flows behind it.
 * Creating the dialog also sets it up, which wires the buttons and fields and shows either the
 * login or the account area, depending on whether the user data holds an account. A login is a
 * coroutine that asks the account service for a session, stores it, and then uses the stored
 * session to fetch the account details. The caller's callbacks sit in shared holders that a flow
 * copies before it first waits, so they still run when the dialog is gone by then. The input
 * mapper drives the same fields and login button from the keyboard.
 */
#include "online/account/LoginDialogController.h"

#include <algorithm>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogClickBlocker.h"
#include "framework/widgets/TooltipsManager.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/input/InputContextComponent.h"
#include "framework/localization/Language.h"
#include "framework/localization/LanguageZone.h"
#include "framework/localization/LocalizedText.h"
#include "framework/userdata/ProtectedData.h"
#include "framework/userdata/Userdata.h"
#include "framework/widgets/ButtonAddons.h"
#include "framework/widgets/URLController.h"
#include "online/account/AccountCommunication.h"
#include "util/extensions/GraphicExtensions.h"
#include "util/extensions/ScrollRectExtensions.h"

namespace tovrik {

namespace {

using Callback = LoginController::Callback;

// Tolerates both a null holder and an empty function. The holders start out with empty functions,
// and calling an empty std::function throws.
void Run(const std::shared_ptr<Callback>& callback) {
    if (callback && *callback) (*callback)();
}

std::string Trimmed(std::string s) {
    // The unsigned char parameter matters: isspace and tolower are undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // base() turns the reverse iterator into the forward position just past the last non-blank
    // character, so the erase takes only the trailing blanks.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

void SetLabelAlpha(engine::TextUGUI* label, float alpha) {
    if (!label) return;
    auto c = label->color();
    c.a = alpha;
    label->setColor(c);
}

// The reference tests false once the dialog has been destroyed, so a flow may call this after a
// long wait without knowing whether the dialog still exists.
void CloseLoading(engine::Ref<LoadingDialog>& loading) {
    if (loading) loading->Close();
}

// The account-information step of a login; false when the login must not be called complete.
Task<bool> UpdateAccountInfo() {
    // Reads the session from the user data instead of taking it as a parameter, so the caller has
    // to store the new session before awaiting this step.
    const std::string token = Userdata::Account().GetSessionId().value_or("");
    auto [result, answer] = co_await AccountCommunication::GetAccountInfoFromSession(
        ProtectedData::GetAccountWebServicesBaseUrl() + ProtectedData::Endpoint_GetAccountInfoFromSession, token);
    if (!AccountCommunication::CheckSuccessCode(result.Code)) {
        // Taken before HandleError, which receives the result as a mutable reference and may write
        // another kind into it; testing afterwards could mistake a lost connection for a rejected
        // session and drop the account.
        const bool network = AccountCommunication::CheckNetworkError(result);
        AccountCommunication::HandleError(result, answer ? &*answer : nullptr, nullptr, true);
        // A network failure says nothing about the session: keep it.
        if (!network) {
            Userdata::Account().ClearData();
            Userdata::Save();
        }
        co_return true;
    }
    if (!answer) {
        // A success whose body cannot be read is no account: the login failed, and says so.
        engine::Log::Error("The account information could not be read; the login is undone");
        // The session was already stored by the login flow, so it has to be removed again and
        // saved. Otherwise the next SetupPanels would show the user as logged in.
        Userdata::Account().ClearData();
        Userdata::Save();
        AccountCommunication::HandleError(result, nullptr, nullptr, true);
        co_return false;
    }
    // Of the whole answer only the id and the verified flag are kept; the login address and
    // session were stored earlier.
    Userdata::Account().UpdateData(answer->id, answer->isEmailVerified);
    Userdata::Save();
    co_return true;
}

}  // namespace

// --- LoginController

void LoginController::Setup(Callback onLoginUnlock, Callback onLogout) {
    // May be called again: the callbacks are replaced and the panels refreshed, while the
    // listeners are added only the first time.
    engine::Log::Info("Setting up");
    engine::Ref<LoginController> self(this);
    *onLoginUnlock_ = [self, onLoginUnlock] {
        // The caller's callback runs first and does not depend on the panel. The refresh after it
        // is skipped if the panel has been destroyed, possibly by that very callback.
        if (onLoginUnlock) onLoginUnlock();
        if (self) self->SetupPanels();
    };
    *onLogout_ = [self, onLogout] {
        if (onLogout) onLogout();
        if (self) self->SetupPanels();
    };
    // The text fields' listeners are added without clearing, so a second pass would stack
    // duplicates.
    if (!hasInitialized_) {
        SetupCallbacks();
        hasInitialized_ = true;
    }
    SetupPanels();
}

void LoginController::SetupCallbacks() {
    // Each listener captures this reference instead of a bare pointer and tests it, since an event
    // or a callback can arrive after the component is destroyed.
    engine::Ref<LoginController> self(this);
    if (loginButton) {
        loginButton->onClick.Clear();
        loginButton->onClick.Add([self] {
            if (self) self->OnLoginButtonClick();
        });
    }
    if (logoutButton) {
        logoutButton->onClick.Clear();
        logoutButton->onClick.Add([self] {
            if (self) self->OnLogoutButtonClick();
        });
    }
    if (forgotPass) {
        forgotPass->onClick.Clear();
        forgotPass->onClick.Add([self] {
            if (self) URLController::OpenURL(self->passwordResetUrl, true);
        });
    }
    // The fields have reported no change yet, so the button starts disabled and dimmed; the first
    // edit recomputes it. This also keeps the Return key from submitting, because HandleSubmit
    // checks the same flag.
    if (loginButton) loginButton->setInteractable(false);
    SetLabelAlpha(loginButtonText.get(), 0.5f);
    if (loginText) {
        loginText->onValueChanged.Add([self](const std::string& text) {
            if (!self || !self->loginText) return;
            std::string clean = Trimmed(text);
            // Writing back without notification keeps the correction from raising onValueChanged
            // again from inside its own handler. The write is skipped when the text is already
            // clean.
            if (clean != text) self->loginText->SetTextWithoutNotify(clean);
            self->UpdateLoginButtonInteractability();
        });
    }
    if (passwordText) {
        passwordText->onValueChanged.Add([self](const std::string&) {
            if (self) self->UpdateLoginButtonInteractability();
        });
    }
}

// A loose test for every keystroke: an '@' anywhere plus a non-empty password. "a@" is enough to
// enable the button; the full address check waits until the click. The parameter is ignored.
void LoginController::UpdateLoginButtonInteractability(const std::string&) {
    const bool ok = loginText && passwordText && loginText->text().find('@') != std::string::npos &&
                    !passwordText->text().empty();
    if (loginButton) loginButton->setInteractable(ok);
    SetLabelAlpha(loginButtonText.get(), ok ? 1.0f : 0.5f);
}

// Both areas occupy the same place, so exactly one is active at a time. It reads the stored
// account afresh, so any change to that account must be made before this runs.
void LoginController::SetupPanels() {
    const bool loggedIn = Userdata::Account().HasData();
    if (LoginArea) LoginArea->SetActive(!loggedIn);
    if (InfoArea) InfoArea->SetActive(loggedIn);
    SetupInfoArea();
}

void LoginController::SetupInfoArea() {
    if (emailText) emailText->setText(Userdata::Account().GetLoginId().value_or(""));
}

bool LoginController::CheckSecretLogin() const {
    return loginText && passwordText && loginText->text() == ProtectedData::GetDeveloperLogin() &&
           passwordText->text() == ProtectedData::GetDeveloperPassword();
}

void LoginController::OnLoginButtonClick() {
    if (CheckSecretLogin()) {
        InformationDialog::Create("Ah malandro.");
        auto after = onLoginUnlock_;
        PostLoginProcessing([after] { Run(after); });
        return;
    }
    const std::string acc = loginText ? loginText->text() : "";
    // Checked locally so that a malformed address gets its own message without a request. Only the
    // format is judged here; whether the account exists is up to the service.
    if (AccountCommunicationUtils::IsValidEmail(acc)) {
        Login(acc, passwordText ? passwordText->text() : "");
        return;
    }
    InformationDialog::Create(Language::Get("portal-email-incorrect-format"));
}

void LoginController::Register(IInputContext& context) {
    context.AddKeyListener(engine::KeyCode::Tab, KeyState::Down, KeyCallback(this, &LoginController::HandleTab));
    context.AddKeyListener(engine::KeyCode::Return, KeyState::Down, KeyCallback(this, &LoginController::HandleSubmit));
}

// Moves the focus to the other field, releasing the current one first so that two fields are not
// active together. With neither focused, nothing moves.
bool LoginController::HandleTab(engine::KeyCode, KeyState) {
    if (passwordText && passwordText->isFocused()) {
        passwordText->DeactivateInputField();
        if (loginText) loginText->ActivateInputField();
    } else if (loginText && loginText->isFocused()) {
        loginText->DeactivateInputField();
        if (passwordText) passwordText->ActivateInputField();
    }
    return true;
}

bool LoginController::HandleSubmit(engine::KeyCode, KeyState) {
    // Goes through the button's own event, so keyboard and mouse take the same path, and the
    // interactable test stops Return while the fields are incomplete.
    if (loginButton && loginButton->interactable()) loginButton->onClick.Invoke();
    return true;
}

// Static, because a login can finish after its panel is gone; all it needs comes in through the
// argument.
void LoginController::PostLoginProcessing(const Callback& afterLogin) {
    InformationDialog::Create(Language::Get("login-completed"), Language::Get("ok"), afterLogin);
}

// The strings are taken by value because the coroutine outlives the call, and references to the
// caller's strings could dangle after the first wait. For the same reason no member is touched
// after that point.
Task<void> LoginController::Login(std::string acc, std::string pass) {
    auto after = onLoginUnlock_;
    engine::Ref<LoadingDialog> loading(LoadingDialog::Create(Language::Get("please-wait")));
    auto [result, answer] = co_await AccountCommunication::Login(
        ProtectedData::GetAccountWebServicesBaseUrl() + ProtectedData::Endpoint_Login, acc, pass, "Tovrik", 1,
        LanguageTypeExtensions::ToZoneName(Language::CurrentZone()));
    // The status is judged before the body. With a 401, for example, the error is shown and the
    // flow ends with the stored account untouched.
    if (!AccountCommunication::CheckSuccessCode(result.Code)) {
        CloseLoading(loading);
        AccountCommunication::HandleError(result, answer ? &*answer : nullptr, nullptr, true);
        co_return;
    }
    // A success without a readable session is no login: say so instead of leaving the wait open.
    if (!answer || !answer->token || answer->token->empty()) {
        engine::Log::Error("Login answer carries no session; nothing stored");
        CloseLoading(loading);
        InformationDialog::Create(Language::Get("unknown-server-response"));
        co_return;
    }
    // Must come before UpdateAccountInfo, which reads the session back from the user data.
    Userdata::Account().SetData(acc, *answer->token);
    Userdata::Save();
    const bool complete = co_await UpdateAccountInfo();
    // The waiting dialog spans both requests and closes before the completion message opens.
    CloseLoading(loading);
    if (complete) PostLoginProcessing([after] { Run(after); });
}

// Follows the same pattern as Login: the callback holder is copied before the wait, and no member
// is used after it.
Task<void> LoginController::Logout() {
    auto after = onLogout_;
    engine::Ref<LoadingDialog> loading(LoadingDialog::Create(Language::Get("please-wait")));
    const std::string token = Userdata::Account().GetSessionId().value_or("");
    auto [result, answer] = co_await AccountCommunication::Logout(
        ProtectedData::GetAccountWebServicesBaseUrl() + ProtectedData::Endpoint_Logout, token);
    if (!AccountCommunication::CheckSuccessCode(result.Code)) {
        CloseLoading(loading);
        AccountCommunication::HandleError(result, answer ? &*answer : nullptr, [after] { Run(after); }, true);
        // The local account is dropped even if the service refused or could not be reached, so a
        // failed request does not keep the user logged in on this machine.
        Userdata::Account().ClearData();
        Userdata::Save();
        co_return;
    }
    // Cleared before the message is given the callback, because that callback refreshes the panels
    // and they must find no account.
    Userdata::Account().ClearData();
    Userdata::Save();
    InformationDialog::Create(Language::Get("logout-completed"), std::nullopt, [after] { Run(after); });
    CloseLoading(loading);
}

// --- LoginDialogController

LoginDialogController* LoginDialogController::Create(Callback onLoginUnlock, Callback onLogout) {
    // The cast yields null both when no dialog was made and when it is of another type; callers
    // must be ready for a null return.
    auto* dialog = dynamic_cast<LoginDialogController*>(Dialog::Create(kTemplatePath, nullptr, nullptr, true, 1));
    if (!dialog) {
        engine::Log::Error("The login dialog template is missing");
        return nullptr;
    }
    // Opened at the top of its content, however the layout settles.
    if (engine::ScrollRect* scroll = dialog->dialogScrollRect.get())
        ScrollRectExtensions::ForceToDefaultPosition(scroll, false, false, 2);
    dialog->Setup(std::move(onLoginUnlock), std::move(onLogout));
    TooltipsManager::EnsureInScene();
    // A click beside the dialog must not end it.
    if (dialog->ClickBlocker) dialog->ClickBlocker->gameObject()->SetActive(false);
    return dialog;
}

// Needs the references that the template builder filled in; each is tested, so a template lacking
// one of these parts still opens.
void LoginDialogController::Setup(Callback onLoginUnlock, Callback onLogout) {
    if (engine::Image* background = spaceBackground.get()) {
        // Starts fully transparent so that the fade has somewhere to come from.
        GraphicExtensions::SetAlpha(background, 0.0f);
        engine::DOFade(background, 1.0f, kBackgroundFade);
    }
    if (loginController) loginController->Setup(std::move(onLoginUnlock), std::move(onLogout));
    engine::Ref<LoginDialogController> self(this);
    if (backButton) {
        // Clearing first leaves a single listener however often Setup runs.
        backButton->onClick.Clear();
        backButton->onClick.Add([self] {
            if (self) self->End();
        });
    }
    if (inputContext) inputContext->setEnabled(true);
}

// Destruction is immediate, so nothing may use this object after the call. The input context is
// switched off while it still exists.
void LoginDialogController::End() {
    if (inputContext) inputContext->setEnabled(false);
    engine::Object::DestroyImmediate(gameObject());
}

namespace {

using engine::GameObject;

// The rectangle is centre-based: x and y are offsets from the parent's centre, followed by width
// and height.
GameObject* Make(const std::string& name, engine::Transform* parent, engine::Rect rect) {
    GameObject* go = GameObject::CreateUI(name, parent);
    go->layer = DialogTemplates::kUILayer;
    DialogTemplates::PlaceCentered(go, rect);
    return go;
}

engine::TextUGUI* Text(engine::Transform* parent, const std::string& name, engine::Rect rect, float size,
                       const std::string& key = {}) {
    engine::TextUGUI* t = DialogTemplates::AddText(parent, name, rect, size);
    t->gameObject()->layer = DialogTemplates::kUILayer;
    DialogTemplates::FitText(t, 20);
    // Labels without a key are filled by code, as the e-mail label is; the others take their text
    // from the localization.
    if (!key.empty()) LocalizedText::AddTo(t->gameObject(), key);
    return t;
}

engine::InputField* AddField(engine::Transform* parent, const std::string& name, engine::Rect rect, bool password,
                             const std::string& placeholderKey) {
    GameObject* go = Make(name, parent, rect);
    auto* frame = go->AddComponent<engine::Image>();
    frame->setSprite(engine::Resources::Load<engine::Sprite>("Textures/Menus/Input Field"));
    auto* field = go->AddComponent<engine::InputField>();
    field->targetGraphic = frame;
    // The text is inset from the frame: an 820 by 96 field gets a 770 by 80 text area, leaving 25
    // units at each side and 8 above and below. The placeholder uses the same rectangle so that
    // both start at the same spot.
    field->textComponent = Text(go->transform(), "Text", {0, 0, rect.width - 50, rect.height - 16}, 36);
    field->textComponent->setAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
    engine::TextUGUI* hint = Text(go->transform(), "Placeholder", {0, 0, rect.width - 50, rect.height - 16}, 36,
                                  placeholderKey);
    hint->setAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
    hint->setColor({0.227f, 0.141f, 0.094f, 0.45f});
    field->placeholder = hint;
    if (password) field->contentType = engine::InputField::ContentType::Password;
    return field;
}

engine::Button* AddButton(engine::Transform* parent, const std::string& name, engine::Rect rect,
                          const std::string& sprite, const std::string& key, engine::TextUGUI** label = nullptr) {
    // Sprite names are relative to the menu texture folder: "Button Red" loads
    // "Textures/Menus/Button Red". A label pointer, when given, receives the button's text.
    return DialogTemplates::AddLocalizedButton(parent, name, rect, "Textures/Menus/" + sprite, key, label);
}

// Creates the objects and fills in the references; listeners and visibility are left to Setup,
// which runs on the created dialog.
GameObject* BuildLoginDialog(engine::Transform* parent) {
    auto* d = DialogTemplates::BuildFrame<LoginDialogController>("Login Dialog Menu", parent, {1100, 800});
    engine::Transform* panel = d->DialogTransform.get();
    auto* login = d->gameObject()->AddComponent<LoginController>();
    d->loginController = login;
    // The controller is a component and an input mapper at once, so the dialog's input context can
    // take its Tab and Return handlers from it.
    if (InputContextComponent* ctx = d->inputContext.get()) ctx->inputMappers.emplace_back(login);

    // Behind the panel, over the scene: a picture of its own, faded in as the dialog opens.
    GameObject* background = GameObject::CreateUI("Space Background", d->gameObject()->transform());
    background->layer = DialogTemplates::kUILayer;
    // A new child comes last among its siblings. Taking the panel's index moves the picture
    // directly before it: with the panel at 0, the picture becomes 0 and the panel 1.
    background->transform()->SetSiblingIndex(panel->GetSiblingIndex());
    engine::RectTransform* bg = background->rectTransform();
    // Anchors at opposite corners with a zero size delta make the picture follow its parent's size
    // at any resolution.
    bg->setAnchorMin({0, 0});
    bg->setAnchorMax({1, 1});
    bg->setSizeDelta({0, 0});
    auto* bgImage = background->AddComponent<engine::Image>();
    bgImage->setSprite(engine::Resources::Load<engine::Sprite>("Textures/Menus/Background Blurred"));
    d->spaceBackground = bgImage;

    // In the panel's coloured header.
    Text(panel, "Title", {50, 292, 820, 90}, 44, "tovrik/login/title");
    engine::Button* back = AddButton(panel, "Back Button", {-460, 292, 96, 96}, "Button Back", "");
    // The pressed sprite set next is used only in this transition mode.
    back->transition = engine::Selectable::Transition::SpriteSwap;
    back->spriteState.pressedSprite = engine::Resources::Load<engine::Sprite>("Textures/Menus/Button Back Pressed");
    if (auto* addons = back->gameObject()->GetComponent<ButtonAddons>()) {
        addons->SetEnableTooltip(true);
        addons->SetTranslationID("back");
    }
    d->backButton = back;

    // The content scrolls inside the panel's body, so it stays reachable on a short screen.
    GameObject* view = Make("Scroll View", panel, {0, -80, 1040, 560});
    const DialogTemplates::ScrollView scroll = DialogTemplates::AddVerticalScrollView(view);
    scroll.scrollRect->movementType = engine::ScrollRect::MovementType::Clamped;
    scroll.scrollRect->scrollSensitivity = 70;
    d->dialogScrollRect = scroll.scrollRect;
    GameObject* content = scroll.content->gameObject();
    // Matches the height of the view and of both areas. A control placed lower needs all of them
    // raised: the lowest one now, centred at -205 and 84 high, ends at -247, within the lower edge
    // at -280.
    content->AddComponent<engine::LayoutElement>()->setPreferredHeight(560);

    // Both areas fill the content.
    GameObject* loginArea = Make("Login Area", content->transform(), {0, 0, 1000, 560});
    login->LoginArea = loginArea;
    login->loginText = AddField(loginArea->transform(), "Login Field", {0, 180, 820, 96}, false, "tovrik/login/email");
    login->passwordText =
        AddField(loginArea->transform(), "Password Field", {0, 60, 820, 96}, true, "tovrik/login/password");
    engine::TextUGUI* label = nullptr;
    login->loginButton = AddButton(loginArea->transform(), "Login Button", {0, -75, 420, 104}, "Button",
                                   "tovrik/login/login", &label);
    // Kept apart from the button because the controller dims the label itself whenever the button
    // is disabled.
    login->loginButtonText = label;
    login->forgotPass = AddButton(loginArea->transform(), "Forgot Password Button", {0, -205, 680, 84}, "Button Blue",
                                  "tovrik/login/forgot-password");

    GameObject* infoArea = Make("Info Area", content->transform(), {0, 0, 1000, 560});
    login->InfoArea = infoArea;
    Text(infoArea->transform(), "Logged In As", {0, 170, 900, 70}, 36, "tovrik/login/logged-in-as");
    // Has no localization key, since SetupInfoArea writes the stored login address into it.
    login->emailText = Text(infoArea->transform(), "Email", {0, 90, 900, 90}, 44);
    login->logoutButton = AddButton(infoArea->transform(), "Logout Button", {0, -75, 420, 104}, "Button Red",
                                    "tovrik/login/logout");
    return d->gameObject();
}

}  // namespace

// Uses the same path that Create asks for, so this has to run before the first dialog is opened.
void LoginDialogController::RegisterTemplates() { engine::Templates::Register(kTemplatePath, BuildLoginDialog); }

}  // namespace tovrik
