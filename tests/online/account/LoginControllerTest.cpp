/*
 * Runs the login panel's login and logout against loopback servers and checks what ends up in the
 * stored account. A login is two requests in a row: the first yields the session token, the second
 * sends that token to fetch the account details. The tests differ in which step fails and in what
 * must then remain of the stored record. The service address sits in a shared ProtectedData
 * object, so a test can point the same panel at another server between logins.
 */
#include "online/account/LoginDialogController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/localization/Language.h"
#include "framework/userdata/ProtectedData.h"
#include "framework/userdata/Userdata.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using testnet::LoopbackServer;

constexpr const char* kPassword = "Pa55word";
constexpr const char* kToken = "sess-77aa88bb";

class LoginControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Language::Load(LanguageZone::en_gb);
        DialogTemplates::RegisterAll();
        Userdata::Reset();
        Userdata::LoadDefault();
        auto* go = engine::GameObject::Create("Protected");
        // The bare base address of the server; the panel adds the paths that the tests register,
        // such as /auth/login.
        go->AddComponent<ProtectedData>()->accountWebServicesBaseUrl = server.Url("");
        panel = engine::GameObject::Create("Panel")->AddComponent<LoginController>();
        // The callbacks only count, so a test can tell whether the panel reported a login.
        panel->Setup([this] { ++logins; }, [this] { ++logouts; });
    }
    void TearDown() override {
        for (const auto& line : host.logs()) {
            EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
        }
    }
    // A failed ASSERT in here leaves only this helper, and the calling test goes on with its own
    // checks.
    void Finish(const Task<void>& t) { ASSERT_TRUE(host.StepUntilAnswered([&] { return t.IsCompleted(); })); }

    test::TestHost host;
    LoopbackServer server;
    LoginController* panel = nullptr;
    int logins = 0, logouts = 0;
};

TEST_F(LoginControllerTest, LoginStoresTheAccountAndRefreshesIt) {
    server.On("/auth/login", LoopbackServer::Reply(200, "OK", std::string(R"({"token":")") + kToken + "\"}"));
    server.On("/api/user/userData", LoopbackServer::Reply(200, "OK", R"({"id":"user-1","isEmailVerified":true})"));
    Finish(panel->Login("ann@example.com", kPassword));
    const AccountData& account = Userdata::Account();
    EXPECT_EQ(account.GetSessionId(), kToken);
    EXPECT_EQ(account.GetLoginId(), "ann@example.com");
    // The reply holds no user name; the id from the second request is what gets stored as one.
    EXPECT_EQ(account.GetUserName(), "user-1");
    EXPECT_TRUE(account.IsEmailVerified());
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].Header("Authorization"), std::string("Bearer ") + kToken);
}

TEST_F(LoginControllerTest, FailedLoginsStoreNothingAndKeepTheOldRecord) {
    Userdata::Account().SetData("old@example.com", "old-session");
    // The last two rows matter most: status 200 alone is no login. Both an unreadable body and an
    // empty object, which brings no token, must leave the old session in place.
    const std::pair<int, std::string> cases[] = {
        {401, R"({"error":"InvalidLogin"})"}, {500, "{}"}, {200, "{not json"}, {200, "{}"}};
    for (const auto& [code, body] : cases) {
        // A new server for each row, at its own address, so the panel has to read the address
        // again at each login.
        LoopbackServer s;
        s.On("/auth/login", LoopbackServer::Reply(code, "X", body));
        ProtectedData::instance()->accountWebServicesBaseUrl = s.Url("");
        Finish(panel->Login("ann@example.com", kPassword));
        EXPECT_EQ(Userdata::Account().GetSessionId(), "old-session") << code << body;
        EXPECT_EQ(logins, 0);
    }
}

TEST_F(LoginControllerTest, NetworkErrorInTheInfoStepKeepsTheLogin) {
    server.On("/auth/login", LoopbackServer::Reply(200, "OK", std::string(R"({"token":")") + kToken + "\"}"));
    // The handler returns without writing a reply, so the second request fails as a network error
    // after the token has already been received.
    server.On("/api/user/userData", [](const testnet::SeenRequest&, testnet::Connection&) {});  // drops
    Finish(panel->Login("ann@example.com", kPassword));
    EXPECT_EQ(Userdata::Account().GetSessionId(), kToken);
}

// The texts of the information dialogs that are open now.
std::vector<std::string> InformationTexts() {
    // Dialogs are looked for among the root objects of the active scene only, and their texts come
    // back in root order.
    std::vector<std::string> texts;
    if (engine::Scene* scene = engine::SceneManager::GetActiveScene())
        for (engine::GameObject* root : scene->GetRootGameObjects())
            if (auto* d = root->GetComponent<InformationDialog>()) texts.push_back(d->Text());
    return texts;
}

TEST_F(LoginControllerTest, AFailedInfoStepEndsTheLoginAndAnUnreadableOneIsNoLoginAtAll) {
    struct Case {
        int code;
        std::string body;
        bool completed;  // "login-completed" follows the error
    };
    // In all three rows the first step succeeds and the account ends up empty. A readable error
    // (500) still finishes with the completed message, while a 200 whose body is broken or empty
    // does not.
    const Case cases[] = {{500, R"({"error":"InvalidSession"})", true}, {200, "{not json", false}, {200, "", false}};
    for (const Case& c : cases) {
        LoopbackServer s;
        s.On("/auth/login", LoopbackServer::Reply(200, "OK", std::string(R"({"token":")") + kToken + "\"}"));
        s.On("/api/user/userData", LoopbackServer::Reply(c.code, "X", c.body));
        ProtectedData::instance()->accountWebServicesBaseUrl = s.Url("");
        Finish(panel->Login("ann@example.com", kPassword));
        EXPECT_FALSE(Userdata::Account().HasData()) << c.body;
        const std::vector<std::string> texts = InformationTexts();
        ASSERT_FALSE(texts.empty()) << c.body;
        // The error has to be the first dialog; the completed message, if there is one, comes
        // after it.
        EXPECT_EQ(texts.front(), Language::Get("unknown-server-response")) << c.body;
        const bool completed =
            std::find(texts.begin(), texts.end(), Language::Get("login-completed")) != texts.end();
        EXPECT_EQ(completed, c.completed) << c.body;
        // Dialogs left open would show up in the next row's texts. They are destroyed at once
        // because the next row does not wait for a frame to pass.
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
            if (root->GetComponent<InformationDialog>()) engine::Object::DestroyImmediate(root);
    }
}

TEST_F(LoginControllerTest, LogoutClearsTheAccountEvenWhenTheServiceFails) {
    // Logging out is a local decision: a 500 from the service must not leave the user logged in.
    for (int code : {200, 500}) {
        LoopbackServer s;
        s.On("/auth/logout", LoopbackServer::Reply(code, "X", "{}"));
        ProtectedData::instance()->accountWebServicesBaseUrl = s.Url("");
        Userdata::Account().SetData("ann@example.com", kToken);
        Finish(panel->Logout());
        EXPECT_FALSE(Userdata::Account().HasData()) << code;
        auto seen = s.Requests();
        ASSERT_EQ(seen.size(), 1u);
        // The token has to be sent before the account is cleared, or this header would arrive
        // without it.
        EXPECT_EQ(seen[0].Header("Authorization"), std::string("Bearer ") + kToken);
    }
}

}  // namespace
}  // namespace tovrik
