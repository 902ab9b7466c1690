#pragma once
// Repeating an asynchronous action with growing waits that a token can cut short.
#include <functional>

#include "util/routines/Task.h"

namespace tovrik::AsyncExtensions {

// Tries `action` until it gives true. After a failure it waits getRetryTime(tries) seconds
// (tries counts the waits that ran out, from 0); cancelling the current force-retry token
// cuts the wait short without counting it, and a new source is taken for the next wait.
// Ends after a wait when shouldStop() holds or the app is quitting. An exception from the
// action ends the task with it.
Task<void> TimedRetry(std::function<Task<bool>()> action, std::function<double(int)> getRetryTime,
                      std::function<bool()> shouldStop,
                      std::function<CancellationTokenSource()> forceRetryTokenSourceBuilder);

}  // namespace tovrik::AsyncExtensions
