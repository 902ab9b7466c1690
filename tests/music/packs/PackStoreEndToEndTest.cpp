// The pack store against a real HTTP server on 127.0.0.1 serving a tree built by the pack tool.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/bundles/Bundle.h"
#include "engine/core/Time.h"
#include "engine/platform/FileAccess.h"
#include "engine/platform/Storage.h"
#include "music/packs/DlcIds.h"
#include "music/profiles/VisitedPacksData.h"
#include "music/songs/PackInfo.h"
#include "music/songs/SongInfo.h"
#include "tests/support/PackStoreFixture.h"
#include "tests/support/ZipBomb.h"

namespace tovrik::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an empty
// string and no error.
std::string ReadTreeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file below the storage root except the pack folder, with its bytes.
std::map<std::string, std::string> OutsidePackFolder(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).generic_string();
        // The folder itself and everything under it are matched apart, so a neighbour such as
        // "Music/DLC2" would still be recorded.
        if (rel == "Music/DLC" || rel.starts_with("Music/DLC/")) continue;
        // Folders get a marker in place of bytes, so a stray empty folder also shows up as a
        // difference.
        files[rel] = e.is_regular_file() ? ReadTreeFile(e.path()) : "<dir>";
    }
    return files;
}

// Every file below `folder` with its bytes.
std::map<std::string, std::string> FilesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // The iterator throws if the folder does not exist, so callers need it in place first.
    for (const auto& e : fs::recursive_directory_iterator(folder))
        files[fs::relative(e.path(), folder).generic_string()] = e.is_regular_file() ? ReadTreeFile(e.path()) : "<dir>";
    return files;
}

// The most memory the process has held so far, in bytes.
std::uint64_t PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes. It is a high-water mark that does not fall when memory
    // is freed, so two readings show growth of the peak and not current use.
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}


// Sends the head and half of the body, then goes quiet until the server is released.
testnet::LoopbackServer::Handler StallMidBody(std::string body) {
    // The body is captured by value because the handler runs long after this function has
    // returned. Response puts the head before the whole body, so cutting half the body's length
    // off the end leaves the head and the first half.
    return [body](const testnet::SeenRequest&, testnet::Connection& c) {
        const std::string all = testnet::LoopbackServer::Response(200, "OK", body);
        c.Send(all.substr(0, all.size() - body.size() / 2));
        c.Stall();
    };
}

// These are the files a plain store update fetches, enough to list packs and songs. Content has to
// be asked for by pack and previews by song.
const std::vector<std::string> kBasicFiles = {"p1/base", "p1/s1/info", "p1/s2/info", "p10/base", "p10/a/info"};
const std::vector<std::string> kP1Playable = {"p1/s1/content", "p1/s2/content"};

TEST_F(PackStoreTest, FreshStoreFetchesTheListAndOnlyTheBasicFiles) {
    EXPECT_EQ(MusicDlcManager::baseDownloadUrl(), server.Url("/store/"));
    EXPECT_EQ(MusicDlcManager::downloadUrl(), server.Url("/store/Android/"));
    MusicDlcManager::UpdateStore();
    ASSERT_TRUE(RunUntilIdle());

    for (const std::string& id : kBasicFiles) EXPECT_TRUE(OnDisk(id)) << id;
    for (const char* id : {"p1/s1/content", "p1/s1/preview", "p10/a/content"}) EXPECT_FALSE(OnDisk(id)) << id;
    EXPECT_EQ(maxInFlight.load(), 1);

    // Every request carried the parameters; none of them reached the log.
    const auto requests = server.Requests();
    // One request for the list and five for the basic files, six in all; a retry or a file fetched
    // twice would break the count.
    ASSERT_EQ(requests.size(), 1 + kBasicFiles.size());
    EXPECT_EQ(requests[0].target, std::string("/store/dlclist?") + kSecret);
    for (const auto& r : requests) EXPECT_THAT(r.target, HasSubstr(std::string("?") + kSecret));
    EXPECT_FALSE(LoggedSecret());

    // The local list keeps the server's order and dates; only what arrived is marked current.
    const AssetBundleList local = AssetBundleList::FromJson(LocalListText(), "test");
    EXPECT_EQ(local.LastUpdate.ToString(), kDate);
    ASSERT_EQ(local.AssetBundles.size(), 10u);
    EXPECT_EQ(local.AssetBundles[0].Id, "p1/base");
    // All ten entries are stored, but a file that was not fetched keeps a null LastLocalUpdate,
    // which is how a later run knows it is missing.
    for (const AssetBundleInfo& info : local.AssetBundles) {
        const bool basic = DlcIds::IsBasicFile(info.Id);
        EXPECT_EQ(info.LastLocalUpdate.has_value(), basic) << info.Id;
    }

    EXPECT_THAT(MusicDlcManager::GetPackList(), ElementsAre("p1", "p10"));
    EXPECT_TRUE(MusicDlcManager::HasPackBasicFiles("p1"));
    EXPECT_FALSE(MusicDlcManager::HasPackFiles("p1"));
    EXPECT_TRUE(MusicDlcManager::HasUpdatedDlcList());
    EXPECT_EQ(MusicDlcManager::GetLatestPackId(), "p10");

    // The catalogue reads the packs through the store.
    auto packs = PackInfo::GetPackInfoList();
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(packs[0]->Name, "First Pack");
    EXPECT_EQ(packs[0]->GetPackState(), PackState::NotDownloaded);
    auto songs = SongInfo::LoadExtraFromPack("p1");
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(songs[0]->path, "p1/s2");  // level 1 before level 3
    EXPECT_EQ(songs[1]->path, "p1/s1");
    EXPECT_EQ(MusicDlcManager::GetCoverFront("p1") != nullptr, true);
    EXPECT_EQ(MusicDlcManager::GetCoverFront("p10"), nullptr);  // no cover: the (unset) default

    // A second update within the hour asks nothing.
    const std::size_t before = server.Requests().size();
    MusicDlcManager::UpdateStore();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(server.Requests().size(), before);
}

