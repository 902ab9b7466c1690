#include "online/account/LoginDialogController.h"

#include <algorithm>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogClickBlocker.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/input/InputContextComponent.h"
#include "framework/localization/Language.h"
#include "framework/localization/LanguageZone.h"
#include "framework/userdata/ProtectedData.h"
#include "framework/userdata/Userdata.h"
#include "framework/widgets/URLController.h"
#include "online/account/AccountCommunication.h"

namespace tovrik {

namespace {

using Callback = LoginController::Callback;

void Run(const std::shared_ptr<Callback>& callback) {
    if (callback && *callback) (*callback)();
}

std::string Trimmed(std::string s) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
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

void CloseLoading(engine::Ref<LoadingDialog>& loading) {
    if (loading) loading->Close();
}

// The account-information step of a login; false when the login must not be called complete.
Task<bool> UpdateAccountInfo() {
    const std::string token = Userdata::Account().GetSessionId().value_or("");
    auto [result, answer] = co_await AccountCommunication::GetAccountInfoFromSession(
        ProtectedData::GetAccountWebServicesBaseUrl() + ProtectedData::Endpoint_GetAccountInfoFromSession, token);
    if (!AccountCommunication::CheckSuccessCode(result.Code)) {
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
        Userdata::Account().ClearData();
        Userdata::Save();
        AccountCommunication::HandleError(result, nullptr, nullptr, true);
        co_return false;
    }
    Userdata::Account().UpdateData(answer->id, answer->isEmailVerified);
    Userdata::Save();
    co_return true;
}

}  // namespace

// --- LoginController

void LoginController::Setup(Callback onLoginUnlock, Callback onLogout) {
    engine::Log::Info("Setting up");
    engine::Ref<LoginController> self(this);
    *onLoginUnlock_ = [self, onLoginUnlock] {
        if (onLoginUnlock) onLoginUnlock();
        if (self) self->SetupPanels();
    };
    *onLogout_ = [self, onLogout] {
        if (onLogout) onLogout();
        if (self) self->SetupPanels();
    };
    if (!hasInitialized_) {
        SetupCallbacks();
        hasInitialized_ = true;
    }
    SetupPanels();
}

void LoginController::SetupCallbacks() {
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
    if (loginButton) loginButton->setInteractable(false);
    SetLabelAlpha(loginButtonText.get(), 0.5f);
    if (loginText) {
        loginText->onValueChanged.Add([self](const std::string& text) {
            if (!self || !self->loginText) return;
            std::string clean = Trimmed(text);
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

void LoginController::UpdateLoginButtonInteractability(const std::string&) {
    const bool ok = loginText && passwordText && loginText->text().find('@') != std::string::npos &&
                    !passwordText->text().empty();
    if (loginButton) loginButton->setInteractable(ok);
    SetLabelAlpha(loginButtonText.get(), ok ? 1.0f : 0.5f);
}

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
    if (AccountCommunicationUtils::IsValidEmail(acc)) {
        Login(acc, passwordText ? passwordText->text() : "");
        return;
    }
    InformationDialog::Create(Language::Get("portal-email-incorrect-format"));
}

bool LoginController::HandleTab() {
    if (passwordText && passwordText->isFocused()) {
        passwordText->DeactivateInputField();
        if (loginText) loginText->ActivateInputField();
    } else if (loginText && loginText->isFocused()) {
        loginText->DeactivateInputField();
        if (passwordText) passwordText->ActivateInputField();
    }
    return true;
}

bool LoginController::HandleSubmit() {
    if (loginButton && loginButton->interactable()) loginButton->onClick.Invoke();
    return true;
}

void LoginController::PostLoginProcessing(const Callback& afterLogin) {
    InformationDialog::Create(Language::Get("login-completed"), Language::Get("ok"), afterLogin);
}

Task<void> LoginController::Login(std::string acc, std::string pass) {
    auto after = onLoginUnlock_;
    engine::Ref<LoadingDialog> loading(LoadingDialog::Create(Language::Get("please-wait")));
    auto [result, answer] = co_await AccountCommunication::Login(
        ProtectedData::GetAccountWebServicesBaseUrl() + ProtectedData::Endpoint_Login, acc, pass, "Tovrik", 1,
        LanguageTypeExtensions::ToZoneName(Language::CurrentZone()));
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
    Userdata::Account().SetData(acc, *answer->token);
    Userdata::Save();
    const bool complete = co_await UpdateAccountInfo();
    CloseLoading(loading);
    if (complete) PostLoginProcessing([after] { Run(after); });
}

Task<void> LoginController::Logout() {
    auto after = onLogout_;
    engine::Ref<LoadingDialog> loading(LoadingDialog::Create(Language::Get("please-wait")));
    const std::string token = Userdata::Account().GetSessionId().value_or("");
    auto [result, answer] = co_await AccountCommunication::Logout(
        ProtectedData::GetAccountWebServicesBaseUrl() + ProtectedData::Endpoint_Logout, token);
    if (!AccountCommunication::CheckSuccessCode(result.Code)) {
        CloseLoading(loading);
        AccountCommunication::HandleError(result, answer ? &*answer : nullptr, [after] { Run(after); }, true);
        Userdata::Account().ClearData();
        Userdata::Save();
        co_return;
    }
    Userdata::Account().ClearData();
    Userdata::Save();
    InformationDialog::Create(Language::Get("logout-completed"), std::nullopt, [after] { Run(after); });
    CloseLoading(loading);
}

// --- LoginDialogController

LoginDialogController* LoginDialogController::Create(Callback onLoginUnlock, Callback onLogout) {
    auto* dialog = dynamic_cast<LoginDialogController*>(Dialog::Create(kTemplatePath, nullptr, nullptr, true, 1));
    if (!dialog) {
        engine::Log::Error("The login dialog template is missing");
        return nullptr;
    }
    dialog->Setup(std::move(onLoginUnlock), std::move(onLogout));
    // A click beside the dialog must not end it.
    if (dialog->ClickBlocker) dialog->ClickBlocker->gameObject()->SetActive(false);
    return dialog;
}

void LoginDialogController::Setup(Callback onLoginUnlock, Callback onLogout) {
    if (loginController) loginController->Setup(std::move(onLoginUnlock), std::move(onLogout));
    engine::Ref<LoginDialogController> self(this);
    if (backButton) {
        backButton->onClick.Clear();
        backButton->onClick.Add([self] {
            if (self) self->End();
        });
    }
    if (inputContext) inputContext->setEnabled(true);
}

void LoginDialogController::End() {
    if (inputContext) inputContext->setEnabled(false);
    engine::Object::DestroyImmediate(gameObject());
}

namespace {

engine::InputField* AddField(engine::Transform* parent, const std::string& name, engine::Rect rect, bool password) {
    engine::GameObject* go = engine::GameObject::CreateUI(name, parent);
    go->layer = DialogTemplates::kUILayer;
    DialogTemplates::PlaceCentered(go, rect);
    auto* field = go->AddComponent<engine::InputField>();
    field->textComponent = DialogTemplates::AddText(go->transform(), "Text", {0, 0, rect.width, rect.height}, 36);
    if (password) field->contentType = engine::InputField::ContentType::Password;
    return field;
}

engine::GameObject* BuildLoginDialog(engine::Transform* parent) {
    auto* d = DialogTemplates::BuildFrame<LoginDialogController>("Login Dialog Menu", parent, {1100, 800});
    engine::Transform* panel = d->DialogTransform.get();
    auto* login = d->gameObject()->AddComponent<LoginController>();
    d->loginController = login;
    d->backButton = DialogTemplates::AddButton(panel, "Back Button", {-450, 330, 140, 90}, "Textures/Menus/Button",
                                               nullptr);

    engine::GameObject* loginArea = engine::GameObject::CreateUI("Login Area", panel);
    loginArea->layer = DialogTemplates::kUILayer;
    DialogTemplates::PlaceCentered(loginArea, {0, -40, 1000, 620});
    login->LoginArea = loginArea;
    login->loginText = AddField(loginArea->transform(), "Login Field", {0, 180, 800, 90}, false);
    login->passwordText = AddField(loginArea->transform(), "Password Field", {0, 60, 800, 90}, true);
    engine::TextUGUI* label = nullptr;
    login->loginButton = DialogTemplates::AddButton(loginArea->transform(), "Login Button", {0, -80, 400, 100},
                                                    "Textures/Menus/Button", &label);
    login->loginButtonText = label;
    login->forgotPass = DialogTemplates::AddButton(loginArea->transform(), "Forgot Password Button",
                                                   {0, -220, 500, 80}, "Textures/Menus/Button", nullptr);

    engine::GameObject* infoArea = engine::GameObject::CreateUI("Info Area", panel);
    infoArea->layer = DialogTemplates::kUILayer;
    DialogTemplates::PlaceCentered(infoArea, {0, -40, 1000, 620});
    login->InfoArea = infoArea;
    login->emailText = DialogTemplates::AddText(infoArea->transform(), "Email", {0, 120, 900, 100}, 40);
    login->logoutButton = DialogTemplates::AddButton(infoArea->transform(), "Logout Button", {0, -80, 400, 100},
                                                     "Textures/Menus/Button", nullptr);
    return d->gameObject();
}

}  // namespace

void LoginDialogController::RegisterTemplates() { engine::Templates::Register(kTemplatePath, BuildLoginDialog); }

}  // namespace tovrik
