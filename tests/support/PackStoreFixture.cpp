/*
 * Generates a pack tree with a script, serves it over the loopback server and drives the
 * downloading components against it frame by frame. SetUp builds the tree, then the host, then the
 * store, since the components need a running engine; TearDown goes the other way. Handlers run on
 * server threads while the test steps frames, which is why the in-flight counters are atomic. Run
 * is the base of the waiting helpers: RunUntilIdle adds an idle condition, and SettleQueue adds
 * the delay for clearing finished entries.
 */
#include "tests/support/PackStoreFixture.h"
#include "tests/support/Skip.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequests.h"
#include "engine/platform/FileAccess.h"
#include "framework/userdata/ProtectedData.h"

namespace tovrik::test {

namespace fs = std::filesystem;

void PackStoreTest::SetUp() {
    // The skip macro returns from SetUp, so TearDown can run with no host or store and has to cope
    // with both being null.
    if (std::system("python3 -c 'import zipfile' >/dev/null 2>&1") != 0) TOVRIK_SKIP_MISSING("no python3");
    tree = treeDir_.path() / "tree";
    BuildStore();
    host = std::make_unique<TestHost>();
    CreateStore();
}

void PackStoreTest::TearDown() {
    // Handlers that still stall are let go first, so no worker hangs while the store and the host
    // are taken down.
    server.Release();
    engine::Time::setTimeScale(1.0f);
    DestroyStore();
    host.reset();
    server.Stop();
}

void PackStoreTest::BuildStore(const std::string& extraArguments) {
    const std::string command = "python3 '" + std::string(TOVRIK_SOURCE_DIR) + "/tools/packs/make_packs.py' '" +
                                std::string(TOVRIK_SOURCE_DIR) + "/tests/data/packs/store' '" + tree.string() +
                                "' --date " + kDate + " " + extraArguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ServeFile("dlclist");
    // Each file is registered under its path relative to the tree with forward slashes, the form
    // the addresses use.
    for (const auto& entry : fs::recursive_directory_iterator(tree / "Android"))
        if (entry.is_regular_file()) ServeFile(fs::relative(entry.path(), tree).generic_string());
}

void PackStoreTest::ServeFile(const std::string& relative) {
    const fs::path file = tree / relative;
    server.On(StorePath(relative), [this, file](const testnet::SeenRequest&, testnet::Connection& c) {
        const int now = ++inFlight;
        // Raises the maximum without a lock. A failed exchange reloads `seen`: if threads with 2
        // and 3 race from a maximum of 1 and 3 wins, the other one reads 3 and stops, as 2 is not
        // larger.
        for (int seen = maxInFlight.load(); now > seen && !maxInFlight.compare_exchange_weak(seen, now);) {
        }
        // The file is read for each request, so a tree built again at the same place is served
        // with its new content.
        std::ifstream in(file, std::ios::binary);
        std::stringstream body;
        body << in.rdbuf();
        c.Send(testnet::LoopbackServer::Response(200, "OK", body.str()));
        --inFlight;
    });
}

void PackStoreTest::Override(const std::string& relative, testnet::LoopbackServer::Handler handler) {
    server.On(StorePath(relative), [this, handler](const testnet::SeenRequest& r, testnet::Connection& c) {
        // Replaced answers are counted too, so `maxInFlight` covers both kinds of handler.
        const int now = ++inFlight;
        for (int seen = maxInFlight.load(); now > seen && !maxInFlight.compare_exchange_weak(seen, now);) {
        }
        handler(r, c);
        --inFlight;
    });
}

void PackStoreTest::CreateStore() {
    engine::GameObject* go = engine::GameObject::Create("Pack Store");
    storeObject_ = go;
    auto* settings = go->AddComponent<ProtectedData>();
    settings->DLCBlobLink = server.Url("/store/");
    settings->DLCBlobParameters = kSecret;
    downloader_ = go->AddComponent<AssetBundleDownloader>();
    auto* store = go->AddComponent<MusicDlcManager>();
    store->MusicBundleDownloader = downloader_.get();
}

void PackStoreTest::DestroyStore() {
    if (engine::GameObject* go = storeObject_.get()) engine::Object::DestroyImmediate(go);
    storeObject_ = nullptr;
}

bool PackStoreTest::Run(const std::function<bool()>& done, int maxFrames) {
    return host->StepUntil(
        [&] {
            // The network is polled after each frame and before `done` is asked, so the condition
            // sees answers that have just come in.
            engine::WebRequests::Poll(1);
            maxActiveRequests = std::max(maxActiveRequests, engine::WebRequests::ActiveCount());
            return done();
        },
        maxFrames);
}

bool PackStoreTest::RunUntilIdle(int maxFrames) {
    // Two quiet frames in a row: a list update hands over to the queue at a frame boundary.
    int quiet = 0;
    return Run(
        [&] {
            const bool idle = downloader() && downloader()->HasFinishedAllDownloads() &&
                              !downloader()->isCheckingDownloads() && downloader()->numActiveDownloads() == 0;
            // A single busy frame sets the count back to 0; the wait ends only after three idle
            // frames in a row.
            quiet = idle ? quiet + 1 : 0;
            return quiet >= 3;
        },
        maxFrames);
}

bool PackStoreTest::SettleQueue() {
    if (!RunUntilIdle()) return false;
    // Finished entries stay queued for the clear delay, so half a second more than that is stepped
    // before the queue is checked.
    host->StepSeconds(AssetBundleDownloader::clearFinishedDelay + 0.5);
    return downloader()->GetDownloadList().empty();
}

bool PackStoreTest::OnDisk(const std::string& id) const {
    return engine::FileAccess::Exists(std::string(MusicDlcManager::relativeDlcPath) + id);
}

std::vector<std::string> PackStoreTest::RequestedPaths(std::size_t from) const {
    std::vector<std::string> paths;
    const auto requests = server.Requests();
    for (std::size_t i = from; i < requests.size(); ++i) paths.push_back(requests[i].Path());
    return paths;
}

std::string PackStoreTest::LocalListText() const {
    return engine::FileAccess::ReadAllText(std::string(MusicDlcManager::relativeDlcPath) + "dlclist").value_or("");
}

bool PackStoreTest::LoggedSecret() const {
    // Only a fragment made of letters and digits is searched for, so the token is also found where
    // the rest of the parameter was percent-encoded.
    for (const auto& line : host->logs())
        if (line.text.find("S3CRET") != std::string::npos) return true;
    return false;
}

}  // namespace tovrik::test
