/*
 * Runs web requests against a loopback server whose handlers answer, stall, drop the connection or
 * send too much, and checks result, status, error text and body. Requests advance while the test
 * calls WebRequests::Poll, so the tests send first and then poll until a condition holds. The
 * fixture owns the server and a log sink, and its tear-down checks that no request is left active.
 * A derived fixture adds a stalled route and a callback counter for the tests on completion,
 * abort, owners and disposal.
 */
#include "engine/net/WebRequest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/net/WebRequests.h"
#include "tests/support/LoopbackServer.h"

using engine::WebRequest;
using engine::WebRequests;
using Result = engine::WebRequest::Result;
using testnet::Connection;
using testnet::LoopbackServer;
using testnet::SeenRequest;
using namespace std::chrono_literals;

namespace {

// Polls like the frame loop until cond holds; the deadline only keeps a broken
// build from hanging the suite.
bool PollUntil(const std::function<bool()>& cond) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // The condition is tested before the first poll, so one that already holds returns true
    // without moving the network.
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        WebRequests::Poll(10);
    }
    return true;
}

// WebRequests and Log are used through static calls, so whatever a test leaves behind would reach
// the next one; tear-down clears it.
class WebRequestTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Handlers may still be parked in Stall or SleepFor. Release wakes them first, then the
        // client side is aborted, and then the server is stopped.
        server.Release();
        WebRequests::AbortAll();
        server.Stop();
        // The sink's lambda holds this fixture's address and must not outlive it.
        engine::Log::RemoveSink(sink);
        EXPECT_EQ(WebRequests::ActiveCount(), 0u);
    }

    // Sends and polls until the request has ended and its completion ran.
    void Run(const std::shared_ptr<WebRequest>& request) {
        auto op = request->SendWebRequest();
        // A failed ASSERT leaves Run but not the calling test, whose own checks still go on.
        ASSERT_TRUE(PollUntil([&] { return request->isDone(); }));
        // A request can be done before its completion has been called, as after Abort; this
        // further poll delivers it.
        WebRequests::Poll();
    }

    bool Logged(std::string_view part) const {
        for (const auto& line : lines)
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }

    LoopbackServer server;
    std::vector<engine::LogLine> lines;
    // Declared after lines because members are initialised in order and the sink appends to lines
    // as soon as something is logged.
    int sink = engine::Log::AddSink([this](const engine::LogLine& line) { lines.push_back(line); });
};

// --- answers

TEST_F(WebRequestTest, OkAnswerGivesTextBytesStatusAndHeaders) {
    server.On("/hello", LoopbackServer::Reply(200, "OK", "h\xC3\xA9llo", "X-Tag: seven\r\n"));
    auto request = WebRequest::Get(server.Url("/hello"));
    Run(request);

    EXPECT_EQ(request->result(), Result::Success);
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->downloadHandler()->text(), "h\xC3\xA9llo");
    // Five characters but six bytes: the accented letter takes two in UTF-8.
    EXPECT_EQ(request->downloadHandler()->data().size(), 6u);
    EXPECT_EQ(request->downloadedBytes(), 6u);
    EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
    // The server sent "X-Tag"; the lookup ignores upper and lower case.
    EXPECT_EQ(request->GetResponseHeader("x-tag"), "seven");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
}