// Follows one pack through a stalled file, the time-out, the failure and a restart that picks up
// where the disk left off.
TEST_F(PackStoreTest, PackDownloadRunsOneFileAtATimeAndAStallTimesOutOnTheRealClock) {
    MusicDlcManager::UpdateStore();
    ASSERT_TRUE(SettleQueue());
    // Remembers how many requests came before, so that RequestedPaths(mark) shows later ones
    // alone.
    const std::size_t mark = server.Requests().size();
    Override("Android/p1/s1/content", StallMidBody(ReadTreeFile(tree / "Android/p1/s1/content")));

    engine::Time::setTimeScale(0.0f);  // a paused game: the time-out runs on the real clock all the same
    MusicDlcManager::DownloadPack("p1");
    // Waits for progress just short of the expected 0.25, since the bytes arrive over an unknown
    // number of frames.
    ASSERT_TRUE(Run([&] { return MusicDlcManager::PackDownloadProgress("p1").Progress > 0.2f; }));

    // One file half there, the other waiting behind it.
    DownloadProgress stalled = MusicDlcManager::PackDownloadProgress("p1");
    // p1 has two files left to fetch. The first is half there and the second has not begun, so
    // (0.5 + 0) / 2 = 0.25; the basic files already on disk do not count.
    EXPECT_NEAR(stalled.Progress, 0.25f, 0.05f);
    EXPECT_EQ(stalled.State, DownloadState::Downloading);
    EXPECT_TRUE(MusicDlcManager::IsDownloadingPack("p1"));
    EXPECT_FALSE(MusicDlcManager::IsDownloadingPack("p10"));
    EXPECT_EQ(PackInfo::LoadSingle("p1")->GetPackState(), PackState::Downloading);
    EXPECT_EQ(MusicDlcManager::PackDownloadProgress("p10").State, DownloadState::NotDownloading);

    host->StepSeconds(9.0);  // 9 s without a byte: not yet
    EXPECT_THAT(RequestedPaths(mark), ElementsAre("/store/Android/p1/s1/content"));
    engine::Time::setTimeScale(1.0f);  // the queue worker's pause between passes is on game time
    // A second request is the sign that the queue has given up on the stalled file and moved on.
    ASSERT_TRUE(Run([&] { return RequestedPaths(mark).size() == 2; }, 90));
    EXPECT_TRUE(host->Logged(engine::LogLevel::Error, "Error downloading p1/s1/content"));
    EXPECT_TRUE(host->Logged(engine::LogLevel::Error, "Timeout"));

    ASSERT_TRUE(Run([&] { return OnDisk("p1/s2/content"); }));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(OnDisk("p1/s1/content"));
    EXPECT_EQ(maxActiveRequests, 1);  // the stalled request was aborted before the next one started
    DownloadProgress failed = MusicDlcManager::PackDownloadProgress("p1");
    // The failed file counts as 0 even though half of it had arrived: (0 + 1) / 2 = 0.5. One
    // failure is enough to make the whole pack Failed, though its other file is on disk.
    EXPECT_NEAR(failed.Progress, 0.5f, 1e-4f);
    EXPECT_EQ(failed.State, DownloadState::Failed);
    EXPECT_FALSE(LoggedSecret());
    EXPECT_FALSE(MusicDlcManager::HasPackFiles("p1"));

    // A restart asks for the list and the one missing file only.
    server.Release();
    engine::Time::setTimeScale(1.0f);
    ServeFile("Android/p1/s1/content");
    // A new store has to work from what is on disk, so the shorter request list below proves that
    // the local list recorded what had arrived.
    DestroyStore();
    CreateStore();
    const std::size_t restart = server.Requests().size();
    MusicDlcManager::DownloadPack("p1");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_THAT(RequestedPaths(restart), ElementsAre("/store/dlclist", "/store/Android/p1/s1/content"));
    EXPECT_TRUE(MusicDlcManager::HasPackFiles("p1"));
    EXPECT_EQ(PackInfo::LoadSingle("p1")->GetPackState(), PackState::Available);
    EXPECT_EQ(MusicDlcManager::PackDownloadProgress("p1").State, DownloadState::Completed);
    // Stops the test on a null score, because the next line dereferences it.
    ASSERT_NE(MusicDlcManager::GetScore("p1/s1"), nullptr);
    EXPECT_THAT(MusicDlcManager::GetScore("p1/s1")->text(), HasSubstr("score-partwise"));
    EXPECT_NE(MusicDlcManager::GetIllustration("p1/s1"), nullptr);

    // Once the queue ran empty, finished downloads leave it.
    host->StepSeconds(4.5);
    EXPECT_TRUE(MusicDlcManager::GetDownloadList().empty());
    // Completed lasts as long as the entries stay in the queue. After that the progress reads
    // NotDownloading, although the files are on disk, so the pack's state has to come from the
    // files.
    EXPECT_EQ(MusicDlcManager::PackDownloadProgress("p1").State, DownloadState::NotDownloading);
}

