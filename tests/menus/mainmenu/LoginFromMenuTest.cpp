// The login dialog opened from the main menu, worked with the pointer and the keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogClickBlocker.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/userdata/ProtectedData.h"
#include "framework/userdata/Userdata.h"
#include "online/account/LoginDialogController.h"
#include "tests/menus/startup/MenusFixture.h"

namespace tovrik::menustest {
namespace {

using engine::GameObject;

// Ends with a slash, so the name of a child can be appended directly to form a full path for Find
// and Click.
constexpr const char* kArea = "Login Dialog Menu/Panel/Scroll View/Viewport/Content/Login Area/";

// Reaches the dialog the way a user does, through the menu's login button, so each test starts
// with the dialog open above the main menu and a profile loaded.
class LoginFromMenu : public MenusFixture {
protected:
    LoginDialogController* dialog = nullptr;

    // The order matters: the hook that creates the dialog has to be in place before the click, and
    // the profile has to be loaded before the menu scene opens. A fatal assertion in here makes
    // gtest skip the test body, so the tests can use dialog without a null check.
    void SetUp() override {
        MenusFixture::SetUp();
        // Passes the menu's logout callback on to the dialog, which takes it over by move.
        MainMenuSceneController::OpenLoginDialog = [](std::function<void()> afterLogout) {
            LoginDialogController::Create(nullptr, std::move(afterLogout));
        };
        MakeProfile("Ada", LanguageZone::en_gb);
        ASSERT_TRUE(UserProfile::Load("Ada"));
        OpenScene(SceneId::MainMenu);
        host.Step(3);
        ASSERT_TRUE(host.Click("Main Menu Canvas/Menu Buttons/Login Button"));
        dialog = WaitForDialog<LoginDialogController>("Login Dialog Menu");
        ASSERT_NE(dialog, nullptr);
    }
    // The result of Find is used unchecked, so the name must be that of an object directly under
    // the login area.
    engine::InputField* Field(const char* name) {
        return GameObject::Find(std::string(kArea) + name)->GetComponent<engine::InputField>();
    }
    static std::string Label(const std::string& button) {
        return GameObject::Find(button + "/Label")->GetComponent<engine::TextUGUI>()->text();
    }
    // Looks at the root objects of the active scene and not at their children. The texts come in
    // root order, which the exact comparison in the keyboard test depends on.
    static std::vector<std::string> InformationTexts() {
        std::vector<std::string> texts;
        for (GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
            if (auto* d = root->GetComponent<InformationDialog>()) texts.push_back(d->Text());
        return texts;
    }
};

TEST_F(LoginFromMenu, TheDialogIsCaptionedFadesInOverItsOwnBackgroundAndOpensAtTheTop) {
    // Captions are compared with the language lookup and not with fixed words, so a changed
    // translation does not break the test.
    EXPECT_EQ(Label(std::string(kArea) + "Login Button"), Language::Get("tovrik/login/login"));
    EXPECT_EQ(Label(std::string(kArea) + "Forgot Password Button"), Language::Get("tovrik/login/forgot-password"));
    EXPECT_EQ(GameObject::Find("Login Dialog Menu/Panel/Title")->GetComponent<engine::TextUGUI>()->text(),
              Language::Get("tovrik/login/title"));
    EXPECT_EQ(Field("Login Field")->placeholder->GetComponent<engine::TextUGUI>()->text(),
              Language::Get("tovrik/login/email"));
    EXPECT_FLOAT_EQ(dialog->spaceBackground->color().a, 1.0f) << "faded in by now";
    EXPECT_NEAR(dialog->dialogScrollRect->content->anchoredPosition().y, 0.0f, 0.5f) << "its content shows from the top";
    ASSERT_TRUE(dialog->ClickBlocker);
    EXPECT_FALSE(dialog->ClickBlocker->gameObject()->activeSelf()) << "a click beside it must not end it";

    // Logged in, the other area shows with its own caption.
    Userdata::Account().SetData("ann@example.com", "token");
    // The account was filled directly, behind the dialog's back, so the panels have to be set up
    // again for the switch from the login area to the info area to take place.
    dialog->loginController->SetupPanels();
    host.Step();
    EXPECT_EQ(Label("Login Dialog Menu/Panel/Scroll View/Viewport/Content/Info Area/Logout Button"),
              Language::Get("tovrik/login/logout"));
    EXPECT_EQ(GameObject::Find("Login Dialog Menu/Panel/Scroll View/Viewport/Content/Info Area/Email")
                  ->GetComponent<engine::TextUGUI>()
                  ->text(),
              "ann@example.com");

    // Unlike the raw dialog pointer, this reference can be tested after the object is destroyed:
    // it then turns false.
    engine::Ref<LoginDialogController> ref(dialog);
    ASSERT_TRUE(host.Click("Login Dialog Menu/Panel/Back Button"));
    host.Step(3);
    EXPECT_FALSE(ref) << "the back arrow ends the dialog";
    EXPECT_EQ(ActiveScene(), "Main Menu");
}

// Walks through the focus and the button state in one go: no focus, login filled alone, then both
// fields filled. The button is interactable just in the last state, and Return is tried both
// before and after it is reached.
TEST_F(LoginFromMenu, TabMovesBetweenTheFieldsAndReturnLogsInOnceBothAreFilled) {
    engine::InputField* login = Field("Login Field");
    engine::InputField* password = Field("Password Field");
    auto* button = GameObject::Find(std::string(kArea) + "Login Button")->GetComponent<engine::Button>();

    host.PressKey(engine::KeyCode::Tab);  // neither field has the focus: nothing moves
    host.Step(2);
    EXPECT_FALSE(login->isFocused());
    EXPECT_FALSE(password->isFocused());

    ASSERT_TRUE(host.Click(std::string(kArea) + "Login Field"));
    host.Step(2);
    ASSERT_TRUE(login->isFocused());
    host.TypeText(" HUTPI@Lornq ");
    host.Step(2);
    EXPECT_EQ(login->text(), ProtectedData::GetDeveloperLogin()) << "lower case, without blanks at the ends";
    host.PressKey(engine::KeyCode::Return);  // no password yet: the button cannot be clicked
    host.Step(3);
    EXPECT_FALSE(button->interactable());
    // With the button disabled, Return must not start a login, so no message dialog may have
    // appeared.
    EXPECT_TRUE(InformationTexts().empty());

    // Clicks the field again so that the focus is certain before Tab, whatever the Return above
    // did to it.
    ASSERT_TRUE(host.Click(std::string(kArea) + "Login Field"));
    host.Step(2);
    host.PressKey(engine::KeyCode::Tab);
    host.Step(2);
    EXPECT_TRUE(password->isFocused());
    EXPECT_FALSE(login->isFocused());
    host.TypeText(ProtectedData::GetDeveloperPassword());
    host.Step(2);
    EXPECT_TRUE(button->interactable());
    // From the second field Tab goes back to the first, so the two fields form a ring.
    host.PressKey(engine::KeyCode::Tab);
    host.Step(2);
    EXPECT_TRUE(login->isFocused()) << "and back";

    // The developer credentials unlock without a request and leave the account as it was.
    host.PressKey(engine::KeyCode::Return);
    host.Step(5);
    const std::vector<std::string> texts = InformationTexts();
    // Two dialogs are expected in this order, and any further one would fail the comparison. The
    // empty account below shows that this path stores no login data.
    EXPECT_EQ(texts, (std::vector<std::string>{"Ah malandro.", Language::Get("login-completed")}));
    EXPECT_FALSE(Userdata::Account().HasData());
}

}  // namespace
}  // namespace tovrik::menustest