TEST_F(WebRequestTest, StatusDecidesBetweenSuccessAndHttpError) {
    struct Case {
        int code;
        const char* reason;
        const char* body;
        Result result;
        const char* error;
    };
    // 399 and 400 sit on either side of the border between success and error. For an HTTP error
    // the error text is the status line; for a success it is empty.
    const Case cases[] = {
        {204, "No Content", "", Result::Success, ""},
        {302, "Found", "moved", Result::Success, ""},  // redirects are not followed unless asked
        {399, "Odd", "x", Result::Success, ""},
        {400, "Bad Request", "bad", Result::HttpError, "HTTP/1.1 400 Bad Request"},
        {401, "Unauthorized", R"({"error":"InvalidLogin","errorMessage":"x"})", Result::HttpError,
         "HTTP/1.1 401 Unauthorized"},
        {404, "Not Found", "missing", Result::HttpError, "HTTP/1.1 404 Not Found"},
        {500, "Internal Server Error", "boom", Result::HttpError, "HTTP/1.1 500 Internal Server Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string path = "/status" + std::to_string(c.code);
        // The Location header goes out with each of these codes, so that a wrongly followed one
        // would show up as a request for /elsewhere.
        server.On(path, LoopbackServer::Reply(c.code, c.reason, c.body, "Location: /elsewhere\r\n"));
        auto request = WebRequest::Get(server.Url(path));
        Run(request);
        EXPECT_EQ(request->result(), c.result);
        EXPECT_EQ(request->responseCode(), c.code);
        EXPECT_EQ(request->error(), c.error);
        // The body of an error answer is kept: callers read the service's message from it.
        EXPECT_EQ(request->downloadHandler()->text(), c.body);
    }
    // Only the asked paths were fetched: /elsewhere never.
    for (const auto& seen : server.Requests()) EXPECT_NE(seen.Path(), "/elsewhere");
}

// The chain has two hops, /r1 to /r2 to /final. A limit of 5 covers them, a limit of 1 is used up
// at /r2, and the default of 0 hands back the 302 itself.
TEST_F(WebRequestTest, RedirectChainIsFollowedOnlyWhenAsked) {
    server.On("/r1", LoopbackServer::Reply(302, "Found", "", "Location: /r2\r\n"));
    server.On("/r2", LoopbackServer::Reply(301, "Moved Permanently", "", "Location: /final?x=1\r\n"));
    server.On("/final", LoopbackServer::Reply(200, "OK", "arrived"));

    auto followed = WebRequest::Get(server.Url("/r1"));
    followed->SetRedirectLimit(5);
    Run(followed);
    EXPECT_EQ(followed->result(), Result::Success);
    EXPECT_EQ(followed->responseCode(), 200);
    EXPECT_EQ(followed->downloadHandler()->text(), "arrived");
    // finalUrl tells where the chain ended, query included, while url keeps the address first
    // asked for.
    EXPECT_EQ(followed->finalUrl(), server.Url("/final?x=1"));
    EXPECT_EQ(followed->url(), server.Url("/r1"));

    auto tooFew = WebRequest::Get(server.Url("/r1"));
    tooFew->SetRedirectLimit(1);
    Run(tooFew);
    EXPECT_EQ(tooFew->result(), Result::NetworkError);
    EXPECT_EQ(tooFew->error(), "Redirect limit exceeded");

    auto notFollowed = WebRequest::Get(server.Url("/r1"));
    Run(notFollowed);
    EXPECT_EQ(notFollowed->responseCode(), 302);
    EXPECT_EQ(notFollowed->GetResponseHeader("Location"), "/r2");
    EXPECT_EQ(notFollowed->finalUrl(), server.Url("/r1"));

    int finals = 0;
    for (const auto& seen : server.Requests()) finals += seen.Path() == "/final";
    // Just the first request got as far as /final; the one with limit 1 stopped before fetching
    // it.
    EXPECT_EQ(finals, 1);
}

// Without Content-Length the closing of the connection marks the end of the body, so here a close
// is a success and not a broken transfer.
TEST_F(WebRequestTest, BodyWithoutContentLengthEndsWithTheConnection) {
    std::string body(300000, 'z');
    server.On("/stream", [&](const SeenRequest&, Connection& c) {
        c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        c.Send(body.substr(0, 1000));
        // The pause between the first 1000 bytes and the other 299000 gives the polls time to see
        // a partly received body.
        c.SleepFor(50ms);
        c.Send(body.substr(1000));
    });
    auto request = WebRequest::Get(server.Url("/stream"));
    request->SendWebRequest();
    float seenProgress = 0.0f;
    ASSERT_TRUE(PollUntil([&] {
        // Sampled just while the request is running, since a finished one reports 1 and would
        // spoil the upper bound below.
        if (!request->isDone()) seenProgress = std::max(seenProgress, request->downloadProgress());
        return request->isDone();
    }));
    EXPECT_EQ(request->result(), Result::Success);
    EXPECT_EQ(request->downloadHandler()->text(), body);
    // Without a length the progress still moved, below 1, while bytes came.
    EXPECT_GT(seenProgress, 0.0f);
    EXPECT_LT(seenProgress, 1.0f);
}

// --- failures without an HTTP answer

TEST_F(WebRequestTest, ClosedPortIsANetworkError) {
    // Nobody listens on this port, so no status line ever comes and the response code stays 0.
    auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/x");
    Run(request);
    EXPECT_EQ(request->result(), Result::NetworkError);
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_EQ(request->error(), "Cannot connect to destination host");
}

TEST_F(WebRequestTest, DroppedConnectionMidBodyIsANetworkErrorThatKeepsTheStatus) {
    server.On("/drop", [](const SeenRequest&, Connection& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
        c.Send(std::string(40, 'a'));
    });  // the server closes after 40 of 100 bytes
    auto request = WebRequest::Get(server.Url("/drop"));
    Run(request);
    EXPECT_EQ(request->result(), Result::NetworkError);
    // The status line had arrived before the break, so the code is kept although the result is a
    // network error. The 40 bytes received are still counted.
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->error(), "Connection closed before the answer was complete");
    EXPECT_EQ(request->downloadedBytes(), 40u);
}

