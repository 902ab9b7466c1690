#pragma once
// Bit, float and string tests on plain values.
#include <cmath>
#include <cstdint>
#include <string_view>

namespace tovrik {

namespace ByteExtensions {

// Only the low five bits of the bit number count, so 39 reads as 7 and 8..31 are never set.
constexpr bool IsBitSet(uint8_t b, int bit) { return ((static_cast<uint32_t>(b) >> (bit & 31)) & 1u) != 0; }
// The byte with the bit set or cleared (numbers of 8 and above, modulo 32, change nothing).
constexpr uint8_t SetBit(uint8_t b, int bit) {
    return (bit & 31) < 8 ? static_cast<uint8_t>(b | (1u << (bit & 31))) : b;
}
constexpr uint8_t UnsetBit(uint8_t b, int bit) {
    return (bit & 31) < 8 ? static_cast<uint8_t>(b & ~(1u << (bit & 31))) : b;
}

}  // namespace ByteExtensions

namespace FloatExtensions {

// Linear, without clamping.
constexpr float Remap(float value, float oldMin, float oldMax, float newMin, float newMax) {
    return (value - oldMin) / (oldMax - oldMin) * (newMax - newMin) + newMin;
}
// |a - b| <= epsilon in single precision; false with a NaN.
inline bool Approximately(float a, float b, float epsilon = 0.001f) { return std::fabs(a - b) <= epsilon; }

}  // namespace FloatExtensions

namespace StringExtensions {

// Ordinal comparisons of code units (no culture, no case folding). UTF-8 texts compare
// byte by byte, which gives the same answers as comparing their UTF-16 units.
template <class Char>
constexpr bool StartsWithFast(std::basic_string_view<Char> str, std::basic_string_view<Char> prefix) {
    if (str.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (str[i] != prefix[i]) return false;
    return true;
}
template <class Char>
constexpr bool EndsWithFast(std::basic_string_view<Char> str, std::basic_string_view<Char> suffix) {
    if (str.size() < suffix.size()) return false;
    const size_t offset = str.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i)
        if (str[offset + i] != suffix[i]) return false;
    return true;
}
constexpr bool StartsWithFast(std::string_view str, std::string_view prefix) { return StartsWithFast<char>(str, prefix); }
constexpr bool EndsWithFast(std::string_view str, std::string_view suffix) { return EndsWithFast<char>(str, suffix); }
constexpr bool StartsWithFast(std::u16string_view str, std::u16string_view prefix) {
    return StartsWithFast<char16_t>(str, prefix);
}
constexpr bool EndsWithFast(std::u16string_view str, std::u16string_view suffix) {
    return EndsWithFast<char16_t>(str, suffix);
}

}  // namespace StringExtensions
}  // namespace tovrik
