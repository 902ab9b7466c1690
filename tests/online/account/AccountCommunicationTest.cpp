/*
 * Drives the account requests against a loopback server and checks both directions: what goes out
 * (method, headers, body) and the pair that comes back, an operation result with status code and
 * error kind beside an optional parsed record. A typical fixture test registers a reply, steps the
 * host until the request's task completes, then reads what the server saw. After each fixture test
 * the host's log is searched for secrets. The tests at the end need no server and check the plain
 * helpers for error texts, device ids, input rules and the printable login record.
 */
#include "online/account/AccountCommunication.h"

#include <gtest/gtest.h>

#include "engine/platform/DeviceInfo.h"
#include "framework/localization/Language.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using testnet::LoopbackServer;

// Distinctive strings, so that finding one in a log line can only mean that the value itself was
// written there.
constexpr const char* kPassword = "S3cretPassw0rd";
constexpr const char* kToken = "tok-9f8e7d6c5b4a";
// Rides in an address's query, as the store's parameters do: never logged either.
constexpr const char* kQueryKey = "sig-77aa31";

class AccountCommunicationTest : public ::testing::Test {
protected:
    void SetUp() override { Language::Load(LanguageZone::en_gb); }
    // Runs after each fixture test, so each request path tested here, failures included, is also a
    // check that neither password, token nor query key reaches the log at any level.
    void TearDown() override {
        for (const auto& line : host.logs()) {
            EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find(kQueryKey), std::string::npos) << line.text;
        }
    }

    // The task completes only while the host is being stepped, so this steps until it has an
    // answer. It uses EXPECT because GoogleTest's ASSERT macros need a function that returns void.
    template <class T>
    T Run(const Task<T>& task) {
        EXPECT_TRUE(host.StepUntilAnswered([&] { return task.IsCompleted(); }));
        return task.Result();
    }

    // Stages one reply for the login path and sends a fixed login to it, so a test varies only the
    // status and the body. The reason phrase "X" is arbitrary.
    AccountAnswer<AccountLoginResponse> LoginWith(int code, std::string body) {
        server.On("/auth/login", LoopbackServer::Reply(code, "X", std::move(body)));
        return Run(AccountCommunication::Login(server.Url("/auth/login"), "ann@example.com", kPassword, "Tovrik", 1,
                                               "en-GB"));
    }

    // Members are destroyed in reverse order, so the server goes before the host.
    test::TestHost host;
    LoopbackServer server;
};

TEST_F(AccountCommunicationTest, LoginPostsTheFormInOrderWithoutTokenAndReadsTheAnswer) {
    // The body carries a member named "extra" that no check reads; it must not stop the rest from
    // being parsed.
    auto [result, answer] =
        LoginWith(200, std::string(R"({"token":")") + kToken + R"(","isAdmin":true,"userName":"ann","extra":1})");
    EXPECT_EQ(result.Code, 200);
    EXPECT_EQ(result.ErrorMessage, "");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->token, kToken);
    EXPECT_TRUE(answer->isAdmin);
    EXPECT_EQ(answer->userName, "ann");

    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_FALSE(seen[0].HasHeader("Authorization"));
    // Searched for rather than compared, so a charset suffix after the media type would still
    // pass.
    EXPECT_NE(seen[0].Header("Content-Type").find("application/x-www-form-urlencoded"), std::string::npos);
    const std::string device = AccountCommunication::EncodeDeviceId(engine::DeviceInfo::UniqueIdentifier());
    // The whole body is compared as one string, so field order counts as well as the values. The
    // "@" of the address has to arrive escaped as %40.
    EXPECT_EQ(seen[0].body, "email=ann%40example.com&password=" + std::string(kPassword) +
                                "&sessionType=APP&productId=Tovrik&productVersion=1&deviceId=" + device +
                                "&languageZone=en-GB&platform=unknown");
}

TEST_F(AccountCommunicationTest, WrongPasswordIsAnErrorStatusWithItsKind) {
    // The kind is sent in lower case on purpose: HandleError below must still turn it into the
    // spelling "InvalidLogin".
    auto [result, answer] = LoginWith(401, R"({"error":"invalidlogin","errorMessage":"nope"})");
    EXPECT_EQ(result.Code, 401);
    EXPECT_FALSE(AccountCommunication::CheckSuccessCode(result.Code));
    // The request itself leaves the error text empty for a 401 that has a readable body. The kind
    // is filled in only when HandleError looks at the record.
    EXPECT_EQ(result.ErrorMessage, "");
    ASSERT_TRUE(answer);
    AccountCommunication::HandleError(result, &*answer, nullptr, false);
    EXPECT_EQ(result.ErrorMessage, "InvalidLogin");
}

