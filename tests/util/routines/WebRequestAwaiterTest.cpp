/*
 * Checks that a web request can be awaited from a task, using real requests to a loopback server.
 * Nothing completes by itself: the test thread has to poll WebRequests, and continuations run on
 * that same thread. One test awaits whole requests through a coroutine, the other calls the
 * awaiter directly to cover the possible orders of completion and registration.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/DownloadHandler.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequests.h"
#include "tests/support/TestHost.h"
#include "util/routines/Task.h"
#include "util/routines/WebRequestExtensions.h"
// The loopback server of the engine's web request tests.
#include "tests/support/LoopbackServer.h"

using namespace tovrik;
using engine::WebRequest;
using engine::WebRequests;
using testnet::LoopbackServer;
using tovrik::test::TestHost;

namespace {

// The condition is tested before polling, so one that already holds returns without a poll. The
// ten-second deadline turns a request that never finishes into a failed assertion instead of a
// hang.
bool PollUntil(const std::function<bool()>& cond) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        WebRequests::Poll(10);
    }
    return true;
}

// The request is a local of the coroutine, so it stays alive across the await and its body can be
// read afterwards. The two references are written after the await and must outlive the task.
Task<bool> Fetch(std::string url, std::string& body, bool& resumedOnThisThread) {
    auto request = WebRequest::Get(std::move(url));
    const auto thread = std::this_thread::get_id();
    bool ok = co_await WebRequestExtensions::GetAwaiter(request->SendWebRequest());
    resumedOnThisThread = std::this_thread::get_id() == thread;
    // Without a download handler the body is reported as empty.
    body = request->downloadHandler() ? request->downloadHandler()->text() : std::string();
    co_return ok;
}

}  // namespace

TEST(WebRequestAwaiterTest, AwaitGivesTrueOnlyForSuccess) {
    TestHost host;
    LoopbackServer server;
    server.On("/ok", LoopbackServer::Reply(200, "OK", "hello"));
    server.On("/missing", LoopbackServer::Reply(404, "Not Found", "no such page"));
    struct Case {
        std::string url;
        bool ok;
        std::string body;
    };
    // An HTTP error gives false but still delivers its body, while a refused connection gives
    // false with nothing to read.
    const Case cases[] = {
        {server.Url("/ok"), true, "hello"},
        {server.Url("/missing"), false, "no such page"},  // an HTTP error with a body
        {"http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/", false, ""},
    };
    for (const Case& c : cases) {
        std::string body;
        // Declared before the task so that both outputs outlive it.
        bool sameThread = false;
        Task<bool> t = Fetch(c.url, body, sameThread);
        ASSERT_TRUE(PollUntil([&] { return t.IsCompleted(); })) << c.url;
        EXPECT_EQ(t.Result(), c.ok) << c.url;
        EXPECT_EQ(body, c.body) << c.url;
        EXPECT_TRUE(sameThread);
    }
    EXPECT_EQ(host.CountLogs(engine::LogLevel::Exception), 0);
}

// A continuation must run exactly once whether the request completes before the awaiter is built,
// between building it and registering, or after registering. The shared counter rises by one for
// each of the three.
TEST(WebRequestAwaiterTest, ContinuationAfterCompletionRunsAtOnceAndOnce) {
    TestHost host;
    LoopbackServer server;
    server.On("/ok", LoopbackServer::Reply(200, "OK", "x"));

    // Completed while the awaiter held no continuation yet.
    auto request = WebRequest::Get(server.Url("/ok"));
    auto op = request->SendWebRequest();
    WebRequestExtensions::WebRequestAwaiter early(op);
    EXPECT_FALSE(early.IsCompleted());
    ASSERT_TRUE(PollUntil([&] { return op->isDone(); }));
    int runs = 0;
    // The operation is already done, so the continuation runs inside this call rather than at the
    // next poll.
    early.OnCompleted([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(early.GetResult());

    // Completed before the awaiter was built.
    auto late = WebRequestExtensions::GetAwaiter(op);
    EXPECT_TRUE(late.IsCompleted());
    late.OnCompleted([&] { ++runs; });
    EXPECT_EQ(runs, 2);
    // A further poll must not run the continuations again, so the count stays at 2.
    WebRequests::Poll();
    EXPECT_EQ(runs, 2);

    // Stored first, run by the completion.
    auto second = WebRequest::Get(server.Url("/ok"))->SendWebRequest();
    WebRequestExtensions::WebRequestAwaiter waiting(second);
    // The request is still in flight, so the continuation is only stored and the count does not
    // move until polling completes it.
    waiting.OnCompleted([&] { ++runs; });
    EXPECT_EQ(runs, 2);
    ASSERT_TRUE(PollUntil([&] { return second->isDone(); }));
    WebRequests::Poll();
    EXPECT_EQ(runs, 3);
}
