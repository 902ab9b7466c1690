#pragma once
// Small numeric helpers kept for content tools.
#include <cstdint>
#include <span>
#include <vector>

namespace tovrik::GameUtils {

// The lowest index whose value is at least target in an ascending array; the last index
// when target is above every value; -1 for an empty array.
int LowerBoundIndex(std::span<const float> sorted, float target);
// 16-bit little-endian samples to floats in [-1, 1).
std::vector<float> Pcm16ToFloats(std::span<const uint8_t> bytes);
// Floats to 16-bit little-endian samples (times 32768, cut toward zero, kept in range).
std::vector<uint8_t> FloatsToPcm16(std::span<const float> samples);

}  // namespace tovrik::GameUtils
