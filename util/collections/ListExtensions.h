#pragma once
// Helpers over random-access lists (std::vector, std::deque, ListSlice), the
// list first. They check nothing themselves beyond what keeps memory safe: an
// index out of range throws std::out_of_range.
#include <algorithm>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "util/collections/ListAccess.h"
#include "util/collections/RandomDraw.h"
#include "util/functional/Seq.h"
#include "util/functional/SeqDetail.h"

namespace tovrik {

namespace detail {

template <class Gen>
std::int32_t NextBelow(Gen& generator, std::int32_t bound) {
    if constexpr (std::is_invocable_r_v<std::int32_t, Gen&, std::int32_t>) {
        return generator(bound);
    } else {
        return std::uniform_int_distribution<std::int32_t>(0, bound - 1)(generator);
    }
}

template <class P>
concept PointerLike = std::is_pointer_v<P> || requires(const P& p) { std::to_address(p); };

// The element's own text form.
template <class X>
std::string ToText(const X& x) {
    if constexpr (std::is_same_v<X, bool>) {
        return x ? "True" : "False";
    } else if constexpr (std::is_same_v<X, char>) {
        return std::string(1, x);
    } else if constexpr (std::is_convertible_v<const X&, std::string_view>) {
        return std::string(std::string_view(x));
    } else if constexpr (std::is_arithmetic_v<X>) {
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
        return std::string(buffer, result.ptr);
    } else if constexpr (requires { { x.ToString() } -> std::convertible_to<std::string>; }) {
        return x.ToString();
    } else {
        std::ostringstream out;
        out << x;
        return out.str();
    }
}

template <class T, class L>
Functional::Enumerator<std::tuple<T, std::int32_t>> EnumerateCursor(std::shared_ptr<L> list) {
    const std::int32_t count = ListAccess::Count(*list);
    for (std::int32_t i = 0; i < count; ++i) co_yield std::tuple<T, std::int32_t>(ListAccess::At(*list, i), i);
}

}  // namespace detail

namespace ListExtensions {

template <class L>
void Swap(L& list, std::int32_t index1, std::int32_t index2) {
    using std::swap;
    swap(ListAccess::At(list, index1), ListAccess::At(list, index2));
}

// Fisher-Yates from the end. generator is either a function giving an integer
// in [0, bound) for a bound, or a standard random bit generator.
template <class L, class Gen>
void Shuffle(L& list, Gen&& generator) {
    std::int32_t i = ListAccess::Count(list);
    while (i > 1) {
        const std::int32_t j = detail::NextBelow(generator, i);
        --i;
        Swap(list, j, i);
    }
}

template <class L>
void Shuffle(L& list) {
    std::mt19937 generator{std::random_device{}()};
    Shuffle(list, generator);
}

template <class L>
decltype(auto) ChooseRandom(L& list) {
    return ListAccess::At(list, RandomDraw::Range(0, ListAccess::Count(list)));
}

template <class L>
decltype(auto) Last(L& list) {
    return ListAccess::At(list, ListAccess::Count(list) - 1);
}

template <class L>
void RemoveLast(L& list) {
    ListAccess::RemoveAt(list, ListAccess::Count(list) - 1);
}

// Removes the equal element nearest the end.
template <class L, class V>
bool RemoveLastOccurrenceOf(L& list, const V& item) {
    for (std::int32_t i = ListAccess::Count(list) - 1; i >= 0; --i) {
        if (ListAccess::At(list, i) == item) {
            ListAccess::RemoveAt(list, i);
            return true;
        }
    }
    return false;
}

// Identity, not equality: for lists of pointers the pointed-to object, for
// lists of values the element object itself.
template <class L, class V>
bool ContainsByReference(const L& list, const V& t) {
    for (std::int32_t i = 0; i < ListAccess::Count(list); ++i) {
        const auto& element = ListAccess::At(list, i);
        if constexpr (detail::PointerLike<std::remove_cvref_t<decltype(element)>> && detail::PointerLike<V>) {
            if (std::to_address(element) == std::to_address(t)) return true;
        } else {
            if (static_cast<const void*>(std::addressof(element)) == static_cast<const void*>(std::addressof(t)))
                return true;
        }
    }
    return false;
}

// One wrap only: (index + count) % count, the remainder keeping the sign of
// the dividend; an empty list gives the index back.
template <class L>
std::int32_t WrapIndex(const L& list, std::int32_t index) {
    const std::int64_t count = ListAccess::Count(list);
    if (count == 0) return index;
    return static_cast<std::int32_t>((std::int64_t{index} + count) % count);
}

// A missing (null) list equals an empty one.
template <class L1, class L2>
bool SequenceEquals(const L1* l1, const L2* l2) {
    const bool firstEmpty = l1 == nullptr || ListAccess::Count(*l1) == 0;
    const bool secondEmpty = l2 == nullptr || ListAccess::Count(*l2) == 0;
    if (firstEmpty) return secondEmpty;
    if (secondEmpty) return false;
    if (ListAccess::Count(*l1) != ListAccess::Count(*l2)) return false;
    for (std::int32_t i = 0; i < ListAccess::Count(*l1); ++i) {
        if (!(ListAccess::At(*l1, i) == ListAccess::At(*l2, i))) return false;
    }
    return true;
}

template <class L1, class L2>
bool SequenceEquals(const L1& l1, const L2& l2) {
    return SequenceEquals(&l1, &l2);
}

// comparer(a, b) is a three-way comparison (negative, zero, positive); without
// one the elements' own ordering is used. Equal elements keep their order.
template <class L, class Cmp = std::nullptr_t>
void StableSort(L& list, Cmp comparer = nullptr) {
    using T = std::remove_cvref_t<decltype(ListAccess::At(list, 0))>;
    std::vector<T> sorted;
    sorted.reserve(static_cast<std::size_t>(ListAccess::Count(list)));
    for (std::int32_t i = 0; i < ListAccess::Count(list); ++i) sorted.push_back(ListAccess::At(list, i));
    if constexpr (std::is_null_pointer_v<Cmp>) {
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const T& a, const T& b) { return Functional::detail::Compare(a, b) < 0; });
    } else {
        std::stable_sort(sorted.begin(), sorted.end(), [&](const T& a, const T& b) { return comparer(a, b) < 0; });
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(sorted.size()); ++i)
        ListAccess::At(list, i) = std::move(sorted[static_cast<std::size_t>(i)]);
}