TEST_F(WebRequestTest, DroppedConnectionBeforeAnyAnswer) {
    // The handler returns without sending anything, which closes the connection. Connecting did
    // work, hence a different message from the closed port.
    server.On("/nothing", [](const SeenRequest&, Connection&) {});
    auto request = WebRequest::Get(server.Url("/nothing"));
    Run(request);
    EXPECT_EQ(request->result(), Result::NetworkError);
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_EQ(request->error(), "Empty reply from server");
}

TEST_F(WebRequestTest, StallMidBodyShowsAsStoppedProgressThenTimesOut) {
    server.On("/stall", [](const SeenRequest&, Connection& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
        c.Send(std::string(40, 'a'));
        c.Stall();
    });
    auto request = WebRequest::Get(server.Url("/stall"));
    request->SetTimeout(1.0);
    request->SendWebRequest();
    // isDone is part of the condition so that a request that fails early ends the wait at once;
    // the next line then reports it.
    ASSERT_TRUE(PollUntil([&] { return request->downloadedBytes() == 40 || request->isDone(); }));
    ASSERT_FALSE(request->isDone());
    // 40 of the announced 100 bytes give 0.4.
    EXPECT_NEAR(request->downloadProgress(), 0.4f, 1e-6);
    for (int i = 0; i < 5; ++i) WebRequests::Poll(5);
    EXPECT_NEAR(request->downloadProgress(), 0.4f, 1e-6);  // a stall is visible as progress that stops

    ASSERT_TRUE(PollUntil([&] { return request->isDone(); }));
    EXPECT_EQ(request->result(), Result::NetworkError);
    EXPECT_EQ(request->error(), "Request timeout");
    // A timeout does not throw away what had already arrived.
    EXPECT_EQ(request->downloadHandler()->data().size(), 40u);
}

TEST_F(WebRequestTest, SlowAnswerPastTheTimeoutIsANetworkError) {
    server.On("/slow", [](const SeenRequest&, Connection& c) {
        c.SleepFor(5s);  // released at tear-down
        c.Send(LoopbackServer::Response(200, "OK", "late"));
    });
    auto request = WebRequest::Get(server.Url("/slow"));
    // Half a second against an answer held back for five: the timeout has to strike before the
    // first byte, so there is no status code.
    request->SetTimeout(0.5);
    Run(request);
    EXPECT_EQ(request->result(), Result::NetworkError);
    EXPECT_EQ(request->error(), "Request timeout");
    EXPECT_EQ(request->responseCode(), 0);
}

TEST_F(WebRequestTest, TimeoutsAreOnByDefault) {
    // Never sent; the getters alone show what a new request starts with.
    auto request = WebRequest::Get(server.Url("/"));
    EXPECT_GT(request->timeout(), 0.0);
    EXPECT_GT(request->connectTimeout(), 0.0);
    EXPECT_EQ(request->redirectLimit(), 0);
}

TEST_F(WebRequestTest, OnlyWebSchemesAreFetched) {
    // A local file, another protocol and a string without a scheme. Each must end as a network
    // error with no data, so a file URL cannot read from the disk.
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "not a url"}) {
        SCOPED_TRACE(url);
        auto request = WebRequest::Get(url);
        Run(request);
        EXPECT_EQ(request->result(), Result::NetworkError);
        EXPECT_TRUE(request->downloadHandler()->data().empty());
    }
}

