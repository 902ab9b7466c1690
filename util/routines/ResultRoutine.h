#pragma once
// ResultRoutine<T>: a routine run on a host component that can be paused, resumed and ended
// from outside, keeps the last value of type exactly T that it yields, and captures an
// exception thrown inside instead of letting it reach the scheduler.
//
//   ResultMethod<std::string> LoadName() {
//       co_await engine::WaitForSeconds{1};    // the engine's waits
//       co_yield std::string("done");          // a result (waits one frame, as any value does)
//   }
//   auto load = ResultRoutine<std::string>::Start(host, LoadName());
//   ... co_await load.Wait(); then load.Result()
//
// The wrapped body is stepped by a separate runner routine, which owns the gate between the
// body's yields and the scheduler: while paused, a yield that is not a result is held back.
#include <concepts>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routines/Routine.h"

namespace tovrik {

// Run or Pause of a routine that has ended.
class ResultRoutineReuseException : public std::runtime_error {
public:
    ResultRoutineReuseException()
        : std::runtime_error(
              "This routine has already completed or exited. To run the same routine again use a new "
              "ResultRoutine<T>.") {}
};

namespace detail {

// What a wrapped body may yield or await besides its results; the runner waits on it.
using RoutineYield =
    std::variant<std::monostate, engine::NextFrame, engine::WaitForSeconds, engine::WaitForSecondsRealtime,
                 engine::WaitForEndOfFrame, engine::WaitUntil, engine::WaitWhile, engine::RoutineHandle,
                 engine::Routine>;

template <class W>
concept EngineWait = std::constructible_from<RoutineYield, W> && !std::same_as<std::remove_cvref_t<W>, std::monostate>;

template <class W>
concept DoneTestable = requires(const W& w) {
    { w.isDone() } -> std::convertible_to<bool>;
};

}  // namespace detail

// The coroutine type of a body wrapped by ResultRoutine<T>. It is never scheduled itself:
// every co_await or co_yield suspends it and hands the wait to the runner.
template <class T>
class ResultMethod {
public:
    struct promise_type {
        detail::RoutineYield current;
        std::optional<T> yielded;  // set by a yield of type exactly T, taken by the runner
        std::exception_ptr error;

