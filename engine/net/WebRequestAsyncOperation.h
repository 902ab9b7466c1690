#pragma once
// What SendWebRequest returns: done flag, progress and a completion callback
// list. It keeps its request alive, so awaiting code may hold just this.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class WebRequest;

class WebRequestAsyncOperation {
public:
    using Handler = std::function<void(WebRequestAsyncOperation&)>;

    explicit WebRequestAsyncOperation(std::shared_ptr<WebRequest> request) : request_(std::move(request)) {}

    bool isDone() const;
    float progress() const;
    WebRequest& webRequest() const { return *request_; }
    const std::shared_ptr<WebRequest>& request() const { return request_; }

    // Runs on the main thread when the request ends (not when it is disposed or
    // its owner is gone). Added after the end, it runs at once (not after a
    // dispose, nor once the owner is gone). Returns an id
    // for RemoveCompleted.
    int AddCompleted(Handler handler);
    void RemoveCompleted(int id);

private:
    friend class WebRequest;
    friend class WebRequests;
    friend struct WebRequestsRegistry;
    void Fire();
    // Silenced for good: disposed, or its owner is gone.
    void Drop() {
        handlers_.clear();
        dropped_ = true;
    }

    std::shared_ptr<WebRequest> request_;
    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
    bool fired_ = false;
    bool dropped_ = false;
};

}  // namespace engine