TEST_F(AccountCommunicationTest, ServerErrorUsesTheServiceMessage) {
    // "Boom" is not a known kind, so the text shown is the service's own errorMessage while the
    // result is marked UnknownError.
    auto [result, answer] = LoginWith(500, R"({"error":"Boom","errorMessage":"Try later"})");
    EXPECT_EQ(result.Code, 500);
    ASSERT_TRUE(answer);
    EXPECT_EQ(AccountCommunication::ErrorText(result, &*answer), "Try later");
    EXPECT_EQ(result.ErrorMessage, "UnknownError");
}

TEST_F(AccountCommunicationTest, StatusOutsideKnownRangesIsAnUnknownAnswer) {
    // The body would parse as a login, yet no record may come back: the status is judged before
    // the body counts.
    auto [result, answer] = LoginWith(302, R"({"token":"x"})");
    EXPECT_EQ(result.Code, 302);
    EXPECT_EQ(result.ErrorMessage, Language::Get("unknown-server-response"));
    EXPECT_FALSE(answer);
}

TEST_F(AccountCommunicationTest, TokenErrorBodyIsInvalidTokenWhateverTheStatus) {
    // A body with "code" and "description" is taken as a token error even under status 200, where
    // a login record would otherwise be expected.
    auto [result, answer] = LoginWith(200, R"({"code":"expired","description":"gone"})");
    EXPECT_EQ(result.ErrorMessage, "InvalidToken");
    EXPECT_FALSE(answer);
    EXPECT_EQ(AccountCommunication::HandleOperationError(result), Language::Get("portal-token-error"));
}

TEST_F(AccountCommunicationTest, MalformedJsonGivesNoRecordAndLogsWithoutTheBody) {
    // The broken body contains the token, so a parser message that quoted its input would fail the
    // check in TearDown. The status stays 200; only the record is absent.
    auto [result, answer] = LoginWith(200, std::string(R"({"token":")") + kToken + R"(", oops)");
    EXPECT_EQ(result.Code, 200);
    EXPECT_FALSE(answer);
    EXPECT_TRUE(host.Logged(engine::LogLevel::Exception, "could not be read"));
}

TEST_F(AccountCommunicationTest, WrongMemberTypeGivesNoRecord) {
    // Valid JSON, but a number stands where text is expected. The whole record is refused instead
    // of being returned with an empty token.
    auto [result, answer] = LoginWith(200, R"({"token":42})");
    EXPECT_EQ(result.Code, 200);
    EXPECT_FALSE(answer);
}

TEST_F(AccountCommunicationTest, EmptyObjectsInQuotesAreReadAsObjects) {
    server.On("/api/user/userData",
              LoopbackServer::Reply(200, "OK", R"({"id":"u1","isEmailVerified":true,"errorMessage":"{}"})"));
    // "{}" in quotes becomes a bare object, which is no text: the record is refused, not misread.
    auto [result, answer] = Run(AccountCommunication::GetAccountInfoFromSession(server.Url("/api/user/userData"), kToken));
    EXPECT_EQ(result.Code, 200);
    EXPECT_FALSE(answer);
}

TEST_F(AccountCommunicationTest, NetworkErrorHasNoAnswer) {
    // Nothing listens on this port, so the connection itself fails. The key in the query lets
    // TearDown check that the address is not logged in full.
    std::string url = "http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/auth/login?key=" + kQueryKey;
    auto [result, answer] =
        Run(AccountCommunication::Login(url, "ann@example.com", kPassword, "Tovrik", 1, "en-GB"));
    EXPECT_EQ(result.ErrorMessage, "NetworkError");
    EXPECT_TRUE(AccountCommunication::CheckNetworkError(result));
    EXPECT_FALSE(answer);
    // Without a record HandleError must leave NetworkError standing and not replace it with
    // UnknownError.
    AccountCommunication::HandleError(result, nullptr, nullptr, false);
    EXPECT_EQ(result.ErrorMessage, "NetworkError");
}

TEST_F(AccountCommunicationTest, PlainHttpElsewhereIsRefusedWithoutSending) {
    // Neither https nor a loopback address, so the request ends as a network error before anything
    // is sent; the "not https" log line tells this case from a failed connection.
    auto [result, answer] = Run(
        AccountCommunication::Login(std::string("http://accounts.example/auth/login?key=") + kQueryKey, "a@b.c", kPassword, "Tovrik", 1, "en-GB"));
    EXPECT_EQ(result.ErrorMessage, "NetworkError");
    EXPECT_FALSE(answer);
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "not https"));
    EXPECT_TRUE(AccountCommunication::IsAllowedAddress("https://accounts.example/auth"));
    EXPECT_FALSE(AccountCommunication::IsAllowedAddress("http://127.0.0.1.evil.example/"));
}

