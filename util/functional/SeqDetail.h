#pragma once
// Plumbing shared by the sequence operations: element types, conversion to Seq,
// allocation-free cursors over containers for the reducers, and comparisons.
#include <compare>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <memory>
#include <ranges>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "util/functional/Seq.h"

namespace tovrik::Functional::detail {

template <class S>
using ElementOf = std::ranges::range_value_t<const std::remove_cvref_t<S>>;

// Anything a sequence operation takes as a source: a Seq or a std container.
template <class S>
concept Sequence = IsSeq<std::remove_cvref_t<S>>::value || ContainerOf<S, ElementOf<S>>;

template <class S>
Seq<ElementOf<S>> AsSeq(S&& s) {
    if constexpr (IsSeq<std::remove_cvref_t<S>>::value) return s;
    else return Seq<ElementOf<S>>(std::forward<S>(s));
}

// Functions are shared by every enumeration of a sequence, as the sequence
// stores its arguments unchanged; a stateful functor keeps one state.
template <class Fn>
std::shared_ptr<std::decay_t<Fn>> Share(Fn&& fn) {
    return std::make_shared<std::decay_t<Fn>>(std::forward<Fn>(fn));
}

struct Identity {
    template <class U>
    const U& operator()(const U& u) const noexcept { return u; }
};

// A cursor over a container that the caller keeps alive for the cursor's
// lifetime; the reducers use it so they allocate nothing.
template <class C>
class DirectCursor {
public:
    using T = std::ranges::range_value_t<const C>;
    explicit DirectCursor(const C& c) : c_(&c) {}
    bool MoveNext() {
        if constexpr (Indexable<C>) {
            if (started_) ++index_;
            started_ = true;
            return index_ < std::size(*c_);
        } else {
            if (!started_) {
                it_ = std::ranges::begin(*c_);
                started_ = true;
            } else if (it_ != std::ranges::end(*c_)) {
                ++it_;
            }
            return it_ != std::ranges::end(*c_);
        }
    }
    decltype(auto) Current() const {
        if constexpr (Indexable<C>) return (*c_)[index_];
        else return *it_;
    }

private:
    const C* c_;
    bool started_ = false;
    std::size_t index_ = 0;
    std::ranges::iterator_t<const C> it_{};
};

template <class S>
auto OpenCursor(const S& s) {
    if constexpr (IsSeq<S>::value) return s.GetEnumerator();
    else return DirectCursor<S>(s);
}

// Three-way comparison, falling back to operator< for types without <=>.
template <class A>
auto Compare(const A& a, const A& b) {
    if constexpr (std::three_way_comparable<A>) return a <=> b;
    else return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace tovrik::Functional::detail
