#pragma once
// Seq<T>: a type-erased, re-enumerable sequence. Every enumeration asks for a
// fresh cursor, so a Seq can be read any number of times. Any std container
// converts into one: an lvalue container is referred to (the caller keeps it
// alive; later changes show through, as with a list passed by reference), an
// rvalue container is moved into the Seq and owned by it.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <ranges>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "util/functional/Enumerator.h"

namespace tovrik::Functional {

// Read access by index, offered by sequences that are random-access lists.
template <class T>
class IListView {
public:
    virtual ~IListView() = default;
    virtual std::int32_t ListCount() const = 0;
    // Throws std::out_of_range outside 0..ListCount()-1.
    virtual const T& ListAt(std::int32_t index) const = 0;
};

template <class T>
class Seq;

namespace detail {

template <class X>
struct IsSeq : std::false_type {};
template <class T>
struct IsSeq<Seq<T>> : std::true_type {};

// Lists read by index: the count is read again at every step, so a list that
// shrinks during an enumeration ends it early instead of being read past its end.
template <class C>
concept Indexable = requires(const C& c, std::size_t i) {
    { std::size(c) } -> std::convertible_to<std::size_t>;
    c[i];
};

template <class C, class T>
concept ContainerOf = !IsSeq<std::remove_cvref_t<C>>::value &&
                      std::ranges::input_range<const std::remove_cvref_t<C>> &&
                      std::same_as<std::ranges::range_value_t<const std::remove_cvref_t<C>>, T>;

template <class C, class T>
concept ListOf = Indexable<C> && std::same_as<decltype(std::declval<const C&>()[std::size_t{}]), const T&>;

template <class T, class C>
Enumerator<T> ContainerCursor(std::shared_ptr<const C> c) {
    if constexpr (Indexable<C>) {
        for (std::size_t i = 0; i < std::size(*c); ++i) co_yield (*c)[i];
    } else {
        for (auto&& x : *c) co_yield x;
    }
}

}  // namespace detail

template <class T>
class Seq {
public:
    using value_type = T;

    // What a Seq enumerates. Open is called once per enumeration.
    class Source {
    public:
        virtual ~Source() = default;
        virtual Enumerator<T> Open() const = 0;
        virtual const IListView<T>* AsList() const noexcept { return nullptr; }
    };

    class iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        explicit iterator(Enumerator<T> e) : e_(std::move(e)) { atEnd_ = !e_.MoveNext(); }
        iterator(iterator&&) noexcept = default;
        iterator& operator=(iterator&&) noexcept = default;
        const T& operator*() const { return e_.Current(); }
        iterator& operator++() {
            atEnd_ = !e_.MoveNext();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& it, std::default_sentinel_t) { return it.atEnd_; }

    private:
        Enumerator<T> e_;
        bool atEnd_ = true;
    };

    // The empty sequence.
    Seq() = default;
    Seq(std::initializer_list<T> items) : Seq(std::vector<T>(items)) {}
    explicit Seq(std::shared_ptr<const Source> source) : source_(std::move(source)) {}

    template <class C>
        requires detail::ContainerOf<C, T>
    Seq(C&& c) {  // NOLINT: implicit on purpose, so callers pass containers directly
        using Plain = std::remove_cvref_t<C>;
        if constexpr (std::is_array_v<Plain>) {
            static_assert(std::is_lvalue_reference_v<C>, "a temporary array cannot be kept");
            // A built-in array is referred to through a span.
            using Span = std::span<const std::remove_extent_t<Plain>, std::extent_v<Plain>>;
            source_ = std::make_shared<const ContainerSource<Span>>(std::make_shared<const Span>(c));
        } else {
            std::shared_ptr<const Plain> held;
            if constexpr (std::is_lvalue_reference_v<C>) {
                // Non-owning: aliasing an empty owner.
                held = std::shared_ptr<const Plain>(std::shared_ptr<const Plain>(), std::addressof(c));
            } else {
                held = std::make_shared<const Plain>(std::move(c));
            }
            source_ = std::make_shared<const ContainerSource<Plain>>(std::move(held));
        }
    }

    // fn() makes a new cursor each time; it must not read any source itself.
    template <class Fn>
    static Seq FromFactory(Fn fn) {
        return Seq(std::make_shared<const FactorySource<Fn>>(std::move(fn)));
    }

    Enumerator<T> GetEnumerator() const { return source_ ? source_->Open() : Enumerator<T>(); }
    // Non-null when the sequence is a random-access list.
    const IListView<T>* AsList() const noexcept { return source_ ? source_->AsList() : nullptr; }

    iterator begin() const { return iterator(GetEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

private:
    template <class Fn>
    class FactorySource final : public Source {
    public:
        explicit FactorySource(Fn fn) : fn_(std::move(fn)) {}
        Enumerator<T> Open() const override { return fn_(); }

    private:
        Fn fn_;
    };

    template <class C>
    class ContainerSource final : public Source, public IListView<T> {
    public:
        explicit ContainerSource(std::shared_ptr<const C> c) : c_(std::move(c)) {}
        Enumerator<T> Open() const override { return detail::ContainerCursor<T, C>(c_); }
        const IListView<T>* AsList() const noexcept override {
            if constexpr (detail::ListOf<C, T>) return this;
            else return nullptr;
        }
        std::int32_t ListCount() const override { return static_cast<std::int32_t>(std::size(*c_)); }
        const T& ListAt(std::int32_t index) const override {
            if constexpr (detail::ListOf<C, T>) {
                if (index < 0 || static_cast<std::size_t>(index) >= std::size(*c_))
                    throw std::out_of_range("Index was out of range.");
                return (*c_)[static_cast<std::size_t>(index)];
            } else {
                throw std::logic_error("not a list");
            }
        }

    private:
        std::shared_ptr<const C> c_;
    };

    std::shared_ptr<const Source> source_;
};

template <class T>
Seq(std::initializer_list<T>) -> Seq<T>;

}  // namespace tovrik::Functional