TEST_F(WebRequestTest, OversizedBodyIsADataProcessingError) {
    server.On("/big", LoopbackServer::Reply(200, "OK", std::string(5000, 'b')));
    auto request = WebRequest::Get(server.Url("/big"));
    // The cap has to be in place before sending. With 5000 bytes against 1000 the request fails
    // even though the server answered 200.
    request->downloadHandler()->SetMaxBytes(1000);
    Run(request);
    EXPECT_EQ(request->result(), Result::DataProcessingError);
    EXPECT_THAT(request->error(), ::testing::HasSubstr("size limit"));
}

// --- what is sent

TEST_F(WebRequestTest, FormPostIsUrlEncodedUtf8InFieldOrder) {
    server.On("/form", LoopbackServer::Reply(200, "OK", "ok"));
    // The fields cover the awkward cases: a plus sign must become %2B because a bare + stands for
    // a space, the two bytes of the accented letter become %C3%BC, an empty value still sends
    // "empty=", and a repeated name is sent twice instead of being replaced.
    engine::WebForm form;
    form.AddField("email", "a+b@x.io");
    form.AddField("password", "p&s= \xC3\xBC");
    form.AddField("name", "two words");
    form.AddField("empty", "");
    form.AddField("email", "again");
    auto request = WebRequest::Post(server.Url("/form"), form);
    Run(request);
    ASSERT_EQ(server.Requests().size(), 1u);
    // A local copy, so that the reference taken from it stays valid for the checks.
    const auto all = server.Requests();
    const SeenRequest& seen = all[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.body, "email=a%2Bb%40x.io&password=p%26s%3D+%C3%BC&name=two+words&empty=&email=again");
    // With an Expect header a client may hold back the body until the server gives an interim
    // answer.
    EXPECT_FALSE(seen.HasHeader("Expect"));
}

TEST_F(WebRequestTest, EmptyFormPostsNoBody) {
    server.On("/logout", LoopbackServer::Reply(200, "OK", "{}"));
    auto request = WebRequest::Post(server.Url("/logout"), engine::WebForm{});
    Run(request);
    ASSERT_EQ(server.Requests().size(), 1u);
    const auto all = server.Requests();
    const SeenRequest& seen = all[0];
    EXPECT_EQ(seen.method, "POST");
    // An empty form is still a POST with an explicit length of 0, but it names no content type as
    // there is no content.
    EXPECT_EQ(seen.Header("Content-Length"), "0");
    EXPECT_FALSE(seen.HasHeader("Content-Type"));
    EXPECT_EQ(seen.body, "");
}

TEST_F(WebRequestTest, RawPostSendsBytesWithItsContentType) {
    server.On("/json", LoopbackServer::Reply(201, "Created", "{}"));
    const std::string json = R"({"name":"J\u00fcrgen","n":1})";
    auto request = WebRequest::Post(server.Url("/json"), json, "application/json");
    Run(request);
    EXPECT_EQ(request->result(), Result::Success);
    EXPECT_FLOAT_EQ(request->uploadProgress(), 1.0f);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(server.Requests()[0].body, json);
}

TEST_F(WebRequestTest, BearerTokenHeaderIsSentOnlyWhenSet) {
    server.On("/me", LoopbackServer::Reply(200, "OK", "{}"));
    auto withToken = WebRequest::Get(server.Url("/me"));
    withToken->SetRequestHeader("Authorization", "Bearer abc.def");
    withToken->SetRequestHeader("authorization", "Bearer tok-2");  // replaces, one header only
    Run(withToken);
    auto without = WebRequest::Get(server.Url("/me"));
    Run(without);

    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    int authHeaders = 0;
    // Counts both spellings, because setting the header under another case must replace the
    // earlier value and not add a second line.
    for (const auto& [name, value] : seen[0].headers) authHeaders += name == "authorization" || name == "Authorization";
    EXPECT_EQ(authHeaders, 1);
    EXPECT_EQ(seen[0].Header("Authorization"), "Bearer tok-2");
    // The second request was built afresh, so a token set on one request must not leak into
    // another.
    EXPECT_FALSE(seen[1].HasHeader("Authorization"));
}

// A line break ends a header on the wire, so this value would smuggle in X-Injected as a header of
// its own. The whole header is dropped and logged, yet the request itself still goes out.
TEST_F(WebRequestTest, HeaderWithLineBreakIsRefused) {
    server.On("/h", LoopbackServer::Reply(200, "OK", ""));
    auto request = WebRequest::Get(server.Url("/h"));
    request->SetRequestHeader("X-Token", "a\r\nX-Injected: yes");
    request->SetRequestHeader("Bad\nName", "v");
    Run(request);
    EXPECT_TRUE(Logged("refused header"));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_FALSE(server.Requests()[0].HasHeader("X-Injected"));
    EXPECT_FALSE(server.Requests()[0].HasHeader("X-Token"));
}

