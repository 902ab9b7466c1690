#pragma once
// Routines: C++20 coroutines resumed by the frame loop, each run on a host component.
//
//   Routine Blink() {
//       co_await WaitForSeconds{0.5f};
//       co_await NextFrame{};
//   }
//   host->StartCoroutine(Blink());
//
// The first step runs inside StartCoroutine. A routine stops with its host (destroyed or
// deactivated); a routine that stops itself or its host from inside its own step keeps its
// frame alive until that step returns.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;

struct NextFrame {};
struct WaitForSeconds { float seconds; };
struct WaitForSecondsRealtime { float seconds; };
struct WaitForEndOfFrame {};
struct WaitUntil { std::function<bool()> predicate; };
struct WaitWhile { std::function<bool()> predicate; };

class Routine;
class RoutineHandle;

namespace detail {
enum class WaitKind { None, NextFrame, Seconds, Realtime, EndOfFrame, Until, Routine };

struct RoutineState {
    std::coroutine_handle<> handle;
    Ref<Component> host;
    Component* hostRaw = nullptr;  // identity only, for StopAll
    WaitKind wait = WaitKind::None;
    double until = 0;
    std::function<bool()> predicate;  // keeps waiting while it returns false
    std::shared_ptr<RoutineState> awaited;
    std::vector<std::weak_ptr<RoutineState>> waiters;
    int suspendFrame = 0;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
    std::exception_ptr* error = nullptr;  // the promise's slot
    std::weak_ptr<RoutineState> self;
};
}  // namespace detail

// The promise part shared by every routine type (a routine with a result builds on it).
class RoutinePromiseBase {
public:
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void unhandled_exception() { error = std::current_exception(); }

    struct Awaiter {
        RoutinePromiseBase* promise;
        std::function<void(detail::RoutineState&)> setup;
        bool ready = false;
        bool await_ready() const noexcept { return ready; }
        bool await_suspend(std::coroutine_handle<>);
        void await_resume() const noexcept {}
    };

    Awaiter await_transform(NextFrame);
    Awaiter await_transform(WaitForSeconds w);
    Awaiter await_transform(WaitForSecondsRealtime w);
    Awaiter await_transform(WaitForEndOfFrame);
    Awaiter await_transform(const WaitUntil& w);
    Awaiter await_transform(const WaitWhile& w);
    Awaiter await_transform(const RoutineHandle& h);
    Awaiter await_transform(RoutineHandle&& h);
    Awaiter await_transform(Routine&& child);
    // Anything with isDone() behind a shared pointer: asynchronous operations.
    template <typename T>
        requires requires(const T& t) { { t.isDone() } -> std::convertible_to<bool>; }
    Awaiter await_transform(std::shared_ptr<T> op) {
        return await_transform(WaitUntil{[op] { return op->isDone(); }});
    }
    // Awaitables that bring their own protocol pass through.
    template <typename A>
        requires requires(A a) { a.await_ready(); }
    A&& await_transform(A&& a) { return std::forward<A>(a); }

    detail::RoutineState* state = nullptr;
    std::exception_ptr error;
};

class Routine {
public:
    struct promise_type : RoutinePromiseBase {
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        void return_void() {}
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    bool valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine to the scheduler.
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

private:
    std::coroutine_handle<promise_type> handle_;
};

class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const { return state_ && !state_->finished; }
    explicit operator bool() const { return static_cast<bool>(state_); }
    void Stop() const;
    const std::shared_ptr<detail::RoutineState>& State() const { return state_; }

private:
    std::shared_ptr<detail::RoutineState> state_;
};

// The scheduler of every routine and delayed call.
class Routines {
public:
    static RoutineHandle Start(Component* host, Routine routine);
    // For routine types of their own: the coroutine must use a promise derived from RoutinePromiseBase.
    static RoutineHandle StartHandle(Component* host, std::coroutine_handle<> handle, RoutinePromiseBase& promise);
    static void Stop(const RoutineHandle& handle);
    static void StopAll(const Component* host);
    static int RunningCount();
    static int RunningCount(const Component* host);

    // Frame-loop steps.
    static void ResumeWaiting();     // after Update: every routine whose wait is over
    static void ResumeEndOfFrame();  // after rendering

    static void Invoke(Component* host, const std::string& name, float delay, float rate, std::function<void()> call);
    static void CancelInvoke(const Component* host, const std::string* name);
    static bool IsInvoking(const Component* host, const std::string* name);
    static void RunInvokes();

    static void Reset();  // drops everything (tests, shutdown)

    // Engine-internal: the per-host count that makes StopAll cheap.
    static void CountHost(Component* host, int delta);
};

}  // namespace engine
