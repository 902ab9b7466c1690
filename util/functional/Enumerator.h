#pragma once
// A cursor over a sequence: stepped with MoveNext, read with Current, released
// when destroyed (or by Dispose). Most cursors are generator coroutines; a
// hand-written cursor can be wrapped through ICursor.
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "util/functional/Exceptions.h"

namespace tovrik::Functional {

// A hand-written cursor. Releasing it is destroying it.
template <class T>
class ICursor {
public:
    virtual ~ICursor() = default;
    virtual bool MoveNext() = 0;
    virtual const T& Current() const = 0;
};

template <class T>
class Enumerator {
public:
    using value_type = T;

    struct promise_type {
        const T* current = nullptr;
        // Holds values yielded as temporaries; named values are referred to in place.
        std::optional<T> slot;
        std::exception_ptr error;

        Enumerator get_return_object() noexcept {
            return Enumerator(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Nothing runs before the first step: sources are opened there.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }

        template <class U>
        std::suspend_always yield_value(U&& value) {
            if constexpr (std::is_lvalue_reference_v<U> && std::is_same_v<std::remove_cvref_t<U>, T>) {
                current = std::addressof(value);
            } else {
                slot.emplace(std::forward<U>(value));
                current = std::addressof(*slot);
            }
            return {};
        }
        void return_void() noexcept {}
        // By the time this runs the body's locals (its source cursors) are released.
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    using Handle = std::coroutine_handle<promise_type>;

    // A cursor over nothing.
    Enumerator() = default;
    explicit Enumerator(std::unique_ptr<ICursor<T>> cursor) : custom_(std::move(cursor)) {}

    Enumerator(Enumerator&& other) noexcept
        : handle_(std::exchange(other.handle_, nullptr)),
          custom_(std::move(other.custom_)),
          hasCurrent_(std::exchange(other.hasCurrent_, false)) {}
    Enumerator& operator=(Enumerator&& other) noexcept {
        if (this != &other) {
            Dispose();
            handle_ = std::exchange(other.handle_, nullptr);
            custom_ = std::move(other.custom_);
            hasCurrent_ = std::exchange(other.hasCurrent_, false);
        }
        return *this;
    }
    Enumerator(const Enumerator&) = delete;
    Enumerator& operator=(const Enumerator&) = delete;
    ~Enumerator() { Dispose(); }

    // True when a current element now exists. A finished cursor stays finished;
    // an exception finishes it and passes on.
    bool MoveNext() {
        hasCurrent_ = false;
        if (handle_) {
            handle_.resume();
            if (handle_.done()) {
                std::exception_ptr error = std::exchange(handle_.promise().error, nullptr);
                handle_.destroy();
                handle_ = nullptr;
                if (error) std::rethrow_exception(error);
                return false;
            }
            hasCurrent_ = true;
            return true;
        }
        if (custom_) {
            hasCurrent_ = custom_->MoveNext();
            return hasCurrent_;
        }
        return false;
    }

    // Defined only after a step that found an element; anything else is refused
    // rather than reading a value the source never produced.
    const T& Current() const {
        if (!hasCurrent_) throw std::logic_error("Enumeration has either not started or has already finished.");
        return handle_ ? *handle_.promise().current : custom_->Current();
    }

    // Cursors are never rewound: enumerate the sequence again instead.
    [[noreturn]] void Reset() { throw NotSupportedException(); }

    // Releases the cursor and every source cursor it holds; later steps find nothing.
    void Dispose() noexcept {
        hasCurrent_ = false;
        if (handle_) {
            handle_.destroy();
            handle_ = nullptr;
        }
        custom_.reset();
    }

private:
    explicit Enumerator(Handle handle) noexcept : handle_(handle) {}

    Handle handle_ = nullptr;
    std::unique_ptr<ICursor<T>> custom_;
    bool hasCurrent_ = false;
};

}  // namespace tovrik::Functional