// The counterpart of the silent stall: a few bytes now and then must not put the time-out off for
// ever.
TEST_F(PackStoreTest, AServerThatTricklesBytesTimesOutAsAStall) {
    MusicDlcManager::UpdateStore();
    ASSERT_TRUE(SettleQueue());
    const std::size_t mark = server.Requests().size();
    // The head, then one byte every quarter of a second: never silent, never getting anywhere.
    Override("Android/p1/s1/content", [](const testnet::SeenRequest&, testnet::Connection& c) {
        // 4096 bytes at four a second would take 1024 seconds, far longer than the test waits, so
        // the download cannot simply finish.
        const std::string body(4096, 'x');
        const std::string all = testnet::LoopbackServer::Response(200, "OK", body);
        if (!c.Send(all.substr(0, all.size() - body.size()))) return;
        for (const char& b : body) {
            c.SleepFor(std::chrono::milliseconds(250));
            // A failed send ends the handler; otherwise it would go on sleeping through the rest
            // of the body after the client has gone.
            if (!c.Send(std::string_view(&b, 1))) return;
        }
    });
    const double start = engine::Time::realtimeSinceStartupAsDouble();
    MusicDlcManager::DownloadPack("p1");
    // The frame clock kept to the wall clock: every ten seconds bring dozens of bytes.
    ASSERT_TRUE(host->StepUntilAnswered([&] { return RequestedPaths(mark).size() == 2; }, 90));
    // A lower bound, so that a download given up too early also fails the test.
    EXPECT_GE(engine::Time::realtimeSinceStartupAsDouble() - start, AssetBundleDownloader::ExtendedWWW::timeoutSeconds);
    EXPECT_TRUE(host->Logged(engine::LogLevel::Error, "Error downloading p1/s1/content"));
    EXPECT_TRUE(host->Logged(engine::LogLevel::Error, "Timeout"));
    server.Release();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(OnDisk("p1/s1/content"));
    EXPECT_TRUE(OnDisk("p1/s2/content"));
}

