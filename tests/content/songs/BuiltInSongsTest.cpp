// Checks the game's own songs: every built-in score, and every song of our example packs
// (tools/packs/songs), reads and converts into a song a player of its level can play, and its
// melody and backing cover the whole song.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioAssets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "engine/platform/FileAccess.h"
#include "music/notes/LearnedNotes.h"
#include "music/songs/Song.h"
#include "music/songs/SongFilesReader.h"
#include "music/songs/SongInfo.h"
#include "music/songs/SongReader.h"

namespace tovrik {
namespace {

// Gathers songs from the game's catalogue and from the example pack folders into one list, runs
// each through the same score reader, and compares the result with the song's level and its audio.
// Songs() collects only texts and file paths; Convert() parses a score when a test needs it, and
// audio is decoded in the last test alone. The suite set-up has to come first, because the
// catalogue's file paths are built on the resource root it sets. Traces and messages carry the
// song's path, so a failure inside a loop points to its song.
constexpr int HighestTeachingLevel = 9;

// Recorder note indices a profile of this level has been taught; empty for bonus levels.
std::set<int> TaughtNotes(int level) {
    std::set<int> notes;
    // Level 3 takes entries 0, 1 and 2 of the unlock order. The second bound stops at the end of
    // that list, so a higher level gives every listed note, while level 0 or below gives an empty
    // set.
    for (int i = 0; i < level && i < static_cast<int>(LearnedNotes::NotesUnlockOrderInt.size()); ++i)
        notes.insert(LearnedNotes::NotesUnlockOrderInt[i]);
    return notes;
}

// One song to check: its description, its score text and its two audio files.
struct SongUnderTest {
    SongInfoPtr info;
    std::string score;
    std::string melodyFile, backingFile;
};

std::string ReadFile(const std::filesystem::path& path) {
    // An unreadable file gives the same empty text as an empty one, so callers cannot tell the two
    // apart here.
    return engine::FileAccess::ReadAllText(path).value_or("");
}

class BuiltInSongsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Resources::SetRoot(TOVRIK_RESOURCES_DIR);
        engine::RegisterAudioAssetLoaders();
    }

    static std::string ResourceFile(const std::string& path) {
        return (engine::Resources::Root() / path).string();
    }

    // The built-in songs, then every song folder of every example pack.
    static std::vector<SongUnderTest> Songs() {
        std::vector<SongUnderTest> songs;
        for (const SongInfoPtr& info : SongInfo::LoadMain()) {
            auto score = SongFilesReader::LoadScoreXML(*info);
            // A score that does not load is kept as empty text, so the song stays in the list and
            // is still checked. The description's audio paths carry no extension, hence the added
            // ".ogg".
            songs.push_back({info, score.value_or(""), ResourceFile(info->MelodyFilePath() + ".ogg"),
                             ResourceFile(info->BackingFilePath() + ".ogg")});
        }
        const std::filesystem::path packs = std::filesystem::path(TOVRIK_SOURCE_DIR) / "tools/packs/songs";
        std::vector<std::filesystem::path> folders;
        for (const auto& pack : std::filesystem::directory_iterator(packs))
            if (pack.is_directory())
                for (const auto& song : std::filesystem::directory_iterator(pack.path()))
                    if (song.is_directory()) folders.push_back(song.path());
        // Directory iteration has no defined order; sorting gives the same song order on every
        // run.
        std::sort(folders.begin(), folders.end());
        for (const auto& folder : folders) {
            const std::string where = std::filesystem::relative(folder, packs).generic_string();
            SongInfoPtr info = SongInfo::ParseDescription(ReadFile(folder / "info.xml"), where);
            if (!info) {
                // Records the failure and goes on to the next folder. An ASSERT would not compile
                // here, as it can only return from a function without a result.
                ADD_FAILURE() << where << ": the description does not read";
                continue;
            }
            // Gives a pack song a name such as "pack/song" for the traces and messages of the
            // tests.
            info->path = where;
            EXPECT_TRUE(std::filesystem::is_regular_file(folder / "preview.ogg")) << where;
            EXPECT_TRUE(std::filesystem::is_regular_file(folder / "illustration.png")) << where;
            songs.push_back({info, ReadFile(folder / "score.xml"), (folder / "melody.ogg").string(),
                             (folder / "backing.ogg").string()});
        }
        return songs;
    }

    static Song Convert(const SongUnderTest& song) {
        auto score = SongFilesReader::ParseScoreXML(song.score);
        // Throwing lets a function that returns a Song report a missing score; ASSERT_NO_THROW in
        // the conversion test turns it into a test failure.
        if (!score) throw std::runtime_error("no score for " + song.info->path);
        return SongReader::LoadSong(*score);
    }
};

