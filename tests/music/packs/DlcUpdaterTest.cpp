/*
 * Runs the pack update step against a local test store and checks when it offers a new download
 * and what each answer does to the files on the device. The fixture replaces the global
 * confirmation dialog with a recorder that keeps the two callbacks. A test installs packs, starts
 * the step as a coroutine, advances the host until the dialog has been recorded, then answers by
 * calling a callback itself. Snapshots of the pack folder and the list of requests show the
 * effect.
 */
#include "music/packs/DlcUpdater.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/platform/FileAccess.h"
#include "engine/platform/Storage.h"
#include "tests/support/PackStoreFixture.h"

namespace tovrik::test {
namespace {

namespace fs = std::filesystem;

// Empty on purpose: it only provides a component on which the coroutine can be started.
struct StepRunner : engine::Component {};

class DlcUpdaterTest : public PackStoreTest {
protected:
    void SetUp() override {
        PackStoreTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself.
        if (IsSkipped()) return;
        // Stores the callbacks without calling either, which leaves the step waiting until the
        // test answers.
        DlcUpdater::ShowConfirmation = [this](const std::string& text, std::function<void()> ok,
                                              std::function<void()> cancel) {
            ++dialogs;
            dialogText = text;
            onConfirm = std::move(ok);
            onCancel = std::move(cancel);
        };
        runner = engine::GameObject::Create("Start-up")->AddComponent<StepRunner>();
    }
    void TearDown() override {
        // The recorder captures this fixture, so it must not stay in the global hook once the test
        // is over.
        DlcUpdater::ShowConfirmation = nullptr;
        PackStoreTest::TearDown();
    }

    // p1 complete on the device, p10 with its basic files only.
    void InstallPacks() {
        MusicDlcManager::UpdateStore();
        // The store list has to be in place before a pack can be requested from it.
        ASSERT_TRUE(RunUntilIdle());
        MusicDlcManager::DownloadPack("p1");
        ASSERT_TRUE(SettleQueue());
        ASSERT_TRUE(MusicDlcManager::HasPackFiles("p1"));
        ASSERT_FALSE(MusicDlcManager::HasPackFiles("p10"));
    }

    engine::RoutineHandle Start(int32_t lastRunVersion) {
        return runner->StartCoroutine(updater.ExecuteUpdate(lastRunVersion));
    }

    // Maps each file's relative path to its content, so comparing two snapshots notices added,
    // removed and changed files alike. A missing folder gives an empty map, because the directory
    // iterator would throw on it.
    std::map<std::string, std::string> PackFolder() const {
        std::map<std::string, std::string> files;
        const fs::path root = engine::Storage::Root() / "Music/DLC";
        if (!fs::exists(root)) return files;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file())
                files[fs::relative(e.path(), root).generic_string()] =
                    engine::FileAccess::ReadAllText(e.path()).value_or("");
        return files;
    }

    DlcUpdater updater;
    StepRunner* runner = nullptr;
    int dialogs = 0;
    std::string dialogText;
    std::function<void()> onConfirm, onCancel;
};

TEST_F(DlcUpdaterTest, NoOfferAfterANewerVersionOrWithoutPacks) {
    auto first = Start(0);  // a first installation: no pack folder
    host->Step(2);
    EXPECT_FALSE(first.IsRunning());
    InstallPacks();
    for (int32_t version : {33500, 35607}) {
        auto h = Start(version);
        host->Step(2);
        EXPECT_FALSE(h.IsRunning()) << version;
    }
    // Checked once for all three starts, since the counter is never reset within a test.
    EXPECT_EQ(dialogs, 0);
}

TEST_F(DlcUpdaterTest, CancelKeepsEveryPackAndEndsTheStep) {
    InstallPacks();
    const auto before = PackFolder();
    // Uses the last affected version itself, so the limit is inclusive: a device that last ran
    // exactly this version gets the offer.
    auto h = Start(DlcUpdater::lastAffectedVersion);
    host->Step(3);
    ASSERT_EQ(dialogs, 1);
    EXPECT_TRUE(h.IsRunning());  // waits for the answer
    onCancel();
    host->Step(2);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(PackFolder(), before);
}

TEST_F(DlcUpdaterTest, ConfirmDeletesTheFolderAndDownloadsTheCompletePacksAgain) {
    InstallPacks();
    // A file the store does not know. A new download would not overwrite it, so its absence
    // afterwards shows that the folder was really deleted.
    std::ofstream(engine::Storage::Root() / "Music/DLC/p1/stray") << "old";
    // Remembers how many requests installing the packs took, so that only later ones are compared.
    const std::size_t mark = server.Requests().size();
    auto h = Start(DlcUpdater::lastAffectedVersion);
    host->Step(3);
    ASSERT_EQ(dialogs, 1);
    EXPECT_FALSE(dialogText.empty());
    onConfirm();
    ASSERT_TRUE(Run([&] { return !h.IsRunning(); }));
    // The step and the download queue are waited for separately; the files are complete only when
    // both are done.
    ASSERT_TRUE(RunUntilIdle());

    // One list fetch, then exactly the non-preview files of the pack that was complete.
    EXPECT_THAT(RequestedPaths(mark),
                ::testing::ElementsAre("/store/dlclist", "/store/Android/p1/base", "/store/Android/p1/s1/info",
                                       "/store/Android/p1/s1/content", "/store/Android/p1/s2/info",
                                       "/store/Android/p1/s2/content"));
    EXPECT_TRUE(MusicDlcManager::HasPackFiles("p1"));
    EXPECT_FALSE(engine::FileAccess::Exists("Music/DLC/p1/stray"));
    EXPECT_FALSE(engine::FileAccess::Exists("Music/DLC/p10/base"));  // not offered, deleted with the folder
}

TEST_F(DlcUpdaterTest, ConfirmKeepsThePacksWhenTheStoreCannotListThem) {
    InstallPacks();
    const auto before = PackFolder();
    // Set only after the packs are installed, because installing needs the working list.
    Override("dlclist", testnet::LoopbackServer::Reply(503, "Unavailable", "down"));
    auto h = Start(DlcUpdater::lastAffectedVersion);
    host->Step(3);
    ASSERT_EQ(dialogs, 1);
    onConfirm();
    ASSERT_TRUE(Run([&] { return !h.IsRunning(); }));
    // Unchanged files show that the list is fetched before anything is deleted; a failed fetch
    // must leave the folder alone.
    EXPECT_EQ(PackFolder(), before);
    // The step fails rather than ending: the start-up keeps the last-run version, so the
    // consent is asked for again at the next start instead of being lost.
    EXPECT_TRUE(host->Logged(engine::LogLevel::Exception, "offered again at the next start"));

    // A list that no longer names a pack keeps it as well.
    Override("dlclist", testnet::LoopbackServer::Reply(
                            200, "OK", R"({"LastUpdate": "2030-01-01T00:00:00", "AssetBundles": [{"Id": "p10/base"}]})"));
    auto again = Start(DlcUpdater::lastAffectedVersion);
    host->Step(3);
    ASSERT_EQ(dialogs, 2);
    onConfirm();
    ASSERT_TRUE(Run([&] { return !again.IsRunning(); }));
    // The first snapshot still applies, because the failed attempt above changed nothing.
    EXPECT_EQ(PackFolder(), before);
    EXPECT_TRUE(host->Logged(engine::LogLevel::Error, "no longer lists the packs p1"));
}

}  // namespace
}  // namespace tovrik::test
