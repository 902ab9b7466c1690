#pragma once
// The videos the tests play (made at build time by tools/video/make-test-videos.sh) and a
// loopback answer that serves one with byte ranges, a stall, a cut or failures.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/LoopbackServer.h"

namespace engine {
class Texture;
}

namespace tovrik::test {

// "count.mp4": 320x240, 30 fps, 120 frames, a 440 Hz tone; each frame shows its number.
std::filesystem::path TestVideoPath(std::string_view name);
std::string ReadFileBytes(const std::filesystem::path& file);

// The number a picture of the count video shows in its bit blocks; -1 when they can't be read.
int ShownFrameNumber(const engine::Texture& texture);

struct VideoServing {
    // The first answer that reaches this byte stops there until the server is released.
    int64_t stallAt = -1;
    // The first answer that reaches this byte ends there: the connection closes early.
    int64_t cutAt = -1;
    // So many requests are answered "500 Internal Server Error" first.
    int failFirst = 0;
};
testnet::LoopbackServer::Handler ServeVideo(std::string bytes, VideoServing serving = {});

}  // namespace tovrik::test
