#pragma once
// A random entry of a list, each entry as likely as its weight.
#include <cstdint>
#include <functional>
#include <type_traits>

#include "util/collections/ListAccess.h"
#include "util/collections/RandomDraw.h"

namespace tovrik::WeightedRandom {

// r = draw * totalWeight; the first entry after whose weight r is 0 or below is
// chosen; the default value (null) when the entries run out first.
template <class L, class Fn>
auto Choose(const L& list, Fn weightFunction, float totalWeight) {
    using T = std::remove_cvref_t<decltype(ListAccess::At(list, 0))>;
    float r = RandomDraw::Value() * totalWeight;
    for (std::int32_t i = 0; i < ListAccess::Count(list); ++i) {
        const T& entry = ListAccess::At(list, i);
        r -= static_cast<float>(std::invoke(weightFunction, entry));
        if (r <= 0.0f) return T(entry);
    }
    return T{};
}

// The total is the single-precision sum of all weights in list order.
template <class L, class Fn>
auto Choose(const L& list, Fn weightFunction) {
    float total = 0.0f;
    for (std::int32_t i = 0; i < ListAccess::Count(list); ++i)
        total += static_cast<float>(std::invoke(weightFunction, ListAccess::At(list, i)));
    return Choose(list, weightFunction, total);
}

}  // namespace tovrik::WeightedRandom
