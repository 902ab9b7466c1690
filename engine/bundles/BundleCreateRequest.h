#pragma once
// An asynchronous bundle load. The archive is read on a worker thread; Poll,
// called once a frame on the main thread, hands over the result, writes the
// log line of a refused bundle and runs the completion callbacks.
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "engine/bundles/Bundle.h"

namespace engine {

class BundleCreateRequest : public std::enable_shared_from_this<BundleCreateRequest> {
public:
    using Handler = std::function<void(BundleCreateRequest&)>;

    explicit BundleCreateRequest(std::future<Bundle::LoadResult> work) : work_(std::move(work)) {}
    ~BundleCreateRequest();

    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }
    // None until done, and when the bundle was refused.
    const std::shared_ptr<Bundle>& assetBundle() const { return bundle_; }

    // Runs at the poll that ends the load; added after the end, it runs at once.
    int AddCompleted(Handler handler);
    void RemoveCompleted(int id);

    // Keeps the request until its end, so a caller may hold only its callback.
    static std::shared_ptr<BundleCreateRequest> Start(std::future<Bundle::LoadResult> work);

    static void Poll();
    // Waits for every pending load and completes it (shutdown, tests).
    static void WaitAll();

private:
    void Finish();

    std::future<Bundle::LoadResult> work_;
    std::shared_ptr<Bundle> bundle_;
    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
    bool done_ = false;
};

}  // namespace engine
