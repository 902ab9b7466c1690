#pragma once
// Generators and concatenations that take no source sequence.
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "util/functional/FunctionalExtensions.h"

namespace tovrik::Functional {

namespace detail {

// Counts in 64 bits so that no value past the 32-bit range is ever produced: a
// limit of end + 1 always exists, and a step that would leave the range ends
// the sequence instead of wrapping around.
inline Enumerator<std::int32_t> RangeCursor(std::int64_t start, std::int64_t limit, std::int64_t step) {
    for (std::int64_t v = start; v < limit; v += step) {
        if (v < std::numeric_limits<std::int32_t>::min()) co_return;
        std::int32_t value = static_cast<std::int32_t>(v);
        co_yield value;
    }
}

inline Enumerator<char16_t> CharRangeCursor(std::int32_t start, std::int32_t limit) {
    for (std::int32_t v = start; v < limit; ++v) {
        char16_t c = static_cast<char16_t>(v);
        co_yield c;
    }
}

template <class T>
Enumerator<T> RepeatCursor(std::shared_ptr<const T> val) {
    for (;;) co_yield *val;
}

template <class T>
Enumerator<T> RepeatCountCursor(std::shared_ptr<const T> val, std::int32_t count) {
    while (count > 0) {
        --count;
        co_yield *val;
    }
}

inline Seq<std::int32_t> RangeSeq(std::int64_t start, std::int64_t limit, std::int64_t step) {
    return Seq<std::int32_t>::FromFactory([=] { return RangeCursor(start, limit, step); });
}

}  // namespace detail

namespace F {

template <class T>
Seq<T> Id(T value) {
    return Seq<T>{std::move(value)};
}

inline Seq<std::int32_t> Range(std::int32_t end) { return detail::RangeSeq(0, end, 1); }
inline Seq<std::int32_t> Range(std::int32_t start, std::int32_t end) { return detail::RangeSeq(start, end, 1); }
inline Seq<std::int32_t> Range(std::int32_t start, std::int32_t end, std::int32_t step) {
    return detail::RangeSeq(start, end, step);
}
inline Seq<std::int32_t> RangeInclusive(std::int32_t start, std::int32_t end) {
    return detail::RangeSeq(start, std::int64_t{end} + 1, 1);
}
inline Seq<std::int32_t> RangeInclusive(std::int32_t start, std::int32_t end, std::int32_t step) {
    return detail::RangeSeq(start, std::int64_t{end} + 1, step);
}

// The character units from start to end inclusive; 0xFFFF is reachable.
inline Seq<char16_t> CharRange(char16_t start, char16_t end) {
    return Seq<char16_t>::FromFactory(
        [=] { return detail::CharRangeCursor(start, static_cast<std::int32_t>(end) + 1); });
}

template <class T>
Seq<T> Repeat(T val) {
    return Seq<T>::FromFactory(
        [v = std::make_shared<const T>(std::move(val))] { return detail::RepeatCursor<T>(v); });
}

template <class T>
Seq<T> Repeat(T val, std::int32_t count) {
    return Seq<T>::FromFactory(
        [v = std::make_shared<const T>(std::move(val)), count] { return detail::RepeatCountCursor<T>(v, count); });
}

template <class T>
Seq<T> Concat(std::vector<Seq<T>> seqs) {
    return detail::ConcatMapSeq<T, T>(std::move(seqs), detail::Identity{});
}

// The same, for sequences listed directly: F::Concat(a, b, c).
template <detail::Sequence S, detail::Sequence... More>
    requires(sizeof...(More) > 0 && (std::same_as<detail::ElementOf<S>, detail::ElementOf<More>> && ...))
Seq<detail::ElementOf<S>> Concat(S&& first, More&&... more) {
    return Concat(std::vector<Seq<detail::ElementOf<S>>>{detail::AsSeq(std::forward<S>(first)),
                                                         detail::AsSeq(std::forward<More>(more))...});
}

// fun gives one value per element of the concatenation; nothing is flattened.
template <class T, class Fn>
auto ConcatMap(Fn fun, std::vector<Seq<T>> seqs) {
    using R = detail::ResultOf<Fn, T>;
    return detail::ConcatMapSeq<R, T>(std::move(seqs), std::move(fun));
}

}  // namespace F
}  // namespace tovrik::Functional