TEST_F(BuiltInSongsTest, CatalogueCoversEveryLevelWithOrderedSublevels) {
    std::vector<SongInfoPtr> songs = SongInfo::LoadMain();
    ASSERT_FALSE(songs.empty());
    std::map<int, std::vector<int>> sublevels;
    std::set<std::string> paths;
    for (const SongInfoPtr& s : songs) {
        EXPECT_FALSE(s->name.empty()) << s->path;
        EXPECT_FALSE(s->artist.empty()) << s->path;
        // insert() reports false in its second part when the path is already in the set, which is
        // how a duplicate shows.
        EXPECT_TRUE(paths.insert(s->path).second) << "listed twice: " << s->path;
        EXPECT_GE(s->level, 1) << s->path;
        EXPECT_LE(s->PreviewStartTime, s->PreviewEndTime) << s->path;
        EXPECT_TRUE(std::filesystem::is_regular_file(engine::Resources::Root() / (s->path + "/illustration.png")))
            << s->path;
        sublevels[s->level].push_back(s->sublevel);
    }
    // Three first wins raise the level, so every teaching level needs three songs at least.
    for (int level = 1; level <= HighestTeachingLevel; ++level)
        EXPECT_GE(sublevels[level].size(), 3u) << "level " << level;
    size_t bonus = 0;
    for (auto& [level, subs] : sublevels) {
        if (level > HighestTeachingLevel) bonus += subs.size();
        // After sorting, position i must hold i + 1: sublevels 3, 1, 2 pass, while 1, 1, 3 fail at
        // the second place and 1, 2, 4 at the third.
        std::sort(subs.begin(), subs.end());
        for (size_t i = 0; i < subs.size(); ++i)
            EXPECT_EQ(subs[i], static_cast<int>(i) + 1) << "level " << level << ": sublevels count up from 1";
    }
    EXPECT_GE(bonus, 2u) << "bonus songs above the last teaching level";
}

TEST_F(BuiltInSongsTest, EveryScoreConvertsIntoAPlayableSongOfItsLevel) {
    const std::vector<SongUnderTest> songs = Songs();
    // Each readable pack song adds one entry to the list, so this needs at least four of them and
    // notices a pack folder that has gone empty.
    EXPECT_GE(songs.size(), SongInfo::LoadMain().size() + 4) << "the example packs hold songs too";
    for (const SongUnderTest& under : songs) {
        const SongInfoPtr& info = under.info;
        SCOPED_TRACE(info->path);
        Song song;
        ASSERT_NO_THROW(song = Convert(under));
        EXPECT_GT(song.bpm, 0.0f);
        ASSERT_FALSE(song.notes.empty());
        const std::set<int> taught = TaughtNotes(info->level);
        // Starting from 0 also rejects a negative time on the first note. Notes that share a start
        // time pass, because the order only has to be non-decreasing.
        float previous = 0;
        for (const SongNote& n : song.notes) {
            EXPECT_GE(n.time, previous) << "note " << n.indexInSong;
            previous = n.time;
            EXPECT_GT(n.length, 0.0f) << "note " << n.indexInSong;
            EXPECT_GE(n.fluteIndex, 0) << "note " << n.indexInSong;
            EXPECT_LE(n.fluteIndex, 26) << "note " << n.indexInSong;
            // Songs above the last teaching level are exempt from the taught-notes check and only
            // need an index from 0 to 26.
            if (info->level <= HighestTeachingLevel) {
                EXPECT_TRUE(taught.count(n.fluteIndex)) << "note " << n.indexInSong << " (index " << n.fluteIndex
                                                        << ") is not taught by level " << info->level;
            }
        }
    }
}

TEST_F(BuiltInSongsTest, MelodyAndBackingCoverTheSongAndMatchInLength) {
    for (const SongUnderTest& under : Songs()) {
        const SongInfoPtr& info = under.info;
        SCOPED_TRACE(info->path);
        const Song song = Convert(under);
        float end = 0;
        // Takes the latest end over all notes, since the last note to start need not be the last
        // to end: a note at 1.0 lasting 3.0 ends at 4.0, after one at 2.0 lasting 1.0.
        for (const SongNote& n : song.notes) end = std::max(end, n.time + n.length);
        // Straight from the files: the resource cache would keep every decoded song alive.
        auto melody = engine::AudioClip::LoadFile(under.melodyFile);
        auto backing = engine::AudioClip::LoadFile(under.backingFile);
        ASSERT_TRUE(melody) << under.melodyFile;
        ASSERT_TRUE(backing) << under.backingFile;
        EXPECT_GE(melody->length(), end);
        EXPECT_GE(backing->length(), end);
        // The two tracks may differ by a tenth of a second at most, and each must reach the end of
        // the last sounding note by itself.
        EXPECT_NEAR(melody->length(), backing->length(), 0.1f);
        EXPECT_LE(info->PreviewEndTime, melody->length());
    }
}

}  // namespace
}  // namespace tovrik
