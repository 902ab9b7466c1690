/*
 * Draws random floats and integers from one shared Mersenne Twister, unless a replacement source
 * is installed for that kind of draw. The generator and both replacement slots are function-local
 * statics, so each is built on first use.
 */
#include "util/collections/RandomDraw.h"

#include <random>
#include <utility>

namespace tovrik::RandomDraw {

namespace {

std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

ValueSource& ValueOverride() {
    static ValueSource source;
    return source;
}

RangeSource& RangeOverride() {
    static RangeSource source;
    return source;
}

}  // namespace

float Value() {
    if (ValueOverride()) return ValueOverride()();
    auto& g = Generator();
    // Dividing by the largest draw includes 1 in the range.
    return static_cast<float>(static_cast<double>(g() - std::mt19937::min()) /
                              static_cast<double>(std::mt19937::max() - std::mt19937::min()));
}

std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive) {
    // A replacement gets the bounds unchecked, before the empty-range test.
    if (RangeOverride()) return RangeOverride()(minInclusive, maxExclusive);
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the minus 1: (0, 3) draws 0, 1 or 2.
    return std::uniform_int_distribution<std::int32_t>(minInclusive, maxExclusive - 1)(Generator());
}

void SetValueSource(ValueSource source) { ValueOverride() = std::move(source); }
void SetRangeSource(RangeSource source) { RangeOverride() = std::move(source); }

}  // namespace tovrik::RandomDraw
