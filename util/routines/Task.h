#pragma once
// A minimal asynchronous task for code that awaits rather than yields: Task<T> starts at
// once (its body runs until its first await inside the call), completes once with a value
// or an exception, and resumes its awaiters where it completes. Everything stays on the main
// thread: delays are resumed by Tasks::Update in the frame loop, web requests by their
// completion, which the engine raises on the main thread too.
//
//   Task<bool> Ping() { co_await Tasks::Delay(500); co_return true; }
//
// A task no one resumes (a delay the frame loop never reaches) keeps its frame.
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tovrik {

class TaskCanceledException : public std::runtime_error {
public:
    TaskCanceledException() : std::runtime_error("A task was canceled.") {}
};

class CancellationTokenSource;

// Reads a source's cancellation; a default token is never cancelled.
class CancellationToken {
public:
    CancellationToken() = default;
    bool IsCancellationRequested() const { return flag_ && *flag_; }
    bool CanBeCanceled() const { return static_cast<bool>(flag_); }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<const bool> flag) : flag_(std::move(flag)) {}
    std::shared_ptr<const bool> flag_;
};

class CancellationTokenSource {
public:
    void Cancel() { *flag_ = true; }
    bool IsCancellationRequested() const { return *flag_; }
    CancellationToken Token() const { return CancellationToken(flag_); }

private:
    std::shared_ptr<bool> flag_ = std::make_shared<bool>(false);
};

namespace detail {

struct TaskStateBase {
    bool done = false;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> continuations;

    void Finish() {
        done = true;
        auto list = std::move(continuations);
        for (auto h : list) h.resume();
    }
};

template <class T>
struct TaskState : TaskStateBase {
    std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

template <class T, class Promise>
struct TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

    std::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        void await_suspend(std::coroutine_handle<Promise> h) noexcept {
            auto st = h.promise().state;
            h.destroy();  // the frame goes first; awaiters continue without it
            st->Finish();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { state->error = std::current_exception(); }
};

}  // namespace detail

template <class T = void>
class Task {
public:
    struct promise_type : detail::TaskPromiseBase<T, promise_type> {
        Task get_return_object() { return Task(this->state); }
        template <class U>
        void return_value(U&& v) {
            this->state->value.emplace(std::forward<U>(v));
        }
    };

    bool IsCompleted() const { return s_->done; }
    bool IsFaulted() const { return s_->done && s_->error; }
    bool IsCompletedSuccessfully() const { return s_->done && !s_->error; }
    std::exception_ptr Exception() const { return s_->error; }
    // Rethrows the task's exception; a task still running is an error of the caller.
    const T& Result() const {
        if (!s_->done) throw std::logic_error("The task has not completed yet");
        if (s_->error) std::rethrow_exception(s_->error);
        return *s_->value;
    }

    bool await_ready() const noexcept { return s_->done; }
    void await_suspend(std::coroutine_handle<> h) const { s_->continuations.push_back(h); }
    T await_resume() const {
        if (s_->error) std::rethrow_exception(s_->error);
        return *s_->value;
    }

private:
    explicit Task(std::shared_ptr<detail::TaskState<T>> s) : s_(std::move(s)) {}
    std::shared_ptr<detail::TaskState<T>> s_;
};

template <>
class Task<void> {
public:
    struct promise_type : detail::TaskPromiseBase<void, promise_type> {
        Task get_return_object() { return Task(this->state); }
        void return_void() noexcept {}
    };

    bool IsCompleted() const { return s_->done; }
    bool IsFaulted() const { return s_->done && s_->error; }
    bool IsCompletedSuccessfully() const { return s_->done && !s_->error; }
    std::exception_ptr Exception() const { return s_->error; }
    void Wait() const {
        if (!s_->done) throw std::logic_error("The task has not completed yet");
        if (s_->error) std::rethrow_exception(s_->error);
    }

    bool await_ready() const noexcept { return s_->done; }
    void await_suspend(std::coroutine_handle<> h) const { s_->continuations.push_back(h); }
    void await_resume() const {
        if (s_->error) std::rethrow_exception(s_->error);
    }

private:
    explicit Task(std::shared_ptr<detail::TaskState<void>> s) : s_(std::move(s)) {}
    std::shared_ptr<detail::TaskState<void>> s_;
};

class Tasks {
public:
    // Completes at the first update after the milliseconds have passed on the real-time clock
    // (the next update for 0 or less: never inside the call), or ends with TaskCanceledException
    // at the first update after the token is cancelled (at once when it already is).
    static Task<void> Delay(int milliseconds, CancellationToken token = {});

    // Frame-loop step, beside the routines (after Update): resumes the delays that are over.
    static void Update();
    // Delays not yet resumed.
    static int PendingCount();
};

}  // namespace tovrik
