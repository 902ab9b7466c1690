#pragma once
// A callable with an identity: two delegates are equal when they call the same method on the
// same object (or the same free function). A delegate made from a lambda is equal only to its
// own copies, so keep the delegate to remove it later.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace tovrik {

template <typename Signature>
class Delegate;

template <typename R, typename... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;

    template <typename C>
    Delegate(C* object, R (C::*method)(Args...))
        : fn_([object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); }),
          object_(object),
          method_(BytesOf(method)) {}

    template <typename C>
    Delegate(const C* object, R (C::*method)(Args...) const)
        : fn_([object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); }),
          object_(object),
          method_(BytesOf(method)) {}

    Delegate(R (*function)(Args...)) : fn_(function), method_(BytesOf(function)) {}

    template <typename F>
        requires(!std::is_same_v<std::decay_t<F>, Delegate> && !std::is_pointer_v<std::decay_t<F>> &&
                 std::is_invocable_r_v<R, F&, Args...>)
    Delegate(F&& f) : fn_(std::forward<F>(f)), method_(UniqueKey()) {}

    R operator()(Args... args) const { return fn_(std::forward<Args>(args)...); }
    explicit operator bool() const { return static_cast<bool>(fn_); }

    bool operator==(const Delegate& o) const { return object_ == o.object_ && method_ == o.method_; }
    bool operator!=(const Delegate& o) const { return !(*this == o); }

    const void* target() const { return object_; }

private:
    template <typename P>
    static std::string BytesOf(P p) {
        std::string s(sizeof(P) + 1, '\0');
        s[0] = 'm';
        std::memcpy(s.data() + 1, &p, sizeof(P));
        return s;
    }
    static std::string UniqueKey() {
        static std::atomic<uint64_t> next{1};
        uint64_t id = next++;
        std::string s(sizeof(id) + 1, '\0');
        s[0] = 'f';
        std::memcpy(s.data() + 1, &id, sizeof(id));
        return s;
    }

    std::function<R(Args...)> fn_;
    const void* object_ = nullptr;
    std::string method_;
};

}  // namespace tovrik
