#pragma once
// The login dialog and its panel: log in with an e-mail address and a password, show the
// logged-in account, log out. The account record lives in the user-data store.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/KeyCode.h"
#include "framework/dialogs/Dialog.h"
#include "framework/input/IInputMapper.h"
#include "framework/input/KeyState.h"
#include "util/routines/Task.h"

namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
class ScrollRect;
class TextUGUI;
}  // namespace engine

namespace tovrik {

class LoginController : public engine::Component, public IInputMapper {
public:
    using Callback = std::function<void()>;

    engine::Ref<engine::InputField> loginText;
    engine::Ref<engine::InputField> passwordText;
    engine::Ref<engine::TextUGUI> emailText;
    engine::Ref<engine::Button> loginButton;
    engine::Ref<engine::TextUGUI> loginButtonText;
    engine::Ref<engine::Button> logoutButton;
    engine::Ref<engine::Button> forgotPass;
    engine::Ref<engine::GameObject> LoginArea;
    engine::Ref<engine::GameObject> InfoArea;

    std::string passwordResetUrl = "https://accounts.tovrik.example/requestReset";

    void Setup(Callback onLoginUnlock, Callback onLogout);
    // Both flows return at once; the returned task ends with the flow.
    Task<void> Login(std::string acc, std::string pass);
    Task<void> Logout();

    void SetupPanels();
    void SetupInfoArea();
    void SetupLoginArea() {}
    void UpdateData() { SetupPanels(); }
    void UpdateLoginButtonInteractability(const std::string& = {});
    bool CheckSecretLogin() const;
    void OnLoginButtonClick();
    void OnLogoutButtonClick() { Logout(); }
    // Tab between the two fields; Return clicks the login button when it may be clicked. Both
    // keys count as used, whatever they did.
    bool HandleTab(engine::KeyCode key, KeyState state);
    bool HandleSubmit(engine::KeyCode key, KeyState state);
    void Register(IInputContext& context) override;

    bool hasInitialized() const { return hasInitialized_; }

    static void PostLoginProcessing(const Callback& afterLogin);

protected:
    bool IsStepped() const override { return false; }

private:
    void SetupCallbacks();
    // The flows outlive the panel: they hold these, never the panel itself.
    std::shared_ptr<Callback> onLoginUnlock_ = std::make_shared<Callback>();
    std::shared_ptr<Callback> onLogout_ = std::make_shared<Callback>();
    bool hasInitialized_ = false;
};

class LoginDialogController : public Dialog {
public:
    static constexpr const char* kTemplatePath = "Login/Login Dialog Menu";
    using Callback = std::function<void()>;

    static constexpr float kBackgroundFade = 0.5f;

    engine::Ref<LoginController> loginController;
    engine::Ref<engine::Button> backButton;
    engine::Ref<engine::Image> spaceBackground;
    engine::Ref<engine::ScrollRect> dialogScrollRect;

    static LoginDialogController* Create(Callback onLoginUnlock = nullptr, Callback onLogout = nullptr);
    void Setup(Callback onLoginUnlock, Callback onLogout);
    void End();

    // The template table of the account dialogs.
    static void RegisterTemplates();
};

}  // namespace tovrik
