#pragma once
// The videos the tests play (made at build time by tools/video/make-test-videos.sh) and a
// loopback answer that serves one with byte ranges, a stall, a cut or failures.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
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
// The same for the picture drawn in a rectangle of a screenshot (pixels, y up).
int ShownFrameNumber(const engine::Texture& screenshot, engine::Rect area);

struct VideoServing {
    // The first answer that reaches this byte stops there until the server is released.
    int64_t stallAt = -1;
    // The first answer that reaches this byte ends there, short of the length it promised:
    // the connection breaks off.
    int64_t cutAt = -1;
    // So many requests are answered "500 Internal Server Error" first, and after the cut.
    int failFirst = 0;
    int failAfterCut = 0;
};
testnet::LoopbackServer::Handler ServeVideo(std::string bytes, VideoServing serving = {});

}  // namespace tovrik::test