TEST_F(PackStoreTest, ARedirectIsAnErrorAndNeverAListOrAFile) {
    // A redirect whose body happens to be a newer list: nothing is taken from it.
    nlohmann::json newer = nlohmann::json::parse(ReadTreeFile(tree / "dlclist"));
    // The later date makes this list one the store would want, so if its body were read, the
    // checks below would notice.
    newer["LastUpdate"] = "2024-06-01T00:00:00";
    // The "sig=x" in the target is a marker: the last check of this test looks for it in the log.
    const std::string elsewhere = "Location: " + server.Url("/elsewhere?sig=x") + "\r\n";
    // Runs once with a usable list as the body and once with none, as the status alone has to
    // decide.
    for (const std::string& body : {newer.dump(), std::string()}) {
        Override("dlclist", testnet::LoopbackServer::Reply(302, "Found", body, elsewhere));
        // Without this, the second round could pass on messages logged by the first.
        host->ClearLogs();
        bool updated = false;
        MusicDlcManager::UpdateDlcList([&] { updated = true; });
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_FALSE(updated);
        EXPECT_TRUE(host->Logged(engine::LogLevel::Error, "Error downloading dlclist"));
        EXPECT_TRUE(host->Logged(engine::LogLevel::Error, "HTTP 302"));
        EXPECT_EQ(MusicDlcManager::DlcListDownloadProgress().State, DownloadState::Failed);
        EXPECT_FALSE(MusicDlcManager::HasUpdatedDlcList());
        // Nothing may remain in memory, and the next line checks the same for the disk.
        EXPECT_TRUE(downloader()->GetIdList(MusicDlcManager::relativeDlcPath).empty());
        EXPECT_FALSE(engine::FileAccess::Exists(std::string(MusicDlcManager::relativeDlcPath) + "dlclist"));
    }

    // A file answered with a redirect is not saved, whatever the body.
    ServeFile("dlclist");
    // The body is a genuine bundle, so the 302 is the one reason to turn it down. The list is
    // served normally again, or the store would not get as far as asking for this file.
    Override("Android/p1/base",
             testnet::LoopbackServer::Reply(302, "Found", ReadTreeFile(tree / "Android/p1/base"), elsewhere));
    MusicDlcManager::UpdateStore();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(OnDisk("p1/base"));
    EXPECT_TRUE(OnDisk("p1/s1/info"));
    EXPECT_TRUE(host->Logged(engine::LogLevel::Error, "Error downloading p1/base"));
    EXPECT_FALSE(LoggedSecret());
    EXPECT_FALSE(host->Logged(engine::LogLevel::Error, "sig=x"));
}

// If the store took just lists newer than its own, one dated 9999 would shut out every later one.
// The test stores such a list and then serves the ordinary one again.
TEST_F(PackStoreTest, AListDatedInTheFutureDoesNotStopLaterLists) {
    constexpr const char* kFar = "9999-12-31T23:59:59";
    nlohmann::json future = nlohmann::json::parse(ReadTreeFile(tree / "dlclist"));
    future["LastUpdate"] = kFar;
    // One entry gets the far date as well, so the file's own record on disk is ahead of the mended
    // list too.
    for (auto& entry : future["AssetBundles"])
        if (entry["Id"] == "p1/base") entry["LastUpdate"] = kFar;
    Override("dlclist", testnet::LoopbackServer::Reply(200, "OK", future.dump()));
    MusicDlcManager::UpdateStore();
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_TRUE(OnDisk("p1/base"));
    ASSERT_THAT(LocalListText(), HasSubstr(kFar));

    // The store mends its list; the next run takes it and fetches the file whose date it mended.
    ServeFile("dlclist");
    DestroyStore();
    CreateStore();
    std::size_t mark = server.Requests().size();
    MusicDlcManager::UpdateStore();
    ASSERT_TRUE(RunUntilIdle());
    // The mended list is older than the stored one and is still taken. p1/base is fetched again
    // because its stored date, 9999, differs from the list's; the other files match and are left
    // alone.
    EXPECT_THAT(RequestedPaths(mark), ElementsAre("/store/dlclist", "/store/Android/p1/base"));
    AssetBundleList local = AssetBundleList::FromJson(LocalListText(), "test");
    EXPECT_EQ(local.LastUpdate.ToString(), kDate);
    ASSERT_NE(local.Find("p1/base"), nullptr);
    ASSERT_TRUE(local.Find("p1/base")->LastLocalUpdate);
    EXPECT_EQ(local.Find("p1/base")->LastLocalUpdate->ToString(), kDate);
    // Going back to an earlier date leaves a warning that names the date given up.
    EXPECT_TRUE(host->Logged(engine::LogLevel::Warning, kFar));

    // From then on as before: the list alone.
    DestroyStore();
    CreateStore();
    mark = server.Requests().size();
    MusicDlcManager::UpdateStore();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_THAT(RequestedPaths(mark), ElementsAre("/store/dlclist"));
}

