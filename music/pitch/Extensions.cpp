/*
 * Fills, clears and copies float and double arrays, with the ranged forms cutting their indices to
 * the arrays instead of failing.
 */
#include "music/pitch/Extensions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tovrik::PitchTrackerNamespace {

void Extensions::Clear(std::span<float> buffer) { std::fill(buffer.begin(), buffer.end(), 0.0f); }

void Extensions::Clear(std::span<double> buffer) { std::fill(buffer.begin(), buffer.end(), 0.0); }

void Extensions::Clear(std::span<float> buffer, int startIdx, int endIdx) {
    // 64-bit bounds let endIdx be the largest int without the counter overflowing; an empty buffer
    // gives an end of -1 and the loop does not run.
    int64_t from = std::max<int64_t>(startIdx, 0);
    int64_t to = std::min<int64_t>(endIdx, static_cast<int64_t>(buffer.size()) - 1);
    for (int64_t i = from; i <= to; ++i) buffer[static_cast<size_t>(i)] = 0.0f;
}

void Extensions::Fill(std::span<float> buffer, float value) { std::fill(buffer.begin(), buffer.end(), value); }

void Extensions::Fill(std::span<double> buffer, double value) { std::fill(buffer.begin(), buffer.end(), value); }

void Extensions::Copy(std::span<const float> fromBuffer, std::span<float> toBuffer, int fromStart, int toStart,
                      int length) {
    if (toBuffer.empty() || fromBuffer.empty()) return;
    int64_t from = fromStart, to = toStart, len = length;
    // Each negative start is cut off both sides, so the samples that remain keep their pairing:
    // fromStart -2, toStart 0, length 5 becomes from 0, to 2, length 3. A start past the end makes
    // the length zero or negative, and nothing is copied.
    if (from < 0) {
        to -= from;
        len += from;
        from = 0;
    }
    if (to < 0) {
        from -= to;
        len += to;
        to = 0;
    }
    len = std::min({len, static_cast<int64_t>(fromBuffer.size()) - from, static_cast<int64_t>(toBuffer.size()) - to});
    if (len <= 0) return;
    // memmove copies as if through a temporary, which covers the backward case.
    std::memmove(toBuffer.data() + to, fromBuffer.data() + from, static_cast<size_t>(len) * sizeof(float));
}

}  // namespace tovrik::PitchTrackerNamespace
