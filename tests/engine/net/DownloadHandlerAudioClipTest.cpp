/*
 * Serves a real Ogg recording and a plain text body from a loopback HTTP server and checks what
 * the audio download handler makes of them: a clip, or a processing error and no clip. The handler
 * is attached before RunToEnd sends the request, and its clip is read once the request has ended.
 * A second test loads the same recording through Resources, by path instead of over the network.
 */
#include "engine/net/DownloadHandlerAudioClip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/audio/AudioAssets.h"
#include "engine/core/Resources.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequests.h"
#include "tests/engine/net/RunToEnd.h"
#include "tests/support/LoopbackServer.h"

using engine::WebRequest;
using testnet::LoopbackServer;
using testnet::RunToEnd;

namespace {
const char* kTone = TOVRIK_SOURCE_DIR "/tests/engine/audio/data/tone440.ogg";

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, so
// the failure shows up later, at the clip check.
std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(DownloadHandlerAudioClipTest, OggBodyBecomesAClipAndJunkAnError) {
    LoopbackServer server;
    server.On("/tone.ogg", LoopbackServer::Reply(200, "OK", ReadAll(kTone)));
    server.On("/junk", LoopbackServer::Reply(200, "OK", "not audio"));

    auto good = WebRequest::Get(server.Url("/tone.ogg"));
    auto handler = std::make_shared<engine::DownloadHandlerAudioClip>("tone");
    good->SetDownloadHandler(handler);
    RunToEnd(good);
    EXPECT_EQ(good->result(), WebRequest::Result::Success);
    ASSERT_NE(handler->audioClip(), nullptr);
    EXPECT_GT(handler->audioClip()->length(), 0.1f);

    auto junk = WebRequest::Get(server.Url("/junk"));
    auto junkHandler = std::make_shared<engine::DownloadHandlerAudioClip>("junk");
    junk->SetDownloadHandler(junkHandler);
    RunToEnd(junk);
    EXPECT_EQ(junk->result(), WebRequest::Result::DataProcessingError);
    EXPECT_EQ(junkHandler->audioClip(), nullptr);
}

TEST(DownloadHandlerAudioClipTest, ClipsLoadFromResourcesByPath) {
    engine::Resources::SetRoot(TOVRIK_SOURCE_DIR "/tests/engine/audio");
    engine::RegisterAudioAssetLoaders();
    // The path is relative to the root and has no extension; the clip's name is the last part,
    // "tone440".
    auto clip = engine::Resources::Load<engine::AudioClip>("data/tone440");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "tone440");
    EXPECT_EQ(engine::Resources::Load<engine::AudioClip>("data/missing"), nullptr);
    // Loaders and root are set through static calls, so they are put back for tests that run later
    // in this process.
    engine::Resources::ResetLoaders();
    engine::Resources::SetRoot(TOVRIK_RESOURCES_DIR);
}
