// What the rest of the game takes from the pack store: song clips, previews and pictures of
// downloaded packs, the selected pack's bundles kept loaded, and the state a full delete clears.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/FileAccess.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/VisitedPacksData.h"
#include "music/songaudio/SongAudioReader.h"
#include "music/songs/PackInfo.h"
#include "music/songs/SongIllustrationReader.h"
#include "tests/support/PackStoreFixture.h"

namespace tovrik::test {
namespace {

using ::testing::Each;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// Starts each test with both packs downloaded and with the static state of the selected and
// visited packs reset, as that state outlives a single test.
class PackStoreConnections : public PackStoreTest {
protected:
    void SetUp() override {
        PackStoreTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // downloads below would still run.
        if (IsSkipped()) return;
        Overlord::ResetForTests();
        VisitedPacksData::ResetCache();
        MusicDlcManager::DownloadPacks({"p1", "p10"});
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_TRUE(MusicDlcManager::HasPackFiles("p1"));
    }
    void TearDown() override {
        Overlord::ResetForTests();
        VisitedPacksData::ResetCache();
        PackStoreTest::TearDown();
    }

    // Fills in the fields by hand and does not ask the store, so a test can also name a song that
    // does not exist, such as "p1/missing".
    static SongInfoPtr PackSong(const std::string& path) {
        auto song = std::make_shared<SongInfo>();
        song->path = path;
        song->name = path;
        song->Origin = SongOrigin::AssetBundle;
        song->Group = SongGroup::Extra;
        return song;
    }
};

TEST_F(PackStoreConnections, SongAudioOfAPackSongComesFromItsBundles) {
    engine::Component* loaderHost = engine::GameObject::Create("Loader")->AddComponent<engine::AudioSource>();
    int ready = 0;
    engine::AudioClipPtr melody, backing;
    SongAudioReader::Load(PackSong("p1/s1"), loaderHost,
                          [&](engine::AudioClipPtr m, engine::AudioClipPtr b, SongInfoPtr) {
                              ++ready;
                              melody = std::move(m);
                              backing = std::move(b);
                          });
    // No frame is stepped between Load and this check, so the callback has to run before Load
    // returns.
    ASSERT_EQ(ready, 1);
    ASSERT_NE(melody, nullptr);
    EXPECT_GT(melody->samples(), 0);
    EXPECT_EQ(backing, nullptr);  // the song has no backing track

    // The preview comes once its bundle is on the device.
    engine::AudioClipPtr preview;
    // The pack download in SetUp leaves previews out; each one is asked for by song.
    MusicDlcManager::DownloadPreviewFile("p1/s1");
    ASSERT_TRUE(SettleQueue());
    auto takePreview = [&](engine::AudioClipPtr m, engine::AudioClipPtr, SongInfoPtr) { preview = std::move(m); };
    SongAudioReader::LoadPreview(PackSong("p1/s1"), loaderHost, takePreview);
    ASSERT_NE(preview, nullptr);
    EXPECT_GT(preview->samples(), 0);

    // A song whose bundle is not on the device fails and says so.
    std::string error;
    SongAudioReader::Load(
        PackSong("p1/missing"), loaderHost, [&](engine::AudioClipPtr, engine::AudioClipPtr, SongInfoPtr) { ++ready; },
        [&](const std::string& e, SongInfoPtr) { error = e; });
    // The success callback here also counts up, so a value still at 1 shows that only the error
    // callback ran.
    EXPECT_EQ(ready, 1);
    EXPECT_THAT(error, ::testing::HasSubstr("p1/missing/content"));
}

TEST_F(PackStoreConnections, PackSongPictureComesFromItsBundleElseTheDefault) {
    auto picture = SongIllustrationReader::Load(*PackSong("p1/s1"));
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture, MusicDlcManager::GetDefaultIllustration());
    // s2 has no picture in its bundle.
    EXPECT_EQ(SongIllustrationReader::Load(*PackSong("p1/s2")), MusicDlcManager::GetDefaultIllustration());
}

TEST_F(PackStoreConnections, LeavingTheSongSelectionKeepsOnlyTheSelectedPacksBundles) {
    // Reading a score brings the song's bundle into the cache, so bundles of both packs are loaded
    // before the unload.
    for (const char* song : {"p1/s1", "p1/s2", "p10/a"}) ASSERT_NE(MusicDlcManager::GetScore(song), nullptr) << song;
    Overlord::PackInfo = PackInfo::LoadSingle("p1");
    ASSERT_NE(Overlord::PackInfo, nullptr);
    MusicDlcManager::UnloadUnusedBundles();
    const std::vector<std::string> kept = MusicDlcManager::CachedBundleIds();
    // Each() passes on an empty list, so this line is what catches an unload that drops
    // everything.
    EXPECT_THAT(kept, Not(IsEmpty()));
    // The slash matters: "p1" alone would also match the ids of p10.
    EXPECT_THAT(kept, Each(StartsWith("p1/")));

    // With no pack selected there is nothing to keep, and the same call empties the cache.
    Overlord::PackInfo.reset();
    MusicDlcManager::UnloadUnusedBundles();
    EXPECT_THAT(MusicDlcManager::CachedBundleIds(), IsEmpty());
}

TEST_F(PackStoreConnections, DeletingEverythingClearsTheSelectedPackAndOnlyOnRequestTheVisitedOnes) {
    VisitedPacksData::VisitPack("p10");
    Overlord::PackInfo = PackInfo::LoadSingle("p10");
    ASSERT_NE(Overlord::PackInfo, nullptr);
    // The argument decides about the visited packs: false keeps both the record in memory and its
    // file, while the selected pack and the cached bundles go either way.
    MusicDlcManager::DeleteDlcFolder(false);
    EXPECT_EQ(Overlord::PackInfo, nullptr);
    EXPECT_THAT(MusicDlcManager::CachedBundleIds(), IsEmpty());
    EXPECT_TRUE(VisitedPacksData::HasVisitedPack("p10"));
    EXPECT_TRUE(engine::FileAccess::Exists(VisitedPacksData::FilePath));
}

}  // namespace
}  // namespace tovrik::test
