// The banner's remote flag against a local server.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/net/WebRequests.h"
#include "music/profiles/Overlord.h"
#include "online/showcase/CheckAdBanner.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

// One row of the answer table: the reply the local server gives to the flag request, and the value
// both CheckAdBanner::ShouldShowBanner and Overlord::ShowZNRScene must hold once the check is
// over. The name becomes the last part of the generated test's name, so it has to be unique and
// made of letters, digits or underscores.
struct FlagCase {
    const char* name;
    int status;  // 0: nothing listens
    const char* body;
    bool expected;
    // True demands an error line in the log. False demands nothing, so such a row does not prove
    // that the log stayed empty.
    bool logsError;
};

// The flag, its address and Overlord's scene flag are static and outlive a test, so they are put
// back both before and after each one; otherwise one row's answer could leak into the next.
class CheckAdBannerTest : public ::testing::TestWithParam<FlagCase> {
protected:
    test::TestHost host;
    testnet::LoopbackServer server;

    void SetUp() override {
        CheckAdBanner::ResetForTests();
        Overlord::ShowZNRScene = true;
    }
    void TearDown() override {
        CheckAdBanner::ResetForTests();
        Overlord::ShowZNRScene = true;
    }
    // Runs one check to its end by polling the web requests on this thread for up to six seconds.
    // A failed assertion here leaves this helper but not the test that called it, so the caller's
    // expectations still run.
    void RunCheck() {
        CheckAdBanner::CheckVersion();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
        while (CheckAdBanner::IsChecking() && std::chrono::steady_clock::now() < until) engine::WebRequests::Poll(20);
        ASSERT_FALSE(CheckAdBanner::IsChecking());
    }
};

TEST_P(CheckAdBannerTest, AnswerDecidesTheBanner) {
    const FlagCase& c = GetParam();
    if (c.status == 0) {
        // A port with no listener makes the connection itself fail, which is a different path from
        // a bad status: the row expects a warning in the log, not an error.
        CheckAdBanner::url = "http://127.0.0.1:" + std::to_string(testnet::LoopbackServer::ClosedPort()) +
                             CheckAdBanner::FlagPath;
    } else {
        server.On(CheckAdBanner::FlagPath, testnet::LoopbackServer::Reply(c.status, "Status", c.body));
        CheckAdBanner::url = server.Url(CheckAdBanner::FlagPath) + CheckAdBanner::FlagQuery;
    }
    // Start from the opposite answer so a check that changes nothing shows.
    CheckAdBanner::ShouldShowBanner = !c.expected;
    RunCheck();
    EXPECT_EQ(CheckAdBanner::ShouldShowBanner, c.expected);
    EXPECT_EQ(Overlord::ShowZNRScene, c.expected);
    if (c.logsError) EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "Banner check"));
    if (c.status == 0) EXPECT_TRUE(host.Logged(engine::LogLevel::Warning, "Banner check failed"));
}

// The rows separate an answer without the flag from an unreadable one. Valid JSON that lacks the
// member means false with no error expected, while an empty body, a page, an array or a text value
// means false and a logged error.
INSTANTIATE_TEST_SUITE_P(
    Answers, CheckAdBannerTest,
    ::testing::Values(FlagCase{"True", 200, R"({"ShouldShowBanner": true})", true, false},
                      FlagCase{"False", 200, R"({"ShouldShowBanner": false})", false, false},
                      FlagCase{"MissingMember", 200, R"({"Other": true})", false, false},
                      FlagCase{"EmptyBody", 200, "", false, true},
                      FlagCase{"NotJson", 200, "<html>maintenance</html>", false, true},
                      FlagCase{"NotAnObject", 200, "[true]", false, true},
                      FlagCase{"MemberNotBoolean", 200, R"({"ShouldShowBanner": "yes"})", false, true},
                      // An error page that still holds the flag gives its value.
                      FlagCase{"ErrorStatusWithFlag", 500, R"({"ShouldShowBanner": true})", true, false},
                      FlagCase{"ErrorStatusPage", 404, "Not Found", false, true},
                      FlagCase{"NetworkError", 0, "", false, false}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

TEST(CheckAdBannerAddress, DefaultIsTheStorageServiceFlagFileWithItsSignature) {
    const std::string url = CheckAdBanner::DefaultUrl();
    EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    EXPECT_NE(url.find("/tk-content/Banner/BannerCheck.txt?sv=2020-04-08&si=tk-content-app-access&sr=b&sig="),
              std::string::npos)
        << url;
    // The storage service's host only: no path of the content store in between.
    EXPECT_EQ(url.find("/packs"), std::string::npos) << url;
}

// A plain test on the parameterized fixture has no parameter, so it must not call GetParam().
TEST_F(CheckAdBannerTest, RequestSendsTheSignedQuery) {
    server.On(CheckAdBanner::FlagPath, testnet::LoopbackServer::Reply(200, "OK", R"({"ShouldShowBanner":true})"));
    CheckAdBanner::url = server.Url(CheckAdBanner::FlagPath) + CheckAdBanner::FlagQuery;
    RunCheck();
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    // The target is the path together with its query, so a query that was dropped or escaped again
    // on the way would show here.
    EXPECT_EQ(seen[0].target, std::string(CheckAdBanner::FlagPath) + CheckAdBanner::FlagQuery);
}

}  // namespace
}  // namespace tovrik
