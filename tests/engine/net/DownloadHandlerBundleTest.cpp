/*
 * Downloads a zip bundle, a web page sent with status 200 and a 404 page from a loopback server,
 * and checks how the bundle handler ends each one. A log sink gathers error lines during the whole
 * test, so the expected count carries over from one request to the next: none after the good
 * bundle, one after the junk, still one after the 404.
 */
#include "engine/net/DownloadHandlerBundle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequests.h"
#include "tests/engine/bundles/ZipFiles.h"
#include "tests/engine/net/RunToEnd.h"
#include "tests/support/LoopbackServer.h"

using engine::WebRequest;
using Result = engine::WebRequest::Result;
using testnet::LoopbackServer;
using testnet::RunToEnd;

namespace {


TEST(DownloadHandlerBundleTest, BodyBecomesABundleOrADataProcessingError) {
    LoopbackServer server;
    const auto zip = testbundles::MakeZip(testbundles::SongEntries());
    // Built from iterators, since a zip holds zero bytes at which a C string would end.
    server.On("/pack/content", LoopbackServer::Reply(200, "OK", std::string(zip.begin(), zip.end())));
    server.On("/junk", LoopbackServer::Reply(200, "OK", "<html>captive portal</html>"));
    server.On("/gone", LoopbackServer::Reply(404, "Not Found", "<html>no</html>"));
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](const engine::LogLine& l) {
        if (l.level >= engine::LogLevel::Error) errors.push_back(l.text);
    });

    auto good = WebRequest::Get(server.Url("/pack/content"));
    auto goodHandler = std::make_shared<engine::DownloadHandlerBundle>("pack/content");
    good->SetDownloadHandler(goodHandler);
    RunToEnd(good);
    EXPECT_EQ(good->result(), Result::Success);
    ASSERT_NE(goodHandler->assetBundle(), nullptr);
    EXPECT_NE(goodHandler->assetBundle()->LoadTextAsset("score"), nullptr);
    EXPECT_EQ(goodHandler->data().size(), zip.size());  // the bytes stay, to be saved to disk
    EXPECT_TRUE(errors.empty());

    auto junk = WebRequest::Get(server.Url("/junk"));
    auto junkHandler = std::make_shared<engine::DownloadHandlerBundle>("junk");
    junk->SetDownloadHandler(junkHandler);
    RunToEnd(junk);
    // The transfer itself went well with status 200; it is the handler's refusal that turns the
    // result into an error. The name given to the handler appears in the message.
    EXPECT_EQ(junk->result(), Result::DataProcessingError);
    EXPECT_THAT(junk->error(), ::testing::HasSubstr("Bundle \"junk\" refused"));
    EXPECT_EQ(junkHandler->assetBundle(), nullptr);
    EXPECT_EQ(errors.size(), 1u);

    // An error page is not read as a bundle at all.
    auto gone = WebRequest::Get(server.Url("/gone"));
    auto goneHandler = std::make_shared<engine::DownloadHandlerBundle>("gone");
    gone->SetDownloadHandler(goneHandler);
    RunToEnd(gone);
    EXPECT_EQ(gone->result(), Result::HttpError);
    // With an HTTP error the body stays readable as text, no bundle is tried and no further line
    // is logged.
    EXPECT_EQ(goneHandler->text(), "<html>no</html>");
    EXPECT_EQ(errors.size(), 1u);
    // The sink writes into the local vector by reference, so it is removed before the vector goes
    // away.
    engine::Log::RemoveSink(sink);
}

}  // namespace