// --- completion, abort, owner

class WebRequestLifetimeTest : public WebRequestTest {
protected:
    // Two routes for the lifetime tests: /stall sends 3 of 10 announced bytes and then waits, /ok
    // answers at once.
    void SetUp() override {
        server.On("/stall", [](const SeenRequest&, Connection& c) {
            c.Send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
            c.Stall();
        });
        server.On("/ok", LoopbackServer::Reply(200, "OK", "fine"));
    }

    // A request that has received its first bytes and then waits for ever.
    std::shared_ptr<WebRequest> InFlight() {
        auto request = WebRequest::Get(server.Url("/stall"));
        request->SendWebRequest()->completed.Add([this](engine::AsyncOperation&) { ++calls; });
        // EXPECT and not ASSERT, since ASSERT can be used only in functions that return void.
        EXPECT_TRUE(PollUntil([&] { return request->downloadedBytes() == 3; }));
        return request;
    }

    // How often a completion ran; requests made by InFlight within one test share this counter.
    int calls = 0;
};

TEST_F(WebRequestLifetimeTest, CompletionRunsOnceOnTheMainThreadPoll) {
    auto request = WebRequest::Get(server.Url("/ok"));
    auto op = request->SendWebRequest();
    // Sending again returns the operation already running and does not start a second transfer.
    EXPECT_EQ(request->SendWebRequest(), op);
    op->completed.Add([&](engine::AsyncOperation& done) {
        ++calls;
        EXPECT_TRUE(done.isDone());
        EXPECT_EQ(request->downloadHandler()->text(), "fine");
    });
    // Adds 100 and not 1, so that a removal that failed would show plainly as 101.
    const int removed = op->completed.Add([&](engine::AsyncOperation&) { calls += 100; });
    op->completed.Remove(removed);
    EXPECT_FALSE(op->isDone());  // nothing moves before the first poll
    ASSERT_TRUE(PollUntil([&] { return op->isDone(); }));
    EXPECT_EQ(calls, 1);
    // Further polls must not deliver the completion a second time.
    for (int i = 0; i < 3; ++i) WebRequests::Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
}

TEST_F(WebRequestLifetimeTest, OperationAloneKeepsTheRequestAlive) {
    std::weak_ptr<WebRequest> weak;
    std::string text;
    {
        auto request = WebRequest::Get(server.Url("/ok"));
        weak = request;
        auto op = request->SendWebRequest();
        // Captures a raw pointer on purpose: a shared one stored in the operation's own callback
        // list would keep it alive in a circle, and the weak pointer below might never expire.
        op->completed.Add([&text, raw = op.get()](engine::AsyncOperation&) {
            text = raw->webRequest().downloadHandler()->text();
        });
    }
    ASSERT_TRUE(PollUntil([&] { return !text.empty(); }));
    EXPECT_EQ(text, "fine");
    EXPECT_TRUE(weak.expired());  // released once its completion ran
}

TEST_F(WebRequestLifetimeTest, AbortEndsAsNetworkErrorAndCallsBackAtTheNextPoll) {
    auto request = InFlight();
    request->Abort();
    // Abort sets the final state at once, but the callback waits for the next poll, so it never
    // runs inside the Abort call.
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), Result::NetworkError);
    EXPECT_EQ(request->error(), "Request aborted");
    EXPECT_EQ(calls, 0);
    WebRequests::Poll();
    EXPECT_EQ(calls, 1);
    // Aborting a request that has already ended changes nothing and queues no second completion.
    request->Abort();
    WebRequests::Poll();
    EXPECT_EQ(calls, 1);
}

TEST_F(WebRequestLifetimeTest, ExpiredOwnerAbortsWithoutCallbacks) {
    auto owner = std::make_shared<int>(1);
    auto request = WebRequest::Get(server.Url("/stall"));
    request->SetOwner(owner);
    auto op = request->SendWebRequest();
    op->completed.Add([this](engine::AsyncOperation&) { ++calls; });
    ASSERT_TRUE(PollUntil([&] { return request->downloadedBytes() == 3; }));
    // The request does not keep its owner alive: dropping this one reference expires it, and a
    // single poll is enough to notice.
    owner.reset();
    WebRequests::Poll();
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(op->isDone());  // a routine waiting on it is not left hanging
    EXPECT_EQ(request->result(), Result::NetworkError);
    EXPECT_EQ(WebRequests::ActiveCount(), 0u);
    WebRequests::Poll();
    EXPECT_EQ(calls, 0);
}