TEST_F(PackStoreTest, APackFolderWithASpaceIsAskedForWithAnEncodedAddress) {
    nlohmann::json list = nlohmann::json::parse(ReadTreeFile(tree / "dlclist"));
    list["AssetBundles"].push_back({{"Id", "my pack/base"}, {"LastUpdate", kDate}});
    Override("dlclist", testnet::LoopbackServer::Reply(200, "OK", list.dump()));
    // The answer is registered under the encoded path alone, so a request with a raw space would
    // miss it. On disk the folder keeps its space.
    server.On(StorePath("Android/my%20pack/base"),
              testnet::LoopbackServer::Reply(200, "OK", ReadTreeFile(tree / "Android/p1/base")));
    MusicDlcManager::UpdateStore();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(OnDisk("my pack/base"));
    EXPECT_THAT(RequestedPaths(), ::testing::Contains("/store/Android/my%20pack/base"));
    EXPECT_FALSE(host->Logged(engine::LogLevel::Error, "my pack"));
}

TEST_F(PackStoreTest, NewDateOfOneFileFetchesExactlyThatFile) {
    MusicDlcManager::DownloadPacks({"p1", "p10"});
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_TRUE(MusicDlcManager::HasPackFiles("p1"));
    EXPECT_FALSE(OnDisk("p1/s1/preview"));  // previews come one by one, on request
    EXPECT_FALSE(MusicDlcManager::HasUpdates());

    // Builds the served tree again with a later date for this one file, the only change the store
    // should act on.
    BuildStore("--date-of p1/s2/content=2024-04-01T09:30:00");
    DestroyStore();
    CreateStore();
    const std::size_t mark = server.Requests().size();
    bool updated = false;
    MusicDlcManager::UpdateDlcList([&] { updated = true; });
    // Stops as soon as the list is in, before any file is fetched, so that the outdated state can
    // be seen.
    ASSERT_TRUE(Run([&] { return updated; }));
    EXPECT_TRUE(MusicDlcManager::HasUpdates());
    // A superset is enough, because files that were never fetched, such as the previews, may be
    // reported as well.
    EXPECT_THAT(downloader()->GetOutdatedIdList(MusicDlcManager::relativeDlcPath),
                ::testing::IsSupersetOf({"p1/s2/content"}));

    MusicDlcManager::UpdatePacks();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_THAT(RequestedPaths(mark), ElementsAre("/store/dlclist", "/store/Android/p1/s2/content"));
    EXPECT_FALSE(MusicDlcManager::HasUpdates());
    // The date stored for the file is the one from the list and not the time of the download; the
    // two are compared to decide whether the file is current.
    EXPECT_THAT(LocalListText(), HasSubstr("\"LastLocalUpdate\": \"2024-04-01T09:30:00\""));
}

TEST_F(PackStoreTest, DeletingAPackLeavesThePackWhoseIdItPrefixes) {
    MusicDlcManager::DownloadPacks({"p1", "p10"});
    ASSERT_TRUE(RunUntilIdle());
    MusicDlcManager::DownloadPreviewFile("p1/s1");
    ASSERT_TRUE(SettleQueue());
    ASSERT_TRUE(MusicDlcManager::HasPreviewFile("p1/s1"));
    ASSERT_TRUE(MusicDlcManager::HasPackFiles("p10"));

    // Takes away the playable content alone. The base and info files stay so that the pack can
    // still be listed, and the preview stays too.
    MusicDlcManager::DeletePack("p1");
    for (const std::string& id : kP1Playable) EXPECT_FALSE(OnDisk(id)) << id;
    for (const char* id : {"p1/base", "p1/s1/info", "p1/s2/info", "p1/s1/preview"}) EXPECT_TRUE(OnDisk(id)) << id;
    for (const char* id : {"p10/base", "p10/a/info", "p10/a/content"}) EXPECT_TRUE(OnDisk(id)) << id;
    EXPECT_EQ(PackInfo::LoadSingle("p1")->GetPackState(), PackState::NotDownloaded);
    EXPECT_EQ(PackInfo::LoadSingle("p10")->GetPackState(), PackState::Available);

    // Downloading p1 again fetches p1's files and nothing of p10.
    const std::size_t mark = server.Requests().size();
    MusicDlcManager::DownloadPack("p1");
    // Waits until p1 is in the queue; before that, the check on p10 would pass with nothing to
    // tell the packs apart.
    ASSERT_TRUE(Run([&] { return !MusicDlcManager::GetDownloadList().empty(); }));
    EXPECT_EQ(MusicDlcManager::PackDownloadProgress("p10").State, DownloadState::NotDownloading);
    ASSERT_TRUE(RunUntilIdle());
    // Two requests and no more: p1's basic files survived the delete, and the list was fetched a
    // moment ago.
    EXPECT_THAT(RequestedPaths(mark), ElementsAre("/store/Android/p1/s1/content", "/store/Android/p1/s2/content"));
}

