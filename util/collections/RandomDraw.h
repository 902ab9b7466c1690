#pragma once
// Random draws for the collection helpers. Stands in for the engine's random
// numbers (uniform value in [0, 1], integer in a half-open range); tests and,
// later, the engine can replace the sources.
#include <cstdint>
#include <functional>

namespace tovrik::RandomDraw {

// A uniform value in [0, 1], both ends included.
float Value();
// A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive);

using ValueSource = std::function<float()>;
using RangeSource = std::function<std::int32_t(std::int32_t, std::int32_t)>;
// An empty function restores the built-in generator.
void SetValueSource(ValueSource source);
void SetRangeSource(RangeSource source);

}  // namespace tovrik::RandomDraw
