#pragma once
// Small array operations used by the pitch tracker.
#include <span>

namespace tovrik::PitchTrackerNamespace {

struct Extensions {
    static void Clear(std::span<float> buffer);
    static void Clear(std::span<double> buffer);
    // Elements startIdx..endIdx inclusive, clipped to the array.
    static void Clear(std::span<float> buffer, int startIdx, int endIdx);
    static void Fill(std::span<float> buffer, float value);
    static void Fill(std::span<double> buffer, double value);
    // Clipped to both arrays (a negative start shifts the other start alike); safe for
    // overlapping moves within one array.
    static void Copy(std::span<const float> fromBuffer, std::span<float> toBuffer, int fromStart, int toStart,
                     int length);
};

}  // namespace tovrik::PitchTrackerNamespace
