#pragma once
// Awaiting an engine web request from a Task:
//   auto op = request->SendWebRequest();
//   bool ok = co_await WebRequestExtensions::GetAwaiter(op);
// The result is true unless the request failed (network, HTTP or data processing error);
// the caller reads the request's text, status or error itself. Nothing is thrown or logged.
// Engine routines await the operation itself (co_await op) instead.
#include <coroutine>
#include <functional>
#include <memory>

#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestAsyncOperation.h"

namespace tovrik::WebRequestExtensions {

// Single use: one completion, at most one continuation, run exactly once.
class WebRequestAwaiter {
public:
    explicit WebRequestAwaiter(std::shared_ptr<engine::WebRequestAsyncOperation> asyncOperation);
    ~WebRequestAwaiter();
    WebRequestAwaiter(const WebRequestAwaiter&) = delete;
    WebRequestAwaiter& operator=(const WebRequestAwaiter&) = delete;
    WebRequestAwaiter(WebRequestAwaiter&&) = default;

    bool IsCompleted() const;
    // Runs the continuation at once when the request has completed already.
    void OnCompleted(std::function<void()> continuation);
    bool GetResult() const;

    bool await_ready() const { return IsCompleted(); }
    void await_suspend(std::coroutine_handle<> h) {
        OnCompleted([h] { h.resume(); });
    }
    bool await_resume() const { return GetResult(); }

private:
    struct Inner {
        std::function<void()> onComplete;
        bool didTryCompleteAndFailed = false;
    };
    std::shared_ptr<engine::WebRequestAsyncOperation> asyncOperation_;
    std::shared_ptr<Inner> inner_;
};

WebRequestAwaiter GetAwaiter(std::shared_ptr<engine::WebRequestAsyncOperation> asyncOperation);

}  // namespace tovrik::WebRequestExtensions
