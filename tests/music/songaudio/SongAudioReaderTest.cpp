/*
 * Checks how SongAudioReader fetches a song's melody and backing clips from a player's folder, the
 * built-in resources or a pack, and reports through a ready or a failed callback. Folder songs
 * load over several frames, so those tests step the host until a callback arrives; the other
 * origins answer inside the call. The load in progress and the pack lookups are static state,
 * which the fixture resets after each test. Outcome collects what the callbacks deliver.
 */
#include "music/songaudio/SongAudioReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "tests/music/songaudio/SongAudioTestSupport.h"

namespace tovrik::test {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(TOVRIK_TEST_DATA_DIR) / "songaudio";

// Collects the results of one load. The handlers capture this, so an Outcome must stay in place
// and outlive the load it was given to. The calls are counted, so that a second callback shows up
// as well.
struct Outcome {
    int ready = 0;
    int failed = 0;
    engine::AudioClipPtr melody, backing;
    SongInfoPtr song;
    std::string error;

    SongAudioReader::OnAudioReadyToPlay Ready() {
        return [this](engine::AudioClipPtr m, engine::AudioClipPtr b, SongInfoPtr s) {
            ++ready;
            melody = std::move(m);
            backing = std::move(b);
            song = std::move(s);
        };
    }
    SongAudioReader::OnAudioLoadFailed Failed() {
        return [this](const std::string& e, SongInfoPtr s) {
            ++failed;
            error = e;
            song = std::move(s);
        };
    }
};

class SongAudioReaderTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Ends a load that a failed check may have left running, whose callbacks would point to an
        // Outcome that is already gone.
        SongAudioReader::CancelLoad();
        // The lookups of a pack test refer to that test's local variables, so they must not stay
        // registered after it.
        SongAudioReader::SetPackAudio({});
    }

    SongInfoPtr Song(SongOrigin origin, std::string path, std::string name = "Tune") {
        auto song = std::make_shared<SongInfo>();
        song->Origin = origin;
        song->path = std::move(path);
        song->name = std::move(name);
        return song;
    }

    // A player's song folder in the storage folder with the given files copied in.
    SongInfoPtr FolderSong(std::initializer_list<const char*> files) {
        // The path is relative to the storage root, and the files are copied to the same place
        // below it.
        auto song = Song(SongOrigin::Folder, "Music/Custom/tune");
        const fs::path dir = engine::Storage::Root() / song->path;
        fs::create_directories(dir);
        // copy_file fails if the target exists, so a test that calls this twice has to clear the
        // folder in between.
        for (const char* f : files) fs::copy_file(kFixtures / f, dir / f);
        return song;
    }

    SongAudioHost env;
    engine::Component* host = engine::GameObject::Create("Loader")->AddComponent<engine::AudioSource>();
};

TEST_F(SongAudioReaderTest, FolderSongIsReadFromItsFilesAndNamed) {
    Outcome o;
    SongAudioReader::Load(FolderSong({"melody.ogg", "backing.ogg"}), host, o.Ready(), o.Failed());
    // Waits for either callback, so a failed load ends the wait at once and its error text is
    // printed by the next check.
    ASSERT_TRUE(env.host.StepUntil([&] { return o.ready + o.failed > 0; }, 10));
    ASSERT_EQ(o.ready, 1) << o.error;
    ASSERT_TRUE(o.melody && o.backing);
    EXPECT_EQ(o.melody->name(), "Tune (Melody)");
    EXPECT_EQ(o.backing->name(), "Tune (Backing)");
    EXPECT_NEAR(o.melody->length(), 0.5f, 0.01f);
    EXPECT_NEAR(o.backing->length(), 0.75f, 0.01f);
    // The callback can come before the load itself has finished, so a few more frames pass before
    // its end state is read.
    env.host.Step(3);
    ASSERT_TRUE(SongAudioReader::instance && SongAudioReader::instance->asyncLoadSong);
    EXPECT_TRUE(SongAudioReader::instance->asyncLoadSong->HasEnded());
    EXPECT_TRUE(SongAudioReader::instance->asyncLoadSong->Result().ok());
    EXPECT_EQ(o.failed, 0);
}

