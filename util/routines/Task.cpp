#include "util/routines/Task.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace tovrik {
namespace {

struct PendingDelay {
    double due;
    CancellationToken token;
    std::coroutine_handle<> handle;
    bool* cancelled;
};

std::vector<PendingDelay>& Pending() {
    static std::vector<PendingDelay> list;
    return list;
}

struct DelayAwaiter {
    int milliseconds;
    CancellationToken token;
    bool cancelled = false;

    bool await_ready() {
        // Even a wait of 0 goes back to the frame loop, so a retry loop never spins in one frame.
        cancelled = token.IsCancellationRequested();
        return cancelled;
    }
    void await_suspend(std::coroutine_handle<> h) {
        Pending().push_back({engine::Time::realtimeSinceStartupAsDouble() + milliseconds / 1000.0, token, h, &cancelled});
    }
    void await_resume() const {
        if (cancelled) throw TaskCanceledException();
    }
};

}  // namespace

Task<void> Tasks::Delay(int milliseconds, CancellationToken token) {
    // A named awaiter: GCC mishandles the lifetime of temporaries with members in co_await.
    DelayAwaiter awaiter{milliseconds, std::move(token)};
    co_await awaiter;
}

void Tasks::Update() {
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    // Take the due ones out first: a resumed task may start new delays.
    std::vector<PendingDelay> due;
    auto& list = Pending();
    auto keep = std::stable_partition(list.begin(), list.end(), [&](const PendingDelay& d) {
        return !d.token.IsCancellationRequested() && now < d.due;
    });
    due.assign(keep, list.end());
    list.erase(keep, list.end());
    for (auto& d : due) {
        *d.cancelled = d.token.IsCancellationRequested();
        d.handle.resume();
    }
}

int Tasks::PendingCount() { return static_cast<int>(Pending().size()); }

}  // namespace tovrik
