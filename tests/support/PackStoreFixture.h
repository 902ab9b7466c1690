#pragma once
// A content store on 127.0.0.1 serving a pack tree built by tools/packs/make_packs.py from
// tests/data/packs/store, and a pack store (settings, downloader, store) in a headless host.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "music/packs/AssetBundleDownloader.h"
#include "music/packs/MusicDlcManager.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestHost.h"

namespace tovrik::test {

class PackStoreTest : public ::testing::Test {
protected:
    static constexpr const char* kSecret = "sig=S3CRET-token";
    static constexpr const char* kDate = "2024-03-01T12:00:00";

    void SetUp() override;
    void TearDown() override;

    // Builds the tree again with these extra tool arguments (dates).
    void BuildStore(const std::string& extraArguments = {});
    // Serves a file of the tree (or the list) at its address; Override replaces one answer.
    void ServeFile(const std::string& relative);
    void Override(const std::string& relative, testnet::LoopbackServer::Handler handler);
    std::string StorePath(const std::string& relative) const { return "/store/" + relative; }

    // A new settings object, downloader and store: what a restart of the app creates.
    void CreateStore();
    void DestroyStore();

    // Steps frames (letting the network move between them) until done holds.
    bool Run(const std::function<bool()>& done, int maxFrames = 1200);
    bool RunUntilIdle(int maxFrames = 1200);
    // Idle, and the finished downloads cleared from the queue.
    bool SettleQueue();

    bool OnDisk(const std::string& id) const;
    // The paths (no query) the server was asked for, in order, from index `from` on.
    std::vector<std::string> RequestedPaths(std::size_t from = 0) const;
    std::string LocalListText() const;
    bool LoggedSecret() const;

    AssetBundleDownloader* downloader() const { return downloader_.get(); }

    testnet::LoopbackServer server;
    std::unique_ptr<TestHost> host;
    std::filesystem::path tree;  // the built pack tree (dlclist, Android/...)
    std::atomic<int> inFlight{0};
    std::atomic<int> maxInFlight{0};
    // The most requests the engine had in flight at once, seen between frames of Run.
    std::size_t maxActiveRequests = 0;

private:
    TempDir treeDir_;
    engine::Ref<engine::GameObject> storeObject_;
    engine::Ref<AssetBundleDownloader> downloader_;
};

}  // namespace tovrik::test