TEST_F(WebRequestLifetimeTest, OwnerGoneWhileTheAnswerWaitsCallsNobody) {
    server.On("/held", [](const SeenRequest&, Connection& c) {
        c.Stall();
        c.Send(LoopbackServer::Response(200, "OK", "late"));
    });
    auto owner = std::make_shared<int>(1);
    auto request = WebRequest::Get(server.Url("/held"));
    request->SetOwner(owner);
    request->SendWebRequest()->completed.Add([this](engine::AsyncOperation&) { ++calls; });
    // Waits until the server has seen the request, so that the owner goes away during the transfer
    // and not before it.
    ASSERT_TRUE(PollUntil([&] { return !server.Requests().empty(); }));
    server.Release();  // the whole answer is on its way before the next poll
    // Sleeps without polling, so the answer can arrive while the client has not yet looked at it.
    // The owner's end must win over the waiting data.
    std::this_thread::sleep_for(50ms);
    owner.reset();
    for (int i = 0; i < 10; ++i) WebRequests::Poll(5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(request->result(), Result::NetworkError);

    auto early = WebRequest::Get(server.Url("/ok"));
    // The temporary is the sole owner reference and dies at the end of this statement.
    early->SetOwner(std::make_shared<int>(2));  // expired at once
    early->SendWebRequest()->completed.Add([this](engine::AsyncOperation&) { ++calls; });
    for (int i = 0; i < 5; ++i) WebRequests::Poll(5);
    EXPECT_EQ(calls, 0);
    // The one request seen is /held; /ok was dropped before it reached the network.
    EXPECT_EQ(server.Requests().size(), 1u);  // never sent
}

TEST_F(WebRequestLifetimeTest, DisposeStopsSilentlyAndReleasesTheBody) {
    auto request = InFlight();
    // Unlike Abort, Dispose also cancels the completion and lets go of the download handler, so
    // the body cannot be read afterwards.
    request->Dispose();
    EXPECT_TRUE(request->isDisposed());
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->downloadHandler(), nullptr);
    WebRequests::Poll();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(WebRequests::ActiveCount(), 0u);

    // Disposing an ended request whose completion is still queued (after Abort).
    auto aborted = InFlight();
    aborted->Abort();
    // Abort has queued a completion for the next poll; Dispose must withdraw it. The counter is
    // still 0 from the first half, so one check covers both requests.
    aborted->Dispose();
    WebRequests::Poll();
    EXPECT_EQ(calls, 0);
}

TEST_F(WebRequestLifetimeTest, ManyRequestsRunSideBySide) {
    // Started first and never finishing, to show that a waiting request does not hold up the eight
    // that follow.
    auto stalled = InFlight();
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < 8; ++i) {
        requests.push_back(WebRequest::Get(server.Url("/ok")));
        requests.back()->SendWebRequest();
    }
    ASSERT_TRUE(PollUntil([&] {
        return std::all_of(requests.begin(), requests.end(), [](auto& r) { return r->isDone(); });
    }));
    for (auto& r : requests) EXPECT_EQ(r->downloadHandler()->text(), "fine");
    // Still running at the end; the fixture's tear-down aborts it.
    EXPECT_FALSE(stalled->isDone());
}

TEST(WebFormTest, EscapesEveryByteOutsideTheSafeSet) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Letters, digits and *-._ pass unchanged, a space becomes +, and other bytes become % with
    // two upper-case hex digits. Escaping goes byte by byte, so the three UTF-8 bytes of the euro
    // sign give three groups. The tilde is escaped as well, unlike in ordinary URL encoding.
    const Case cases[] = {
        {"abcXYZ019", "abcXYZ019"}, {"*-._", "*-._"},       {" ", "+"},          {"+", "%2B"},
        {"~", "%7E"},               {"a=b&c", "a%3Db%26c"}, {"\xE2\x82\xAC", "%E2%82%AC"}, {"%", "%25"},
        {"\n", "%0A"},              {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::WebForm::EscapeComponent(c.in), c.out) << c.in;
}

}  // namespace