TEST_F(PackStoreTest, DeletingEverythingWhileTheListIsInFlightFreesItsPlace) {
    // Atomic because the test changes it while a handler blocked in Stall is still running on
    // another thread.
    std::atomic<bool> stall{true};
    Override("dlclist", [this, &stall](const testnet::SeenRequest&, testnet::Connection& c) {
        if (stall) {
            c.Stall();
            return;
        }
        c.Send(testnet::LoopbackServer::Response(200, "OK", ReadTreeFile(tree / "dlclist")));
    });
    MusicDlcManager::UpdateStore();
    // The delete has to hit a request that has reached the server, not one still waiting to be
    // sent.
    ASSERT_TRUE(Run([&] { return server.Requests().size() == 1; }));
    EXPECT_EQ(downloader()->numActiveDownloads(), 1);
    EXPECT_EQ(MusicDlcManager::DlcListDownloadProgress().State, DownloadState::Downloading);

    VisitedPacksData::VisitPack("p1");
    ASSERT_TRUE(engine::FileAccess::Exists(VisitedPacksData::FilePath));
    // With true, the visited packs are forgotten too, both the file and the copy in memory.
    MusicDlcManager::DeleteDlcFolder(true);
    EXPECT_FALSE(engine::FileAccess::Exists(VisitedPacksData::FilePath));
    EXPECT_FALSE(VisitedPacksData::HasVisitedPack("p1"));
    // Downloads run one at a time, so a cancelled request that still counted as active would hold
    // up the update further down.
    EXPECT_EQ(downloader()->numActiveDownloads(), 0);
    EXPECT_TRUE(MusicDlcManager::GetDownloadList().empty());
    EXPECT_FALSE(engine::FileAccess::DirectoryExists("Music/DLC"));
    // Gives the cancelled request some frames in which a late answer could still write something.
    host->Step(10);
    EXPECT_FALSE(engine::FileAccess::DirectoryExists("Music/DLC"));  // the cancelled update wrote nothing

    // Cleared before the next update, because the handler reads it at the start of each request.
    stall = false;
    server.Release();
    MusicDlcManager::UpdateStore();
    ASSERT_TRUE(RunUntilIdle());
    for (const std::string& id : kBasicFiles) EXPECT_TRUE(OnDisk(id)) << id;
    MusicDlcManager::DownloadPack("p10");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(MusicDlcManager::HasPackFiles("p10"));
}

