/*
 * Repeats an awaited action in one coroutine, with a cancellable delay after each failure. The
 * delay's outcome picks the next step: running out advances the count and asks for a new wait,
 * while cancellation only replaces the token source.
 */
#include "util/routines/AsyncExtensions.h"

#include <cmath>
#include <limits>

#include "engine/platform/Application.h"

namespace tovrik::AsyncExtensions {
namespace {

// Seconds to whole milliseconds, truncated; what an int cannot hold is clamped.
int ToMilliseconds(double seconds) {
    const double ms = std::trunc(seconds * 1000.0);
    // Written negated so that NaN also gives 0.
    if (!(ms > 0)) return 0;
    if (ms >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(ms);
}

}  // namespace

Task<void> TimedRetry(std::function<Task<bool>()> action, std::function<double(int)> getRetryTime,
                      std::function<bool()> shouldStop,
                      std::function<CancellationTokenSource()> forceRetryTokenSourceBuilder) {
    int tries = 0;
    double delay = getRetryTime(0);
    CancellationTokenSource source = forceRetryTokenSourceBuilder();
    for (;;) {
        if (co_await action()) co_return;
        bool forced = false;
        try {
            co_await Tasks::Delay(ToMilliseconds(delay), source.Token());
        } catch (const TaskCanceledException&) {
            forced = true;
        }
        if (forced) {
            // A cancelled source stays cancelled, so its token would end every later wait at once;
            // tries and delay stay as they were.
            source = forceRetryTokenSourceBuilder();
        } else {
            ++tries;
            delay = getRetryTime(tries);
        }
        if (shouldStop() || engine::Application::QuitRequested()) co_return;
    }
}

}  // namespace tovrik::AsyncExtensions
