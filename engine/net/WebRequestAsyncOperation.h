#pragma once
// What SendWebRequest returns. It keeps its request alive, so awaiting code
// may hold just this; `completed` runs on the main thread, at the poll that
// ends the request. A disposed request, or one whose owner is gone, ends its
// operation without calling anybody.
#include <memory>
#include <utility>

#include "engine/core/AsyncOperation.h"

namespace engine {

class WebRequest;

class WebRequestAsyncOperation : public AsyncOperation {
public:
    explicit WebRequestAsyncOperation(std::shared_ptr<WebRequest> request) : request_(std::move(request)) {}

    WebRequest& webRequest() const { return *request_; }
    const std::shared_ptr<WebRequest>& request() const { return request_; }

private:
    friend class WebRequest;
    friend class WebRequests;
    friend struct WebRequestsRegistry;
    void Fire();
    // Ends the operation silently.
    void Drop();

    std::shared_ptr<WebRequest> request_;
};

}  // namespace engine