// Sorts the first `length` elements (all when below 0); equal elements never pass each other.
template <class L, class Cmp>
void StableInsertionSort(L& list, Cmp comparison, std::int32_t length = -1) {
    if (length < 0) length = ListAccess::Count(list);
    for (std::int32_t i = 1; i < length; ++i) {
        for (std::int32_t a = i; a > 0 && comparison(ListAccess::At(list, a), ListAccess::At(list, a - 1)) < 0; --a)
            Swap(list, a, a - 1);
    }
}

// Inserts after the elements that compare equal and returns the index used.
template <class L, class V, class Cmp>
std::int32_t InsertSorted(L& list, V&& element, Cmp comparison) {
    const std::int32_t count = ListAccess::Count(list);
    for (std::int32_t i = 0; i < count; ++i) {
        if (comparison(element, ListAccess::At(list, i)) < 0) {
            ListAccess::InsertAt(list, i, std::forward<V>(element));
            return i;
        }
    }
    ListAccess::InsertAt(list, count, std::forward<V>(element));
    return count;
}

template <class L>
bool IsSorted(const L& list) {
    for (std::int32_t i = 1; i < ListAccess::Count(list); ++i) {
        if (Functional::detail::Compare(ListAccess::At(list, i), ListAccess::At(list, i - 1)) < 0) return false;
    }
    return true;
}

// The elements' texts (mapper(element), or their own text form) joined in index order.
template <class L, class Mapper = std::nullptr_t>
std::string ToStringAllElements(const L& list, std::string_view separator = ", ", Mapper mapper = nullptr) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(ListAccess::Count(list)));
    for (std::int32_t i = 0; i < ListAccess::Count(list); ++i) {
        const auto& element = ListAccess::At(list, i);
        if constexpr (std::is_null_pointer_v<Mapper>) texts.push_back(detail::ToText(element));
        else texts.push_back(std::string(mapper(element)));
    }
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) joined += separator;
        joined += texts[i];
    }
    return joined;
}

// Lazy pairs (element, index). The count is read at the first step; an lvalue
// list is referred to (keep it alive), an rvalue list is owned.
template <class L>
auto Enumerate(L&& list) {
    using Plain = std::remove_cvref_t<L>;
    using T = std::remove_cvref_t<decltype(ListAccess::At(std::declval<const Plain&>(), 0))>;
    using Pair = std::tuple<T, std::int32_t>;
    std::shared_ptr<const Plain> held;
    if constexpr (std::is_lvalue_reference_v<L>) held = std::shared_ptr<const Plain>(std::shared_ptr<const Plain>(), &list);
    else held = std::make_shared<const Plain>(std::move(list));
    return Functional::Seq<Pair>::FromFactory([held] { return detail::EnumerateCursor<T>(held); });
}

}  // namespace ListExtensions
}  // namespace tovrik
