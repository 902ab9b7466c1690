/*
 * Searches a sorted array by halving and converts audio samples between 16-bit little-endian bytes
 * and floats.
 */
#include "music/songaudio/GameUtils.h"

#include <algorithm>
#include <cmath>

namespace tovrik::GameUtils {

int LowerBoundIndex(std::span<const float> sorted, float target) {
    if (sorted.empty()) return -1;
    int low = 0, high = static_cast<int>(sorted.size()) - 1;
    while (low < high) {
        // The middle rounds down, so high = mid always shrinks the range. For {1, 3, 5} and target
        // 4, mid 1 holds 3, low becomes 2 and 2 is returned.
        const int mid = low + (high - low) / 2;
        if (sorted[static_cast<size_t>(mid)] < target) low = mid + 1;
        else high = mid;
    }
    return low;
}

std::vector<float> Pcm16ToFloats(std::span<const uint8_t> bytes) {
    // An odd last byte is ignored.
    std::vector<float> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        // Bytes 00 80 form 0x8000, which is -32768 and becomes -1.0.
        const auto v = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
        out[i] = v / 32768.0f;
    }
    return out;
}

std::vector<uint8_t> FloatsToPcm16(std::span<const float> samples) {
    std::vector<uint8_t> out(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        const float scaled = std::isfinite(samples[i]) ? std::trunc(samples[i] * 32768.0f) : 0.0f;
        // Clamping comes before the cast, which is undefined out of range: 1.0 scales to 32768 and
        // is stored as 32767.
        const auto v = static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
        const auto u = static_cast<uint16_t>(v);
        out[2 * i] = static_cast<uint8_t>(u & 0xFF);
        out[2 * i + 1] = static_cast<uint8_t>(u >> 8);
    }
    return out;
}

}  // namespace tovrik::GameUtils
