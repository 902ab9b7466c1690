// Two built-in songs of different levels, played on a recorder into the microphone as a
// player tongues them: FluidSynth's General MIDI recorder renders each note from just before
// its monster reaches the hit line, with a 40 ms tonguing gap before the next. The game
// starts in a fresh storage folder, goes through the menus to the song and hears the take
// through the file-fed microphone. "Bell Tower" repeats its notes; "Seesaw" tongues from one
// note to the other. (Both are rows the song list shows without scrolling.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/FileAccess.h"
#include "gameplay/play/GameController.h"
#include "menus/songselection/MusicList.h"
#include "menus/songselection/MusicSelectionSceneController.h"
#include "menus/songselection/SongObject.h"
#include "music/profiles/SongScore.h"
#include "music/songs/SongFilesReader.h"
#include "music/songs/SongInfo.h"
#include "music/songs/SongReader.h"
#include "tests/e2e/StartFixture.h"
#include "tests/support/GameState.h"
#include "tests/gameplay/play/PlayFixture.h"
#include "tests/gameplay/play/RecorderTake.h"
#include "tests/support/Skip.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

namespace fs = std::filesystem;

constexpr float kTongueGap = 0.04f;
constexpr float kEarly = 0.06f;  // the player starts a note this much before its crossing

// The take: every note from kEarly before its crossing. A note that the next one follows
// without a rest sounds until kTongueGap before the next one starts (the song's notes are
// stored a little shorter than they are written); any other note for its stored length.
std::vector<test::TakeNote> TonguedTake(const Song& song, const PlayOptions& options) {
    const float quarter = 60.0f / song.bpm;
    std::vector<test::TakeNote> take;
    for (size_t i = 0; i < song.notes.size(); ++i) {
        const SongNote& n = song.notes[i];
        const float start = test::CrossingTime(n, options) - kEarly;
        float end = start + n.length;
        if (i + 1 < song.notes.size() && song.notes[i + 1].time - (n.time + n.length) < 0.5f * quarter)
            end = test::CrossingTime(song.notes[i + 1], options) - kEarly - kTongueGap;
        take.push_back({n.fluteIndex + 12 * (options.PlayingOctave + 1), start, end - start});
    }
    return take;
}

struct SongCase {
    const char* folder;
    int level;
    int repeats;  // at least this many notes follow one of the same pitch
};

class TonguedSong : public ::testing::TestWithParam<SongCase> {};

TEST_P(TonguedSong, PlayedFromAFreshStartThroughTheMenusIsAWin) {
    if (!test::HaveRecorderSynth()) TOVRIK_SKIP_MISSING("needs fluidsynth and fluid-soundfont-gm");
    const SongCase& c = GetParam();
    const std::string path = std::string("Songs/Main/") + c.folder;
    SongInfoPtr info;
    for (const auto& s : SongInfo::LoadMain())
        if (s->path == path) info = s;
    ASSERT_TRUE(info);
    ASSERT_EQ(info->level, c.level);
    const Song song = SongReader::LoadSong(*SongFilesReader::LoadScore(*info));
    int repeats = 0;
    for (size_t i = 1; i < song.notes.size(); ++i) repeats += song.notes[i].fluteIndex == song.notes[i - 1].fluteIndex;
    EXPECT_GE(repeats, c.repeats) << "tongued repeats of one note";

    test::TempDir takeDir;
    const fs::path wav = takeDir.path() / "take.wav";
    ASSERT_TRUE(test::RenderRecorderTake(TonguedTake(song, PlayOptions{}), wav));

    test::TestHost::Config config;
    config.micFile = wav.string();
    test::TestHost host(config);
    // A player at the song's level who knows its notes: the song goes straight to the game.
    ASSERT_TRUE(test::PrepareStartWithProfile("Ada", [&](UserProfile& p) {
        p.IsFirstTime = false;
        p.SongLevelProgress = c.level;
        for (const SongNote& n : song.notes) p.LearnedNotes.insert(n.fluteIndex);
    }));
    ASSERT_TRUE(test::StartIntoTheSongSelection(host));

    auto* selection = engine::GameObject::Find("Music Selection")->GetComponent<MusicSelectionSceneController>();
    ASSERT_NE(selection, nullptr);
    ASSERT_NE(selection->mainMusicList(), nullptr);
    SongObject* row = nullptr;
    for (const auto& r : selection->mainMusicList()->songs())
        if (r && r->SongInfo && r->SongInfo->path == path) row = r.get();
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(test::ClickSongRow(host, *selection->mainMusicList(), *row));
    ASSERT_TRUE(host.StepUntil([] { return GameController::instance() != nullptr; }, 600))
        << "stuck in " << test::ActiveScene();
    GameController* controller = GameController::instance();
    std::vector<test::PlayedEnd> ends;
    controller->OnSongEnd.Add([&](EndgameScreenType type, const SongScore& r) { ends.push_back({type, r, 0}); });

    ASSERT_TRUE(host.StepUntil([&] { return !ends.empty(); }, 60 * 180));
    const SongScore& r = ends[0].result;
    std::printf("[ %s, level %d ] %s: score %.1f of %.1f, notes hit %d of %d\n", c.folder, c.level,
                ends[0].type == EndgameScreenType::Winner ? "Winner" : "not a win", static_cast<double>(r.Score),
                static_cast<double>(r.MaxScore), r.NotesHit, r.MaxNotesHit);
    EXPECT_EQ(ends[0].type, EndgameScreenType::Winner);
    EXPECT_GE(r.Score, 0.9f * r.MaxScore) << "hit " << r.NotesHit << " of " << r.MaxNotesHit;
    EXPECT_TRUE(engine::FileAccess::Exists("Users/Ada/Scores/" + std::string(SongScoreFile::MainFileName)));
    EXPECT_EQ(host.CountLogs(engine::LogLevel::Exception), 0);

    test::ResetGameState();
}

INSTANTIATE_TEST_SUITE_P(Songs, TonguedSong, ::testing::Values(SongCase{"bell-tower", 1, 10}, SongCase{"seesaw", 2, 0}),
                         [](const auto& info) {
                             std::string name = info.param.folder;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace tovrik
