/*
 * Finds and loads the test clips, reads the frame number back out of a drawn picture, and builds a
 * handler that answers HTTP requests with a clip. The handler works out the byte range, sends the
 * headers, then sends the body in up to three pieces so that it can pause or break off at a chosen
 * byte. Its counters and one-time flags sit in a state that copies of the handler share, so a
 * fault used up on one connection stays used up on the next.
 */
#include "tests/support/TestVideos.h"

#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/render/Texture.h"

namespace tovrik::test {

std::filesystem::path TestVideoPath(std::string_view name) {
    return std::filesystem::path(TOVRIK_TEST_VIDEO_DIR) / std::string(name);
}

std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int ShownFrameNumber(const engine::Texture& texture) {
    return ShownFrameNumber(texture, {0, 0, float(texture.width()), float(texture.height())});
}

int ShownFrameNumber(const engine::Texture& screenshot, engine::Rect area) {
    // A narrower area would give blocks less than a pixel wide, a lower one a sampling offset of
    // less than a pixel.
    if (area.width < 10 || area.height < 12) return -1;
    // Ten blocks across the top sixth, lowest bit first; rows are kept bottom first.
    const int y = int(area.y + area.height - 1 - area.height / 12);
    int number = 0;
    for (int bit = 0; bit < 10; ++bit) {
        // Reads the middle of each block: in a 320x240 picture bit 0 is at x 16, bit 9 at x 304,
        // all in row 219.
        const engine::Color32 c = screenshot.GetPixel(int(area.x + (bit + 0.5f) * area.width / 10), y);
        // Blocks 0 and 2 lit give 5; a red value from 65 to 192 is neither on nor off and spoils
        // the whole reading.
        if (c.r > 192) number |= 1 << bit;
        else if (c.r > 64) return -1;
    }
    return number;
}

testnet::LoopbackServer::Handler ServeVideo(std::string bytes, VideoServing serving) {
    struct State {
        std::string bytes;
        VideoServing serving;
        std::atomic<int> requests{0};
        std::atomic<int> failsAfterCut{0};
        std::atomic<bool> stalled{false}, cut{false};
    };
    auto state = std::make_shared<State>();
    state->bytes = std::move(bytes);
    state->serving = serving;
    return [state](const testnet::SeenRequest& request, testnet::Connection& c) {
        // With failFirst 2, requests 0 and 1 fail and the third is served. Failures after the cut
        // are counted once the cut has happened.
        const bool failNow = state->requests.fetch_add(1) < state->serving.failFirst ||
                             (state->cut && state->failsAfterCut.fetch_add(1) < state->serving.failAfterCut);
        if (failNow) {
            c.Send(testnet::LoopbackServer::Response(500, "Internal Server Error", "try again"));
            return;
        }
        const int64_t total = int64_t(state->bytes.size());
        int64_t from = 0, to = total - 1;
        const std::string range = request.Header("Range");
        const bool partial = range.rfind("bytes=", 0) == 0;
        if (partial) {
            const std::string spec = range.substr(6);
            const auto dash = spec.find('-');
            from = std::stoll(spec.substr(0, dash));
            // "bytes=100-" runs to the last byte, "bytes=100-199" sends 100 bytes, and an end past
            // the file is pulled back to it.
            if (dash + 1 < spec.size()) to = std::min<int64_t>(to, std::stoll(spec.substr(dash + 1)));
            if (from > to) {
                c.Send("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                return;
            }
        }
        std::string head = partial ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
        head += "Content-Type: video/mp4\r\nAccept-Ranges: bytes\r\nConnection: close\r\n";
        head += "Content-Length: " + std::to_string(to - from + 1) + "\r\n";
        if (partial)
            head += "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(to) + "/" +
                    std::to_string(total) + "\r\n";
        if (!c.Send(head + "\r\n")) return;
        int64_t at = from;
        // `end` is exclusive, and `at` moves on so that the next piece continues where this one
        // stopped.
        auto sendUpTo = [&](int64_t end) {
            if (end <= at) return true;
            const bool ok = c.Send(std::string_view(state->bytes).substr(size_t(at), size_t(end - at)));
            at = end;
            return ok;
        };
        const VideoServing& s = state->serving;
        // The flag is exchanged last, so an answer that doesn't reach the byte leaves the stall
        // for a later one.
        if (s.stallAt > at && s.stallAt <= to && !state->stalled.exchange(true)) {
            if (!sendUpTo(s.stallAt)) return;
            c.Stall();
        }
        if (s.cutAt > at && s.cutAt <= to && !state->cut.load()) {
            sendUpTo(s.cutAt);
            state->cut = true;
            return;
        }
        sendUpTo(to + 1);
    };
}

}  // namespace tovrik::test