TEST_F(AccountCommunicationTest, UserDataIsAGetWithTheBearerToken) {
    server.On("/api/user/userData", LoopbackServer::Reply(200, "OK",
                                                          R"({"id":"u1","email":"ann@example.com","isEmailVerified":true,
                                                              "createdAt":"2024-01-02T03:04:05Z"})"));
    auto [result, answer] = Run(AccountCommunication::GetAccountInfoFromSession(server.Url("/api/user/userData"), kToken));
    EXPECT_EQ(result.Code, 200);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->id, "u1");
    EXPECT_TRUE(answer->isEmailVerified);
    // The time is kept as the text the service sent, not converted.
    EXPECT_EQ(answer->createdAt, "2024-01-02T03:04:05Z");
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].Header("Authorization"), std::string("Bearer ") + kToken);
}

TEST_F(AccountCommunicationTest, LogoutPostsAnEmptyFormWithTheBearerToken) {
    server.On("/auth/logout", LoopbackServer::Reply(200, "OK", "{}"));
    auto [result, answer] = Run(AccountCommunication::Logout(server.Url("/auth/logout"), kToken));
    EXPECT_EQ(result.Code, 200);
    // An empty object still counts as a record: the answer is present although it has no members
    // to read.
    EXPECT_TRUE(answer);
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "");
    EXPECT_EQ(seen[0].Header("Authorization"), std::string("Bearer ") + kToken);
}

TEST_F(AccountCommunicationTest, SpecialPostSendsRawJsonAndReadsTheBodyAsItCame) {
    // The empty-object fix-up of the form posts does not apply here.
    server.On("/raw", LoopbackServer::Reply(400, "Bad", R"({"error":"InvalidEmail","errorMessage":"{}"})"));
    // The name holds a non-ASCII letter, so the comparison with the body the server saw also shows
    // that the UTF-8 bytes pass through unescaped.
    const std::string json = R"({"email":"ann@example.com","name":"Ænne"})";
    auto [result, answer] = Run(AccountCommunication::DoSpecialPostRequest<PortalResponse>(json, server.Url("/raw")));
    EXPECT_EQ(result.Code, 400);
    // Unlike the form posts, which leave the text empty for a 401, this request reports an error
    // text of its own for a 400 and still hands back the parsed record.
    EXPECT_FALSE(result.ErrorMessage.empty()) << "the request's own error text";
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->errorMessage, "{}");
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, json);
    EXPECT_EQ(seen[0].Header("Content-Type"), std::string("application/json"));
    EXPECT_FALSE(seen[0].HasHeader("Authorization"));

    // Registering the same path again replaces the reply for the second request, which covers
    // success with another record type.
    server.On("/raw", LoopbackServer::Reply(200, "OK", R"({"token":"t"})"));
    auto [ok, login] = Run(AccountCommunication::DoSpecialPostRequest<AccountLoginResponse>("{}", server.Url("/raw")));
    EXPECT_EQ(ok.Code, 200);
    EXPECT_TRUE(ok.ErrorMessage.empty());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->token, "t");
}

