/*
 * Carries bundle loads from a worker's future to the caller: Start queues a request, Poll takes
 * out those whose future is ready and finishes them, and WaitAll blocks and polls until the queue
 * is empty.
 */
#include "engine/bundles/BundleCreateRequest.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::vector<std::shared_ptr<BundleCreateRequest>>& Pending() {
    static std::vector<std::shared_ptr<BundleCreateRequest>> pending;
    return pending;
}
}  // namespace

BundleCreateRequest::~BundleCreateRequest() {
    // Finish empties the future, so only a request that never finished waits here.
    if (work_.valid()) work_.wait();
}

std::shared_ptr<BundleCreateRequest> BundleCreateRequest::Start(std::future<Bundle::LoadResult> work) {
    auto request = std::make_shared<BundleCreateRequest>(std::move(work));
    Pending().push_back(request);
    return request;
}

void BundleCreateRequest::Finish() {
    Bundle::LoadResult result = work_.get();
    if (!result.bundle) Log::Error(result.error);
    bundle_ = std::move(result.bundle);
    Complete();
    // Runs after Complete has called the callbacks, and frees whatever they captured.
    completed.Clear();
}

void BundleCreateRequest::Poll() {
    auto& pending = Pending();
    std::vector<std::shared_ptr<BundleCreateRequest>> ready;
    for (auto it = pending.begin(); it != pending.end();) {
        if ((*it)->work_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            ready.push_back(*it);
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks run after the list is settled: one may start another load.
    for (auto& request : ready) request->Finish();
}

void BundleCreateRequest::WaitAll() {
    // Loops because a callback run by Poll may queue another load.
    while (!Pending().empty()) {
        for (auto& request : Pending()) request->work_.wait();
        Poll();
    }
}

}  // namespace engine