        ResultMethod get_return_object() {
            return ResultMethod(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        template <class W>
            requires detail::EngineWait<W>
        std::suspend_always await_transform(W&& wait) {
            current = std::forward<W>(wait);
            return {};
        }
        template <class Op>
            requires detail::DoneTestable<Op>
        std::suspend_always await_transform(std::shared_ptr<Op> op) {
            current = engine::WaitUntil{[op] { return op->isDone(); }};
            return {};
        }

        // A result. Only the exact type counts: a derived type is an ordinary yield.
        template <class U>
            requires std::same_as<std::remove_cvref_t<U>, T>
        std::suspend_always yield_value(U&& value) {
            if constexpr (detail::EngineWait<const T&>) current = value;  // a wait that is also the result
            yielded.emplace(std::forward<U>(value));
            return {};
        }
        // A wait yielded instead of awaited.
        template <class U>
            requires(!std::same_as<std::remove_cvref_t<U>, T> && detail::EngineWait<U>)
        std::suspend_always yield_value(U&& wait) {
            current = std::forward<U>(wait);
            return {};
        }
        // Any other value (nullptr included): one frame.
        template <class U>
            requires(!std::same_as<std::remove_cvref_t<U>, T> && !detail::EngineWait<U>)
        std::suspend_always yield_value(U&&) {
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    ResultMethod() = default;
    explicit ResultMethod(Handle h) : handle_(h) {}
    ResultMethod(ResultMethod&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    ResultMethod& operator=(ResultMethod&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ResultMethod(const ResultMethod&) = delete;
    ResultMethod& operator=(const ResultMethod&) = delete;
    ~ResultMethod() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

template <class T>
class ResultRoutine {
public:
    // Starts at once when `start` is set; otherwise waits for Run.
    ResultRoutine(engine::Component* behaviour, ResultMethod<T> method, bool start) : s_(std::make_shared<State>()) {
        s_->behaviour = engine::Ref<engine::Component>(behaviour);
        s_->method = std::move(method);
        if (start) Run();
    }

    static ResultRoutine Start(engine::Component* behaviour, ResultMethod<T> method) {
        return ResultRoutine(behaviour, std::move(method), true);
    }
    static ResultRoutine Create(engine::Component* behaviour, ResultMethod<T> method) {
        return ResultRoutine(behaviour, std::move(method), false);
    }

    // The first call starts the runner, whose first step (and so the body's) runs inside it.
    void Run() {
        if (s_->hasEnded) throw ResultRoutineReuseException();
        if (!s_->hasRun) {
            s_->hasRun = true;
            s_->runner = engine::Routines::Start(s_->behaviour.get(), Runner(s_));
        }
        // A body that ended inside the first step is not running any more.
        if (!s_->hasEnded) s_->isRunning = true;
    }
    void Pause() {
        if (s_->hasEnded) throw ResultRoutineReuseException();
        s_->isRunning = false;
    }
    // Ends the runner at its next resume; the body is not advanced again.
    void Exit() { s_->Exit(); }

    // Rethrows the body's exception; else the last result, or T's default.
    const T& Result() const {
        if (s_->exception) std::rethrow_exception(s_->exception);
        return s_->result;
    }
    bool IsRunning() const { return s_->isRunning; }
    bool HasEnded() const { return s_->hasEnded; }
    // The runner's handle, for another routine to await; empty before the first Run.
    engine::RoutineHandle Wait() const { return s_->runner; }

private:
    struct State {
        bool isRunning = false;
        bool hasEnded = false;
        T result{};
        std::exception_ptr exception;
        engine::RoutineHandle runner;
        ResultMethod<T> method;
        engine::Ref<engine::Component> behaviour;
        bool hasRun = false;

        void Exit() {
            isRunning = false;
            hasEnded = true;
        }
    };

    // The body's frame goes with the runner's, however the runner ends (also when the
    // scheduler drops it with its host).
    struct ReleaseMethod {
        State* s;
        ~ReleaseMethod() { s->method = ResultMethod<T>(); }
    };

    static engine::Routine Runner(std::shared_ptr<State> s) {
        ReleaseMethod release{s.get()};
        s->result = T{};
        s->exception = nullptr;
        auto handle = s->method.handle();
        if (!handle) {
            s->Exit();
            co_return;
        }
        auto& promise = handle.promise();
        for (;;) {
            promise.current = std::monostate{};
            promise.yielded.reset();
            handle.resume();
            if (promise.error) {
                s->exception = promise.error;
                s->Exit();
                co_return;
            }
            if (handle.done()) {
                s->Exit();
                co_return;
            }
            if (promise.yielded) {
                s->result = std::move(*promise.yielded);
                promise.yielded.reset();
            } else {
                // The gate: held back while paused.
                for (;;) {
                    if (s->hasEnded) co_return;
                    if (s->isRunning) break;
                    co_await engine::NextFrame{};
                }
            }
            auto& y = promise.current;
            if (auto* w = std::get_if<engine::WaitForSeconds>(&y)) co_await *w;
            else if (auto* w = std::get_if<engine::WaitForSecondsRealtime>(&y)) co_await *w;
            else if (auto* w = std::get_if<engine::WaitForEndOfFrame>(&y)) co_await *w;
            else if (auto* w = std::get_if<engine::WaitUntil>(&y)) co_await *w;
            else if (auto* w = std::get_if<engine::WaitWhile>(&y)) co_await *w;
            else if (auto* w = std::get_if<engine::RoutineHandle>(&y)) co_await *w;
            else if (auto* w = std::get_if<engine::Routine>(&y)) co_await std::move(*w);
            else co_await engine::NextFrame{};
            if (s->hasEnded) co_return;
        }
    }

    std::shared_ptr<State> s_;
};

// Starting and stopping routines on a host component.
namespace RoutineHostExtensions {

template <class T>
ResultRoutine<T> StartResultRoutine(engine::Component* behaviour, ResultMethod<T> method) {
    return ResultRoutine<T>::Start(behaviour, std::move(method));
}
template <class T>
ResultRoutine<T> CreateResultRoutine(engine::Component* behaviour, ResultMethod<T> method) {
    return ResultRoutine<T>::Create(behaviour, std::move(method));
}
// Stops the routine when the handle is set, and clears the handle.
void StopAndNullRoutine(engine::Component* behaviour, engine::RoutineHandle& routine);

}  // namespace RoutineHostExtensions
}  // namespace tovrik
