#pragma once
// The requests in flight. Poll is the one place where they advance and where
// their completions run: the frame loop calls it once a frame on the main thread.
#include <cstddef>
#include <memory>

namespace engine {

class WebRequest;
class WebRequestAsyncOperation;

class WebRequests {
public:
    // Advances every transfer, aborts those whose owner is gone and runs the
    // completions of those that ended. waitMilliseconds > 0 first waits up to
    // that long for network activity (tools and tests; the frame loop passes 0).
    static void Poll(int waitMilliseconds = 0);

    // Requests sent and not yet ended, plus ended ones whose completion has not run.
    static std::size_t ActiveCount();

    // Aborts every request without callbacks (shutdown).
    static void AbortAll();

private:
    friend class WebRequest;
    // Adds a prepared transfer to the multi handle.
    static bool Start(const std::shared_ptr<WebRequestAsyncOperation>& op);
    // Takes a running transfer out; returns its operation (none when it was not running).
    static std::shared_ptr<WebRequestAsyncOperation> Stop(WebRequest& request);
    // The completion of an ended request runs at the next poll.
    static void Queue(const std::shared_ptr<WebRequestAsyncOperation>& op);
    static void Unqueue(WebRequest& request);
};

}  // namespace engine