TEST(AccountCommunicationPure, ErrorKindsMapToTheirTexts) {
    Language::Load(LanguageZone::en_gb);
    struct Case {
        const char* error;
        const char* kind;
        std::string text;
    };
    std::string tooMany = Language::Get("portal-too-many-logins");
    // The language text has a placeholder of three characters; the expected text is built here
    // with the app's name in its place.
    if (auto at = tooMany.find("{0}"); at != std::string::npos) tooMany.replace(at, 3, Language::Get("app-name"));
    // Upper case is accepted in the third-party spelling of a kind, as TOOMANYLOGINS shows.
    // InvalidSession has no text of its own here and falls back to the unknown answer.
    const Case cases[] = {
        {"InvalidLogin", "InvalidLogin", Language::Get("portal-invalid-login")},
        {"TOOMANYLOGINS", "TooManyLogins", tooMany},
        {"EmailAlreadyExists", "EmailAlreadyExists", Language::Get("portal-email-already-exists")},
        {"InvalidSession", "UnknownError", Language::Get("unknown-server-response")},
    };
    for (const auto& c : cases) {
        // A fresh result for each row, because ErrorText writes the kind into it as well as
        // returning the text.
        OperationResult result{"", 400};
        PortalResponse response;
        response.error = c.error;
        EXPECT_EQ(AccountCommunication::ErrorText(result, &response), c.text) << c.error;
        EXPECT_EQ(result.ErrorMessage, c.kind) << c.error;
    }
    OperationResult none{"", 500};
    EXPECT_EQ(AccountCommunication::ErrorText(none, nullptr), Language::Get("unknown-server-response"));
    EXPECT_EQ(none.ErrorMessage, "UnknownError");
}

TEST(AccountCommunicationPure, DeviceIdIsTheHexOfAtMostFiveBytes) {
    // Only the first five bytes count, two hex digits each: "a" is 0x61 and "e" is 0x65, so "fgh"
    // is dropped.
    EXPECT_EQ(AccountCommunication::EncodeDeviceId("abcdefgh"), "6162636465");
    EXPECT_EQ(AccountCommunication::EncodeDeviceId("ab"), "6162");
    // The limit counts bytes, not characters: the accented letter takes two (c3 a9), leaving room
    // for "123" only. The literal is split so that the digits are not read as part of the hex
    // escape.
    EXPECT_EQ(AccountCommunication::EncodeDeviceId("\xc3\xa9" "1234"), "c3a9313233");
    EXPECT_EQ(AccountCommunication::EncodeDeviceId(""), "");
}

TEST(AccountCommunicationPure, Validators) {
    EXPECT_TRUE(AccountCommunicationUtils::IsValidEmail("ann.b+x@mail.example.com"));
    EXPECT_FALSE(AccountCommunicationUtils::IsValidEmail("Ann@example.com"));
    EXPECT_FALSE(AccountCommunicationUtils::IsValidEmail("ann@-example.com"));
    EXPECT_FALSE(AccountCommunicationUtils::IsValidEmail("ann@example-.com"));
    // One part of the domain may have 63 characters, as in DNS; 64 is one too many.
    EXPECT_FALSE(AccountCommunicationUtils::IsValidEmail("ann@" + std::string(64, 'a') + ".com"));
    EXPECT_TRUE(AccountCommunicationUtils::IsValidEmail("ann@" + std::string(63, 'a') + ".com"));
    EXPECT_TRUE(AccountCommunicationUtils::IsValidPassword("Abc123"));
    EXPECT_FALSE(AccountCommunicationUtils::IsValidPassword("Abc12"));
    EXPECT_FALSE(AccountCommunicationUtils::IsValidPassword("abc123"));
    // Length limits from both sides: 6 characters pass and 5 fail, while "A1" plus 47 makes 49 and
    // passes and plus 48 makes 50 and fails. "abc123" is long enough but has no capital.
    EXPECT_FALSE(AccountCommunicationUtils::IsValidPassword("A1" + std::string(48, 'b')));
    EXPECT_TRUE(AccountCommunicationUtils::IsValidPassword("A1" + std::string(47, 'b')));
    EXPECT_FALSE(AccountCommunicationUtils::IsValidFirstName("Ann Lee"));
    EXPECT_FALSE(AccountCommunicationUtils::IsValidFirstName("   "));
    // A missing name is refused like a blank one, so callers may pass an empty optional.
    EXPECT_FALSE(AccountCommunicationUtils::IsValidFirstName(std::nullopt));
    EXPECT_TRUE(AccountCommunicationUtils::IsValidFirstName("Ann"));
}

TEST(AccountCommunicationPure, LoginLineLeavesThePasswordOut) {
    AccountLoginRequest r;
    r.email = "a@b.c";
    r.password = kPassword;
    r.platform = "unknown";
    // The second check guards the first: it shows that the line really prints fields, so the
    // password is not absent merely because the text is empty.
    EXPECT_EQ(r.ToString().find(kPassword), std::string::npos);
    EXPECT_NE(r.ToString().find("[Platform] unknown"), std::string::npos);
}

}  // namespace
}  // namespace tovrik
