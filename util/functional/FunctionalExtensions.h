#pragma once
// Operations on a source sequence, the source first so calls read from the
// source outward. The lazy operations return a Seq at once and read their
// sources only when enumerated, afresh each time; the reducers enumerate their
// source once and return a value. A source is a Seq or any std container.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "util/functional/Exceptions.h"
#include "util/functional/Seq.h"
#include "util/functional/SeqDetail.h"

namespace tovrik::Functional {

namespace detail {

// Each generator takes its arguments by value: a cursor may outlive the Seq
// object it came from. Source cursors are locals, so they are released when
// the source ends, when the cursor is released early, and when an exception
// leaves the body, each exactly once.

template <class R, class T, class Fn>
Enumerator<R> MapCursor(Seq<T> seq, std::shared_ptr<Fn> fun) {
    auto e = seq.GetEnumerator();
    while (e.MoveNext()) co_yield std::invoke(*fun, e.Current());
}

template <class T, class Fn>
Enumerator<T> FilterCursor(Seq<T> seq, std::shared_ptr<Fn> fun) {
    auto e = seq.GetEnumerator();
    while (e.MoveNext()) {
        if (std::invoke(*fun, e.Current())) co_yield e.Current();
    }
}

template <class T>
Enumerator<T> CycleCursor(Seq<T> seq) {
    for (;;) {
        bool any = false;
        {
            auto e = seq.GetEnumerator();
            while (e.MoveNext()) {
                any = true;
                co_yield e.Current();
            }
        }
        // A pass without elements would repeat forever without yielding.
        if (!any) co_return;
    }
}

template <class T>
Enumerator<T> CycleCountCursor(Seq<T> seq, std::int32_t count) {
    while (count > 0) {
        --count;
        auto e = seq.GetEnumerator();
        while (e.MoveNext()) co_yield e.Current();
    }
}

// Concatenations: one source cursor open at a time; an empty source is passed
// over within the same step.
template <class R, class T, class Fn>
Enumerator<R> ConcatMapCursor(std::shared_ptr<const std::vector<Seq<T>>> seqs, std::shared_ptr<Fn> fun) {
    for (const Seq<T>& s : *seqs) {
        auto e = s.GetEnumerator();
        while (e.MoveNext()) co_yield std::invoke(*fun, e.Current());
    }
}

template <class T>
Enumerator<T> ReverseCursor(Seq<T> seq) {
    if (const IListView<T>* list = seq.AsList()) {
        // A list is read in place, by index, at each step.
        for (std::int32_t i = list->ListCount() - 1; i >= 0; --i) co_yield list->ListAt(i);
        co_return;
    }
    std::vector<T> buffer;
    {
        auto e = seq.GetEnumerator();
        while (e.MoveNext()) buffer.push_back(e.Current());
    }
    for (auto i = buffer.size(); i > 0; --i) co_yield buffer[i - 1];
}

template <class T>
Enumerator<T> TailCursor(Seq<T> seq) {
    auto e = seq.GetEnumerator();
    // An empty source has ended: it is not stepped again.
    if (!e.MoveNext()) co_return;
    while (e.MoveNext()) co_yield e.Current();
}

template <class T>
Enumerator<T> TakeCursor(Seq<T> seq, std::int32_t count) {
    auto e = seq.GetEnumerator();
    // The count is tested before the source is advanced, so the source is not
    // stepped once `count` elements have gone out.
    while (count > 0) {
        --count;
        if (!e.MoveNext()) co_return;
        co_yield e.Current();
    }
}

template <class T, class Fn>
Enumerator<T> TakeWhileCursor(Seq<T> seq, std::shared_ptr<Fn> fun) {
    auto e = seq.GetEnumerator();
    while (e.MoveNext()) {
        if (!std::invoke(*fun, e.Current())) co_return;
        co_yield e.Current();
    }
}

template <class T>
Enumerator<T> SkipCursor(Seq<T> seq, std::int32_t count) {
    auto e = seq.GetEnumerator();
    while (count > 0) {
        --count;
        // A source shorter than the count has ended: it is not stepped again.
        if (!e.MoveNext()) co_return;
    }
    while (e.MoveNext()) co_yield e.Current();
}

template <class T, class Fn>
Enumerator<T> SkipWhileCursor(Seq<T> seq, std::shared_ptr<Fn> fun) {
    auto e = seq.GetEnumerator();
    while (e.MoveNext()) {
        if (!std::invoke(*fun, e.Current())) {
            co_yield e.Current();
            while (e.MoveNext()) co_yield e.Current();
            co_return;
        }
    }
}

template <class R, class T, class Fn>
Enumerator<R> ScanCursor(Seq<T> seq, std::shared_ptr<Fn> fun, R startValue) {
    R running = std::move(startValue);
    co_yield running;
    // The source is opened only when a second element is asked for.
    auto e = seq.GetEnumerator();
    while (e.MoveNext()) {
        running = std::invoke(*fun, running, e.Current());
        co_yield running;
    }
}

template <class T, class Fn>
Enumerator<T> Scan1Cursor(Seq<T> seq, std::shared_ptr<Fn> fun) {
    auto e = seq.GetEnumerator();
    // An empty source yields nothing: there is no first element to start from.
    if (!e.MoveNext()) co_return;
    T running = e.Current();
    co_yield running;
    while (e.MoveNext()) {
        running = std::invoke(*fun, running, e.Current());
        co_yield running;
    }
}

// Zips: all cursors opened in argument order at the first step; each step
// advances them in order and stops at the first that ends. The cursors are
// separate locals so they are released in reverse order of opening.
template <class R, class T1, class T2, class Fn>
Enumerator<R> ZipCursor2(Seq<T1> s1, Seq<T2> s2, std::shared_ptr<Fn> fun) {
    auto e1 = s1.GetEnumerator();
    auto e2 = s2.GetEnumerator();
    while (e1.MoveNext() && e2.MoveNext()) co_yield std::invoke(*fun, e1.Current(), e2.Current());
}

template <class R, class T1, class T2, class T3, class Fn>
Enumerator<R> ZipCursor3(Seq<T1> s1, Seq<T2> s2, Seq<T3> s3, std::shared_ptr<Fn> fun) {
    auto e1 = s1.GetEnumerator();
    auto e2 = s2.GetEnumerator();
    auto e3 = s3.GetEnumerator();
    while (e1.MoveNext() && e2.MoveNext() && e3.MoveNext())
        co_yield std::invoke(*fun, e1.Current(), e2.Current(), e3.Current());
}

template <class R, class T1, class T2, class T3, class T4, class Fn>
Enumerator<R> ZipCursor4(Seq<T1> s1, Seq<T2> s2, Seq<T3> s3, Seq<T4> s4, std::shared_ptr<Fn> fun) {
    auto e1 = s1.GetEnumerator();
    auto e2 = s2.GetEnumerator();
    auto e3 = s3.GetEnumerator();
    auto e4 = s4.GetEnumerator();
    while (e1.MoveNext() && e2.MoveNext() && e3.MoveNext() && e4.MoveNext())
        co_yield std::invoke(*fun, e1.Current(), e2.Current(), e3.Current(), e4.Current());
}

struct MakeTuple {
    template <class... A>
    auto operator()(const A&... a) const {
        return std::tuple<A...>(a...);
    }
};

template <class Fn, class... A>
using ResultOf = std::remove_cvref_t<std::invoke_result_t<Fn&, const A&...>>;

template <class R, class T, class Fn>
Seq<R> ConcatMapSeq(std::vector<Seq<T>> seqs, Fn fun) {
    return Seq<R>::FromFactory(
        [seqs = std::make_shared<const std::vector<Seq<T>>>(std::move(seqs)), fun = Share(std::move(fun))] {
            return ConcatMapCursor<R, T>(seqs, fun);
        });
}

}  // namespace detail

namespace FunctionalExtensions {

// ---- Lazy operations -------------------------------------------------------

template <detail::Sequence S, class Fn>
auto Map(S&& seq, Fn fun) {
    using T = detail::ElementOf<S>;
    using R = detail::ResultOf<Fn, T>;
    return Seq<R>::FromFactory([s = detail::AsSeq(std::forward<S>(seq)), f = detail::Share(std::move(fun))] {
        return detail::MapCursor<R>(s, f);
    });
}

template <detail::Sequence S, class Fn>
auto Filter(S&& seq, Fn fun) {
    using T = detail::ElementOf<S>;
    return Seq<T>::FromFactory([s = detail::AsSeq(std::forward<S>(seq)), f = detail::Share(std::move(fun))] {
        return detail::FilterCursor(s, f);
    });
}

// Pass after pass without end. A pass that yields nothing ends the sequence
// rather than looping for ever inside one step.
template <detail::Sequence S>
auto Cycle(S&& seq) {
    using T = detail::ElementOf<S>;
    return Seq<T>::FromFactory([s = detail::AsSeq(std::forward<S>(seq))] { return detail::CycleCursor(s); });
}

template <detail::Sequence S>
auto Cycle(S&& seq, std::int32_t count) {
    using T = detail::ElementOf<S>;
    return Seq<T>::FromFactory(
        [s = detail::AsSeq(std::forward<S>(seq)), count] { return detail::CycleCountCursor(s, count); });
}

// Also takes an array or vector as the second sequence.
template <detail::Sequence S1, detail::Sequence S2>
    requires std::same_as<detail::ElementOf<S1>, detail::ElementOf<S2>>
auto Append(S1&& seq1, S2&& seq2) {
    using T = detail::ElementOf<S1>;
    return detail::ConcatMapSeq<T, T>(
        {detail::AsSeq(std::forward<S1>(seq1)), detail::AsSeq(std::forward<S2>(seq2))}, detail::Identity{});
}

template <detail::Sequence S>
auto Concat(S&& seq, std::vector<Seq<detail::ElementOf<S>>> otherSeqs) {
    using T = detail::ElementOf<S>;
    otherSeqs.insert(otherSeqs.begin(), detail::AsSeq(std::forward<S>(seq)));
    return detail::ConcatMapSeq<T, T>(std::move(otherSeqs), detail::Identity{});
}

// fun gives one value per element; nothing is flattened.
template <detail::Sequence S, class Fn>
auto ConcatMap(S&& seq, Fn fun, std::vector<Seq<detail::ElementOf<S>>> otherSeqs) {
    using T = detail::ElementOf<S>;
    using R = detail::ResultOf<Fn, T>;
    otherSeqs.insert(otherSeqs.begin(), detail::AsSeq(std::forward<S>(seq)));
    return detail::ConcatMapSeq<R, T>(std::move(otherSeqs), std::move(fun));
}

template <detail::Sequence S>
auto Reverse(S&& seq) {
    using T = detail::ElementOf<S>;
    return Seq<T>::FromFactory([s = detail::AsSeq(std::forward<S>(seq))] { return detail::ReverseCursor(s); });
}

template <detail::Sequence S>
auto Tail(S&& seq) {
    using T = detail::ElementOf<S>;
    return Seq<T>::FromFactory([s = detail::AsSeq(std::forward<S>(seq))] { return detail::TailCursor(s); });
}

template <detail::Sequence S>
auto Take(S&& seq, std::int32_t count) {
    using T = detail::ElementOf<S>;
    return Seq<T>::FromFactory(
        [s = detail::AsSeq(std::forward<S>(seq)), count] { return detail::TakeCursor(s, count); });
}

template <detail::Sequence S, class Fn>
auto TakeWhile(S&& seq, Fn fun) {
    using T = detail::ElementOf<S>;
    return Seq<T>::FromFactory([s = detail::AsSeq(std::forward<S>(seq)), f = detail::Share(std::move(fun))] {
        return detail::TakeWhileCursor(s, f);
    });
}

template <detail::Sequence S>
auto Skip(S&& seq, std::int32_t count) {
    using T = detail::ElementOf<S>;
    return Seq<T>::FromFactory(
        [s = detail::AsSeq(std::forward<S>(seq)), count] { return detail::SkipCursor(s, count); });
}

template <detail::Sequence S, class Fn>
auto SkipWhile(S&& seq, Fn fun) {
    using T = detail::ElementOf<S>;
    return Seq<T>::FromFactory([s = detail::AsSeq(std::forward<S>(seq)), f = detail::Share(std::move(fun))] {
        return detail::SkipWhileCursor(s, f);
    });
}

// fun(running value, element) gives the next running value.
template <detail::Sequence S, class Fn, class R>
auto Scan(S&& seq, Fn fun, R startValue) {
    return Seq<R>::FromFactory(
        [s = detail::AsSeq(std::forward<S>(seq)), f = detail::Share(std::move(fun)), v = std::move(startValue)] {
            return detail::ScanCursor<R>(s, f, v);
        });
}

// An empty source yields nothing.
template <detail::Sequence S, class Fn>
auto Scan1(S&& seq, Fn fun) {
    using T = detail::ElementOf<S>;
    return Seq<T>::FromFactory([s = detail::AsSeq(std::forward<S>(seq)), f = detail::Share(std::move(fun))] {
        return detail::Scan1Cursor(s, f);
    });
}

template <detail::Sequence S1, detail::Sequence S2, class Fn>
auto ZipWith(S1&& seq1, S2&& seq2, Fn fun) {
    using T1 = detail::ElementOf<S1>;
    using T2 = detail::ElementOf<S2>;
    using R = detail::ResultOf<Fn, T1, T2>;
    return Seq<R>::FromFactory([s1 = detail::AsSeq(std::forward<S1>(seq1)), s2 = detail::AsSeq(std::forward<S2>(seq2)),
                                f = detail::Share(std::move(fun))] { return detail::ZipCursor2<R>(s1, s2, f); });
}

template <detail::Sequence S1, detail::Sequence S2>
auto Zip(S1&& seq1, S2&& seq2) {
    return ZipWith(std::forward<S1>(seq1), std::forward<S2>(seq2), detail::MakeTuple{});
}

template <detail::Sequence S1, detail::Sequence S2, detail::Sequence S3, class Fn>
auto ZipWith3(S1&& seq1, S2&& seq2, S3&& seq3, Fn fun) {
    using R = detail::ResultOf<Fn, detail::ElementOf<S1>, detail::ElementOf<S2>, detail::ElementOf<S3>>;
    return Seq<R>::FromFactory([s1 = detail::AsSeq(std::forward<S1>(seq1)), s2 = detail::AsSeq(std::forward<S2>(seq2)),
                                s3 = detail::AsSeq(std::forward<S3>(seq3)), f = detail::Share(std::move(fun))] {
        return detail::ZipCursor3<R>(s1, s2, s3, f);
    });
}

template <detail::Sequence S1, detail::Sequence S2, detail::Sequence S3>
auto Zip3(S1&& seq1, S2&& seq2, S3&& seq3) {
    return ZipWith3(std::forward<S1>(seq1), std::forward<S2>(seq2), std::forward<S3>(seq3), detail::MakeTuple{});
}

template <detail::Sequence S1, detail::Sequence S2, detail::Sequence S3, detail::Sequence S4, class Fn>
auto ZipWith4(S1&& seq1, S2&& seq2, S3&& seq3, S4&& seq4, Fn fun) {
    using R = detail::ResultOf<Fn, detail::ElementOf<S1>, detail::ElementOf<S2>, detail::ElementOf<S3>,
                               detail::ElementOf<S4>>;
    return Seq<R>::FromFactory([s1 = detail::AsSeq(std::forward<S1>(seq1)), s2 = detail::AsSeq(std::forward<S2>(seq2)),
                                s3 = detail::AsSeq(std::forward<S3>(seq3)), s4 = detail::AsSeq(std::forward<S4>(seq4)),
                                f = detail::Share(std::move(fun))] {
        return detail::ZipCursor4<R>(s1, s2, s3, s4, f);
    });
}

template <detail::Sequence S1, detail::Sequence S2, detail::Sequence S3, detail::Sequence S4>
auto Zip4(S1&& seq1, S2&& seq2, S3&& seq3, S4&& seq4) {
    return ZipWith4(std::forward<S1>(seq1), std::forward<S2>(seq2), std::forward<S3>(seq3), std::forward<S4>(seq4),
                    detail::MakeTuple{});
}

// ---- Eager reducers ---------------------------------------------------------
// Each opens one cursor of its source and releases it before returning, also
// when it stops early or an exception passes through.

template <detail::Sequence S, class Fn>
bool All(const S& seq, Fn fun) {
    auto e = detail::OpenCursor(seq);
    while (e.MoveNext()) {
        if (!std::invoke(fun, e.Current())) return false;
    }
    return true;
}

template <detail::Sequence S, class Fn>
bool Any(const S& seq, Fn fun) {
    auto e = detail::OpenCursor(seq);
    while (e.MoveNext()) {
        if (std::invoke(fun, e.Current())) return true;
    }
    return false;
}

template <detail::Sequence S>
bool Null(const S& seq) {
    auto e = detail::OpenCursor(seq);
    return !e.MoveNext();
}

template <detail::Sequence S>
std::int32_t Length(const S& seq) {
    auto e = detail::OpenCursor(seq);
    std::int32_t n = 0;
    while (e.MoveNext()) ++n;
    return n;
}

// Throws EmptySequenceException on an empty source.
template <detail::Sequence S>
detail::ElementOf<S> Head(const S& seq) {
    auto e = detail::OpenCursor(seq);
    if (!e.MoveNext()) throw EmptySequenceException();
    return e.Current();
}

// The first element, or the type's default (nullptr, 0) when there is none.
template <detail::Sequence S>
detail::ElementOf<S> HeadOrDefault(const S& seq) {
    auto e = detail::OpenCursor(seq);
    if (!e.MoveNext()) return detail::ElementOf<S>{};
    return e.Current();
}

// The left fold: fun(running value, element) for each element in order.
template <detail::Sequence S, class Fn, class R>
R Fold(const S& seq, Fn fun, R startValue) {
    auto e = detail::OpenCursor(seq);
    R running = std::move(startValue);
    while (e.MoveNext()) running = std::invoke(fun, std::move(running), e.Current());
    return running;
}

// Throws EmptySequenceException on an empty source.
template <detail::Sequence S, class Fn>
detail::ElementOf<S> Fold1(const S& seq, Fn fun) {
    auto e = detail::OpenCursor(seq);
    if (!e.MoveNext()) throw EmptySequenceException();
    detail::ElementOf<S> running = e.Current();
    while (e.MoveNext()) running = std::invoke(fun, std::move(running), e.Current());
    return running;
}

// Of equal greatest elements the first is kept. Throws on an empty source.
template <detail::Sequence S>
detail::ElementOf<S> Max(const S& seq) {
    auto e = detail::OpenCursor(seq);
    if (!e.MoveNext()) throw EmptySequenceException();
    detail::ElementOf<S> best = e.Current();
    while (e.MoveNext()) {
        if (detail::Compare(best, e.Current()) < 0) best = e.Current();
    }
    return best;
}

// Of equal least elements the first is kept. Throws on an empty source.
template <detail::Sequence S>
detail::ElementOf<S> Min(const S& seq) {
    auto e = detail::OpenCursor(seq);
    if (!e.MoveNext()) throw EmptySequenceException();
    detail::ElementOf<S> best = e.Current();
    while (e.MoveNext()) {
        if (detail::Compare(best, e.Current()) > 0) best = e.Current();
    }
    return best;
}

namespace detail_by {
template <bool Greatest, class S, class Fn>
detail::ElementOf<S> ExtremeBy(const S& seq, Fn& fun) {
    using T = detail::ElementOf<S>;
    using R = detail::ResultOf<Fn, T>;
    auto e = detail::OpenCursor(seq);
    if (!e.MoveNext()) throw EmptySequenceException();
    T best = e.Current();
    R bestKey = std::invoke(fun, best);
    while (e.MoveNext()) {
        R key = std::invoke(fun, e.Current());
        auto c = detail::Compare(bestKey, key);
        if (Greatest ? c < 0 : c > 0) {
            best = e.Current();
            bestKey = std::move(key);
        }
    }
    return best;
}
}  // namespace detail_by

// The element of the greatest key; fun runs once per element. Throws on an empty source.
template <detail::Sequence S, class Fn>
detail::ElementOf<S> MaxBy(const S& seq, Fn fun) {
    return detail_by::ExtremeBy<true>(seq, fun);
}

// The element of the least key; fun runs once per element. Throws on an empty source.
template <detail::Sequence S, class Fn>
detail::ElementOf<S> MinBy(const S& seq, Fn fun) {
    return detail_by::ExtremeBy<false>(seq, fun);
}

namespace detail_sum {
// Integers wrap around on overflow, so they are added in unsigned arithmetic.
template <class N>
struct Accumulator {
    static_assert(std::is_same_v<N, float> || std::is_same_v<N, std::int32_t> || std::is_same_v<N, std::int64_t>,
                  "Sum adds floats, 32-bit or 64-bit integers");
};
template <>
struct Accumulator<float> {
    float total = 0.0f;
    void Add(float x) { total += x; }
    float Result() const { return total; }
};
template <class N>
    requires std::is_same_v<N, std::int32_t> || std::is_same_v<N, std::int64_t>
struct Accumulator<N> {
    std::make_unsigned_t<N> total = 0;
    void Add(N x) { total += static_cast<std::make_unsigned_t<N>>(x); }
    // Conversion back to signed is modular.
    N Result() const { return static_cast<N>(total); }
};
}  // namespace detail_sum

// Floats add in single precision; 32- and 64-bit integers wrap around.
template <detail::Sequence S>
detail::ElementOf<S> Sum(const S& seq) {
    detail_sum::Accumulator<detail::ElementOf<S>> acc;
    auto e = detail::OpenCursor(seq);
    while (e.MoveNext()) acc.Add(e.Current());
    return acc.Result();
}

// The sum of fun(element), by fun's result type (float, 32- or 64-bit integer).
template <detail::Sequence S, class Fn>
auto Sum(const S& seq, Fn fun) {
    using N = detail::ResultOf<Fn, detail::ElementOf<S>>;
    detail_sum::Accumulator<N> acc;
    auto e = detail::OpenCursor(seq);
    while (e.MoveNext()) acc.Add(std::invoke(fun, e.Current()));
    return acc.Result();
}

template <detail::Sequence S>
std::vector<detail::ElementOf<S>> ToList(const S& seq) {
    std::vector<detail::ElementOf<S>> list;
    auto e = detail::OpenCursor(seq);
    while (e.MoveNext()) list.push_back(e.Current());
    return list;
}

}  // namespace FunctionalExtensions
}  // namespace tovrik::Functional