TEST_F(SongAudioReaderTest, FolderSongWithABadFileFails) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> spoil;
    };
    const Case cases[] = {
        {"missing backing", [](const fs::path& dir) { fs::remove(dir / "backing.ogg"); }},
        {"missing melody", [](const fs::path& dir) { fs::remove(dir / "melody.ogg"); }},
        {"damaged backing",
         [](const fs::path& dir) {
             fs::resize_file(dir / "backing.ogg", 200);  // the header and nothing after it
         }},
        {"backing not audio", [](const fs::path& dir) {
             fs::remove(dir / "backing.ogg");
             // The temporary stream is closed at the end of the statement, so the text is on disk
             // before the load starts.
             std::ofstream(dir / "backing.ogg") << "not a sound";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(engine::Storage::Root() / "Music");
        // Both files begin as good copies and one is then spoiled, so each case fails for a single
        // reason.
        auto song = FolderSong({"melody.ogg", "backing.ogg"});
        c.spoil(engine::Storage::Root() / song->path);
        // Earlier cases log the same message, which would otherwise satisfy the check for this
        // one.
        env.host.ClearLogs();
        Outcome o;
        SongAudioReader::Load(song, host, o.Ready(), o.Failed());
        ASSERT_TRUE(env.host.StepUntil([&] { return o.ready + o.failed > 0; }, 10));
        EXPECT_EQ(o.failed, 1);
        EXPECT_EQ(o.ready, 0);
        EXPECT_EQ(o.song, song);
        EXPECT_FALSE(o.error.empty());
        EXPECT_TRUE(env.host.Logged(engine::LogLevel::Error, "Couldn't load the audio of song \"Tune\""));
        env.host.Step(3);
        EXPECT_FALSE(SongAudioReader::instance->asyncLoadSong->Result().ok());
        // After three more frames the total is still one: a load reports failure once and does not
        // call ready afterwards.
        EXPECT_EQ(o.ready + o.failed, 1);
    }
}

TEST_F(SongAudioReaderTest, FolderPathCannotClimbOutOfTheStorageFolder) {
    Outcome o;
    SongAudioReader::Load(Song(SongOrigin::Folder, "../outside"), host, o.Ready(), o.Failed());
    ASSERT_TRUE(env.host.StepUntil([&] { return o.ready + o.failed > 0; }, 10));
    EXPECT_EQ(o.failed, 1);
}

TEST_F(SongAudioReaderTest, CancelLoadEndsOnlyTheLaterLoad) {
    auto song = FolderSong({"melody.ogg", "backing.ogg"});
    Outcome sheet, list;
    SongAudioReader::Load(song, host, sheet.Ready(), sheet.Failed());
    // The second load takes over instance while the first is still running, so CancelLoad reaches
    // only this one.
    SongAudioReader::Load(song, host, list.Ready(), list.Failed());
    SongAudioReader::CancelLoad();
    EXPECT_EQ(SongAudioReader::instance, nullptr);
    // The cancelled load gets the same frames as the first and must call neither handler, not even
    // the failed one.
    env.host.Step(10);
    EXPECT_EQ(sheet.ready, 1);
    EXPECT_EQ(list.ready + list.failed, 0);
    SongAudioReader::CancelLoad();  // nothing in progress: nothing happens
}

TEST_F(SongAudioReaderTest, BuiltInSongCallsBackAtOnceAlsoWithAMissingClip) {
    fs::create_directories(env.resources() / "Songs/Main/tune");
    // Just the melody is provided. A built-in song with a missing clip still counts as ready and
    // delivers null for it, whereas a folder song fails.
    fs::copy_file(kFixtures / "melody.ogg", env.resources() / "Songs/Main/tune/melody.ogg");
    Outcome o;
    SongAudioReader::Load(Song(SongOrigin::Resources, "Songs/Main/tune"), host, o.Ready(), o.Failed());
    // Checked without stepping the host, because the callback has to come during Load itself.
    ASSERT_EQ(o.ready, 1);
    EXPECT_NE(o.melody, nullptr);
    EXPECT_EQ(o.backing, nullptr);
}

TEST_F(SongAudioReaderTest, PackSongTakesItsClipsFromThePackStore) {
    auto melody = Constant(0.1f, 100), backing = Constant(0.2f, 100), preview = Constant(0.3f, 100);
    std::string asked;
    // The lookups stand in the order melody, backing, preview, and each receives the song's path.
    SongAudioReader::SetPackAudio({
        [&](const std::string& p) { asked = p; return melody; },
        [&](const std::string&) { return backing; },
        [&](const std::string&) { return preview; },
    });
    auto song = Song(SongOrigin::AssetBundle, "pack1/tune");
    Outcome o;
    SongAudioReader::Load(song, host, o.Ready(), o.Failed());
    ASSERT_EQ(o.ready, 1);
    EXPECT_EQ(asked, "pack1/tune");
    EXPECT_EQ(o.melody, melody);
    EXPECT_EQ(o.backing, backing);

    Outcome p;
    // A preview is a single clip: it arrives in the melody slot, and the backing is null.
    SongAudioReader::LoadPreview(song, host, p.Ready());
    ASSERT_EQ(p.ready, 1);
    EXPECT_EQ(p.melody, preview);
    EXPECT_EQ(p.backing, nullptr);
}

TEST_F(SongAudioReaderTest, PackSongWhoseBundleCannotBeHadFails) {
    // A lookup that throws must not let the exception out of Load: it becomes a call to the failed
    // handler with the exception's text as the error.
    SongAudioReader::SetPackAudio({
        [](const std::string&) -> engine::AudioClipPtr { throw std::runtime_error("bundle pack1 is not downloaded"); },
        [](const std::string&) { return engine::AudioClipPtr(); },
        nullptr,
    });
    Outcome o;
    SongAudioReader::Load(Song(SongOrigin::AssetBundle, "pack1/tune"), host, o.Ready(), o.Failed());
    EXPECT_EQ(o.failed, 1);
    EXPECT_EQ(o.error, "bundle pack1 is not downloaded");
}

TEST_F(SongAudioReaderTest, PreviewOfASongNotFromAPackIsAnError) {
    Outcome o;
    // LoadPreview takes no failed handler, so a song of the wrong origin shows only in the log,
    // and ready is not called.
    SongAudioReader::LoadPreview(Song(SongOrigin::Resources, "Songs/Main/tune", "Tune"), host, o.Ready());
    EXPECT_EQ(o.ready, 0);
    EXPECT_TRUE(env.host.Logged(engine::LogLevel::Error,
                                "Tried to preview song that's not from an asset bundle\nSong Name: Tune | Path: Songs/Main/tune"));
}

}  // namespace
}  // namespace tovrik::test