TEST_F(PackStoreTest, HostileIdsErrorAnswersAndOversizedFilesChangeNothingOutsideThePackFolder) {
    const std::string good = ReadTreeFile(tree / "Android/p1/base");
    const std::vector<std::string> hostile = {"../escape",   "p1/../../escape", "/etc/escape",   "p1\\..\\escape",
                                              "C:/escape",   "p1//base",        "./p1/base",     "p1/./base",
                                              "",            "..",              "dlclist",       "p1/base/",
                                              "p1/.tmp-x",   "p1/s\nx/info"};
    nlohmann::json list = {{"LastUpdate", "2024-05-01T00:00:00"}, {"AssetBundles", nlohmann::json::array()}};
    for (const std::string& id : hostile) list["AssetBundles"].push_back({{"Id", id}, {"LastUpdate", kDate}});
    // p1/base is the one good entry among these; each of the others fails in its own way, set up
    // below.
    for (const char* id : {"p1/base", "p1/missing/info", "p1/error/info", "p1/big/info", "p1/cut/info", "p1/junk/info"})
        list["AssetBundles"].push_back({{"Id", id}, {"LastUpdate", kDate}});
    Override("dlclist", testnet::LoopbackServer::Reply(200, "OK", list.dump()));
    // The 404 and 500 answers carry a valid bundle, so a store that looked at the body and ignored
    // the status would save it.
    server.On(StorePath("Android/p1/missing/info"), testnet::LoopbackServer::Reply(404, "Not Found", good));
    server.On(StorePath("Android/p1/error/info"), testnet::LoopbackServer::Reply(500, "Server Error", good));
    // 64 KiB against the 16 KiB archive limit set below, so this answer fails on size although its
    // status is 200.
    server.On(StorePath("Android/p1/big/info"), testnet::LoopbackServer::Reply(200, "OK", std::string(64 * 1024, 'x')));
    server.On(StorePath("Android/p1/junk/info"), testnet::LoopbackServer::Reply(200, "OK", "<html>not a bundle</html>"));
    server.On(StorePath("Android/p1/cut/info"), [good](const testnet::SeenRequest&, testnet::Connection& c) {
        const std::string all = testnet::LoopbackServer::Response(200, "OK", good);
        c.Send(all.substr(0, all.size() - good.size() / 2));  // then the connection closes
    });
    engine::BundleLimits saved = engine::Bundle::Limits();
    // A copy of the current limits with one value changed; the saved ones are put back once the
    // downloads are over.
    engine::BundleLimits small = saved;
    small.maxArchiveBytes = 16 * 1024;
    engine::Bundle::SetLimits(small);

    const fs::path root = engine::Storage::Root();
    fs::create_directories(root / "Music/Custom/mine");
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // snapshot is taken.
    std::ofstream(root / "Music/Custom/mine/info.xml") << "<info><name>Mine</name></info>";
    std::ofstream(root / "escape") << "kept";
    // Taken before the update, so any file added, removed or altered outside the pack folder shows
    // up when the two maps are compared.
    const auto before = OutsidePackFolder(root);

    MusicDlcManager::UpdateStore();
    ASSERT_TRUE(RunUntilIdle());
    engine::Bundle::SetLimits(saved);

    EXPECT_EQ(OutsidePackFolder(root), before);
    EXPECT_TRUE(host->Logged(engine::LogLevel::Error, "Refused the id \"../escape\""));
    for (const std::string& path : RequestedPaths()) {
        EXPECT_EQ(path.find(".."), std::string::npos) << path;
        EXPECT_EQ(path.find("//"), std::string::npos) << path;
    }
    // Refused ids do not enter the list at all, while entries whose download failed stay in it, in
    // the server's order, and can be tried again.
    EXPECT_THAT(downloader()->GetIdList(MusicDlcManager::relativeDlcPath),
                ElementsAre("p1/base", "p1/missing/info", "p1/error/info", "p1/big/info", "p1/cut/info", "p1/junk/info"));
    EXPECT_TRUE(OnDisk("p1/base"));
    for (const char* id : {"p1/missing/info", "p1/error/info", "p1/big/info", "p1/cut/info", "p1/junk/info"})
        EXPECT_FALSE(OnDisk(id)) << id;
    const AssetBundleList local = AssetBundleList::FromJson(LocalListText(), "test");
    // Every failed entry must lack a local date; with one, it would be taken for current and not
    // be fetched again.
    for (const AssetBundleInfo& info : local.AssetBundles)
        EXPECT_EQ(info.LastLocalUpdate.has_value(), info.Id == "p1/base") << info.Id;
    EXPECT_EQ(MusicDlcManager::TotalDownloadProgress().State, DownloadState::Failed);
    EXPECT_FALSE(LoggedSecret());
    EXPECT_THROW(MusicDlcManager::GetSongInfo("p1/missing"), std::runtime_error);
    // A refused id gives null here, while asking for the info of a song whose file is missing
    // throws.
    EXPECT_EQ(downloader()->GetAssetBundle("../escape", MusicDlcManager::relativeDlcPath), nullptr);
}

