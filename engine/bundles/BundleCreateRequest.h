#pragma once
// An asynchronous bundle load. The archive is read on a worker thread; Poll,
// called once a frame on the main thread, hands over the result, writes the
// log line of a refused bundle and runs the completion callbacks.
#include <future>
#include <memory>
#include <vector>

#include "engine/bundles/Bundle.h"
#include "engine/core/AsyncOperation.h"

namespace engine {

class BundleCreateRequest : public AsyncOperation {
public:
    explicit BundleCreateRequest(std::future<Bundle::LoadResult> work) : work_(std::move(work)) {}
    ~BundleCreateRequest();

    // None until done, and when the bundle was refused. `completed` runs at
    // the poll that ends the load.
    const std::shared_ptr<Bundle>& assetBundle() const { return bundle_; }

    // Keeps the request until its end, so a caller may hold only its callback.
    static std::shared_ptr<BundleCreateRequest> Start(std::future<Bundle::LoadResult> work);

    static void Poll();
    // Waits for every pending load and completes it (shutdown, tests).
    static void WaitAll();

private:
    void Finish();

    std::future<Bundle::LoadResult> work_;
    std::shared_ptr<Bundle> bundle_;
};

}  // namespace engine
