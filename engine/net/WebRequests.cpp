/*
 * Runs the requests in flight over one libcurl multi handle that is created on first use. A
 * started operation sits in `running` until its transfer ends, its owner expires or it is taken
 * out, and a finished one waits in `ended` until Poll fires its completion. Both lists hold shared
 * pointers, so an operation and its request stay alive while listed. The shared registry has no
 * lock, so calls belong on the one thread that polls.
 */
#include "engine/net/WebRequests.h"

#include <curl/curl.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"

namespace engine {

using OpPtr = std::shared_ptr<WebRequestAsyncOperation>;

// Process-wide state behind the static functions. The request and operation classes name it as a
// friend, which lets its helpers reach their private members.
struct WebRequestsRegistry {
    CURLM* multi = nullptr;
    bool initialised = false;
    bool polling = false;
    std::vector<OpPtr> running;
    std::vector<OpPtr> ended;  // completion still to run

    // `initialised` is tracked apart from `multi`, so when only the multi handle fails, the next
    // call retries that step without repeating the global initialisation.
    bool Ensure() {
        if (multi) return true;
        if (!initialised) {
            if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
                Log::Error("WebRequests: libcurl could not be initialised");
                return false;
            }
            initialised = true;
        }
        multi = curl_multi_init();
        if (!multi) Log::Error("WebRequests: libcurl multi handle could not be created");
        return multi != nullptr;
    }

    void Drop(WebRequestAsyncOperation& op) { op.Drop(); }

    void Detach(WebRequest& request) {
        if (auto* easy = static_cast<CURL*>(request.EasyHandle()); easy && multi)
            curl_multi_remove_handle(multi, easy);
    }

    ~WebRequestsRegistry() {
        // Every handle leaves the multi handle before the multi handle goes.
        for (auto& op : running) Detach(op->webRequest());
        // Releasing the operations here lets requests held only by these lists be destroyed while
        // libcurl is still initialised.
        running.clear();
        ended.clear();
        if (multi) curl_multi_cleanup(multi);
        if (initialised) curl_global_cleanup();
    }
};

namespace {
using Registry = WebRequestsRegistry;
Registry& State() {
    static Registry registry;
    return registry;
}
}  // namespace

// False means the operation was not added to `running`, so no poll will finish it and the caller
// has to end the request itself.
bool WebRequests::Start(const OpPtr& op) {
    Registry& r = State();
    if (!r.Ensure()) return false;
    auto* easy = static_cast<CURL*>(op->webRequest().EasyHandle());
    if (!easy || curl_multi_add_handle(r.multi, easy) != CURLM_OK) return false;
    r.running.push_back(op);
    return true;
}

OpPtr WebRequests::Stop(WebRequest& request) {
    Registry& r = State();
    auto it = std::find_if(r.running.begin(), r.running.end(),
                           [&](const OpPtr& op) { return &op->webRequest() == &request; });
    if (it == r.running.end()) return nullptr;
    // This copy is needed because the list may hold the last reference, and the operation owns the
    // request that Detach uses after the erase.
    OpPtr op = *it;
    r.running.erase(it);
    r.Detach(request);
    return op;
}

void WebRequests::Queue(const OpPtr& op) {
    Registry& r = State();
    // The search keeps an operation queued twice from completing twice.
    if (std::find(r.ended.begin(), r.ended.end(), op) == r.ended.end()) r.ended.push_back(op);
}

void WebRequests::Unqueue(WebRequest& request) {
    std::erase_if(State().ended, [&](const OpPtr& op) { return &op->webRequest() == &request; });
}

void WebRequests::Poll(int waitMilliseconds) {
    Registry& r = State();
    if (r.polling) return;  // a completion handler that polls again would re-enter curl
    r.polling = true;

    // Requests whose owner is gone end here, silently.
    for (std::size_t i = 0; i < r.running.size();) {
        WebRequest& request = r.running[i]->webRequest();
        if (request.ownerExpired()) {
            // Keeps the request alive after the erase. The index stays put because the next
            // element moves into this slot: with A, B, C and B expired at 1, C is checked at 1
            // next.
            OpPtr op = r.running[i];
            r.running.erase(r.running.begin() + static_cast<std::ptrdiff_t>(i));
            r.Detach(request);
            request.FinishAborted("Request aborted");
            r.Drop(*op);
        } else {
            ++i;
        }
    }

    if (r.multi && !r.running.empty()) {
        if (waitMilliseconds > 0) curl_multi_poll(r.multi, nullptr, 0, waitMilliseconds, nullptr);
        int stillRunning = 0;
        curl_multi_perform(r.multi, &stillRunning);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(r.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Handle and result are copied out first, since the message is no longer valid once
            // its handle leaves the multi handle.
            CURL* easy = msg->easy_handle;
            const CURLcode code = msg->data.result;
            auto it = std::find_if(r.running.begin(), r.running.end(), [&](const OpPtr& op) {
                return op->webRequest().EasyHandle() == easy;
            });
            if (it == r.running.end()) {
                curl_multi_remove_handle(r.multi, easy);
                continue;
            }
            OpPtr op = *it;
            r.running.erase(it);
            // The handle must leave the multi handle before EndTransfer releases it.
            curl_multi_remove_handle(r.multi, easy);
            op->webRequest().EndTransfer(code);
            r.ended.push_back(op);
        }
        for (auto& op : r.running) op->SetProgress(op->webRequest().downloadProgress());
    }

    // Completions run last, outside curl: a handler may send, abort or dispose.
    auto ended = std::move(r.ended);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly. Completions
    // queued by the handlers below land in this list and wait for the next poll.
    r.ended.clear();
    for (auto& op : ended) op->webRequest().FireCompleted();
    r.polling = false;
}

std::size_t WebRequests::ActiveCount() {
    const Registry& r = State();
    return r.running.size() + r.ended.size();
}

void WebRequests::AbortAll() {
    Registry& r = State();
    auto running = std::move(r.running);
    r.running.clear();
    for (auto& op : running) {
        r.Detach(op->webRequest());
        op->webRequest().FinishAborted("Request aborted");
        r.Drop(*op);
    }
    // These already have their outcome, so they are only dropped and not marked as aborted.
    for (auto& op : r.ended) r.Drop(*op);
    r.ended.clear();
}

}  // namespace engine