// A pack whose song files are zip bombs, a few hundred kilobytes each that would inflate past
// what one asset may hold: each is refused from the archive's directory, before anything is
// inflated or saved; the packs already installed and the stored list stay as they were.
TEST_F(PackStoreTest, ZipBombsDownloadedForAPackAreRefusedUninflatedAndUnsaved) {
    MusicDlcManager::UpdateStore();
    ASSERT_TRUE(SettleQueue());
    // One byte over the default limit for a single entry, the smallest size that has to be
    // refused.
    const std::uint64_t over = engine::BundleLimits{}.maxEntryBytes + 1;
    const std::string bomb = ZipBomb(R"({"assets":[{"name":"melody","type":"audio"}]})", "melody", over);
    // The bomb itself stays under 1 MiB, so the size of the download gives no reason to refuse it.
    ASSERT_LT(bomb.size(), 1024u * 1024);
    for (const char* file : {"Android/p1/s1/content", "Android/p1/s2/content"})
        Override(file, testnet::LoopbackServer::Reply(200, "OK", bomb));
    const fs::path dlc = engine::Storage::Root() / "Music/DLC";
    const auto installed = FilesBelow(dlc);
    ASSERT_FALSE(installed.empty());
    const std::string list = LocalListText();
    // Read after the bomb has been built, so the memory that took is already part of the peak.
    const std::uint64_t peakBefore = PeakResidentBytes();

    MusicDlcManager::DownloadPack("p1");
    ASSERT_TRUE(RunUntilIdle());

    for (const char* id : {"p1/s1/content", "p1/s2/content"}) {
        EXPECT_TRUE(host->Logged(engine::LogLevel::Error, std::string("Error downloading ") + id)) << id;
        // The message has to give the size the entry would inflate to, which shows that the
        // entry's declared size was checked. The text stops before the limit's own number.
        EXPECT_TRUE(host->Logged(engine::LogLevel::Error, std::string("Bundle \"") + id + "\" refused: the entry \"melody\" inflates to " +
                                                              std::to_string(over) + " bytes, over the limit of"))
            << id;
    }
    EXPECT_EQ(MusicDlcManager::PackDownloadProgress("p1").State, DownloadState::Failed);
    EXPECT_FALSE(MusicDlcManager::HasPackFiles("p1"));
    EXPECT_EQ(FilesBelow(dlc), installed);  // nothing new, no temporary file left
    // The stored list is the same byte for byte, so neither file was marked as current.
    EXPECT_EQ(LocalListText(), list);
    EXPECT_TRUE(MusicDlcManager::HasPackBasicFiles("p1"));
    EXPECT_EQ(PackInfo::LoadSingle("p1")->GetPackState(), PackState::NotDownloaded);
    // Inflating one bomb would have raised the peak by its whole size.
    EXPECT_LT(PeakResidentBytes() - peakBefore, over / 2);
}

TEST_F(PackStoreTest, AnEntryDroppedByAMergeWhileItsFileDownloadsIsNotSaved) {
    MusicDlcManager::UpdateStore();
    ASSERT_TRUE(SettleQueue());
    const std::string content = ReadTreeFile(tree / "Android/p10/a/content");
    std::atomic<bool> release{false};
    // Sends half, waits for the server to be released, then sends the rest if the test has allowed
    // it. Both sends cut at the same offset, so together they make one complete response.
    Override("Android/p10/a/content", [content, &release](const testnet::SeenRequest&, testnet::Connection& c) {
        const std::string all = testnet::LoopbackServer::Response(200, "OK", content);
        c.Send(all.substr(0, all.size() - content.size() / 2));
        c.Stall();
        if (release) c.Send(all.substr(all.size() - content.size() / 2));
    });
    MusicDlcManager::DownloadPack("p10");
    // p10 has a single file to fetch, so half its body is a progress of about 0.5; passing 0.2
    // shows that the download is under way.
    ASSERT_TRUE(Run([&] { return MusicDlcManager::PackDownloadProgress("p10").Progress > 0.2f; }));

    // The store drops the pack: a newer list without it.
    nlohmann::json list = nlohmann::json::parse(ReadTreeFile(tree / "dlclist"));
    // The later date marks the shorter list as newer than the stored one.
    list["LastUpdate"] = "2024-06-01T00:00:00";
    nlohmann::json kept = nlohmann::json::array();
    for (const auto& e : list["AssetBundles"])
        if (!DlcIds::BelongsToPack(e["Id"].get<std::string>(), "p10")) kept.push_back(e);
    list["AssetBundles"] = kept;
    Override("dlclist", testnet::LoopbackServer::Reply(200, "OK", list.dump()));
    // The list was fetched a moment ago and would not be asked for again within the hour, so its
    // cached state has to be dropped first.
    downloader()->ClearDlcListLocalCache();
    bool updated = false;
    MusicDlcManager::UpdateDlcList([&] { updated = true; });
    // The new list must arrive while p10's file is still held back, which puts the merge in the
    // middle of that download.
    ASSERT_TRUE(Run([&] { return updated; }));
    EXPECT_THAT(MusicDlcManager::GetPackList(), ElementsAre("p1"));

    // Set before the server is released; the other way round, the handler could wake, read false
    // and end without sending the second half.
    release = true;
    server.Release();
    ASSERT_TRUE(RunUntilIdle());
    // The file now arrives whole, but its entry is gone from the list. It is dropped with a
    // warning that names it, and p10 does not find its way back into the stored list.
    EXPECT_TRUE(host->Logged(engine::LogLevel::Warning, "p10/a/content"));
    EXPECT_FALSE(OnDisk("p10/a/content"));
    EXPECT_EQ(LocalListText().find("p10"), std::string::npos);
}

}  // namespace
}  // namespace tovrik::test
