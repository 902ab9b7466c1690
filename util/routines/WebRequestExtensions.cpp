/*
 * Joins a web request's completion callback to one continuation, whichever comes first. Awaiter
 * and callback share a small state block: a completion that finds no continuation leaves a flag
 * there, and a continuation given later clears it and runs at once.
 */
#include "util/routines/WebRequestExtensions.h"

#include <utility>

namespace tovrik::WebRequestExtensions {

WebRequestAwaiter::WebRequestAwaiter(std::shared_ptr<engine::WebRequestAsyncOperation> asyncOperation)
    : asyncOperation_(std::move(asyncOperation)), inner_(std::make_shared<Inner>()) {
    if (!asyncOperation_ || asyncOperation_->isDone()) {
        // Its completion has fired already: a continuation given later runs at once.
        inner_->didTryCompleteAndFailed = true;
        return;
    }
    // Captures the shared state, not the awaiter, which may be moved or destroyed before the
    // request ends.
    asyncOperation_->completed.Add([inner = inner_](engine::AsyncOperation&) {
        if (!inner->onComplete) {
            inner->didTryCompleteAndFailed = true;
            return;
        }
        // Emptied before the call, as the continuation may destroy the awaiter, whose destructor
        // clears this same slot.
        auto continuation = std::exchange(inner->onComplete, nullptr);
        continuation();
    });
}

WebRequestAwaiter::~WebRequestAwaiter() {
    // Null after a move; otherwise a later completion finds nothing to call.
    if (inner_) inner_->onComplete = nullptr;
}

// A null operation counts as completed, so co_await goes straight to a false result.
bool WebRequestAwaiter::IsCompleted() const { return !asyncOperation_ || asyncOperation_->isDone(); }

void WebRequestAwaiter::OnCompleted(std::function<void()> continuation) {
    if (inner_->didTryCompleteAndFailed) {
        inner_->didTryCompleteAndFailed = false;  // once
        if (continuation) continuation();
        return;
    }
    inner_->onComplete = std::move(continuation);
}

bool WebRequestAwaiter::GetResult() const {
    if (!asyncOperation_) return false;
    switch (asyncOperation_->webRequest().result()) {
        case engine::WebRequest::Result::NetworkError:
        case engine::WebRequest::Result::HttpError:
        // An answer that could not be kept is no success either.
        case engine::WebRequest::Result::DataProcessingError:
        case engine::WebRequest::Result::InProgress:
            return false;
        case engine::WebRequest::Result::Success:
            return true;
    }
    return false;
}

WebRequestAwaiter GetAwaiter(std::shared_ptr<engine::WebRequestAsyncOperation> asyncOperation) {
    return WebRequestAwaiter(std::move(asyncOperation));
}

}  // namespace tovrik::WebRequestExtensions
