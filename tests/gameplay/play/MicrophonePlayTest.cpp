// End to end through the real microphone path: a built-in song rendered as a recorder
// performance is played into the "Game" scene through the file-fed microphone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/Skip.h"
#include "music/songs/SongFilesReader.h"
#include "music/songs/SongReader.h"
#include "tests/gameplay/play/PlayFixture.h"

namespace tovrik {
namespace {

constexpr const char* kSongPath = "Songs/Main/mary-had-a-little-lamb";

bool HaveSynth() {
    return std::filesystem::exists("/usr/bin/fluidsynth") &&
           std::filesystem::exists("/usr/share/sounds/sf2/FluidR3_GM.sf2");
}

TEST(MicrophonePlay, RecorderPerformanceWinsThroughTheMicrophone) {
    if (!HaveSynth()) TOVRIK_SKIP_MISSING("needs fluidsynth and fluid-soundfont-gm");
    // The song as the song list shows it.
    SongInfoPtr chosen;
    for (const auto& info : SongInfo::LoadMain())
        if (info->path == kSongPath) chosen = info;
    ASSERT_TRUE(chosen);
    const Song song = SongReader::LoadSong(*SongFilesReader::LoadScore(*chosen));

    // Each note sounds from shortly before its monster reaches the hit line to just past its end.
    test::TempDir dir;
    const auto notesFile = dir.path() / "notes.txt";
    const auto wav = dir.path() / "performance.wav";
    const PlayOptions options;
    {
        std::ofstream out(notesFile);
        for (const SongNote& n : song.notes) {
            const float start = test::CrossingTime(n, options) - 0.06f;
            out << n.fluteIndex + 72 << ' ' << start << ' ' << n.length + 0.0f << '\n';
        }
    }
    const std::string script = std::string(TOVRIK_SOURCE_DIR) + "/tests/gameplay/play/render_performance.py";
    const std::string command = "python3 '" + script + "' '" + wav.string() + "' '" + notesFile.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    test::PlayFixture f(std::filesystem::path(kSongPath).filename().string(), options, 1.0 / 60.0, wav.string(),
                        false);
    ASSERT_NE(f.controller, nullptr);
    ASSERT_TRUE(f.RunToEnd(60 * 90));
    ASSERT_EQ(f.ends.size(), 1u);
    const SongScore& r = f.ends[0].result;
    std::printf("microphone play: score %.1f of %.1f, notes hit %d of %d\n", static_cast<double>(r.Score),
                static_cast<double>(r.MaxScore), r.NotesHit, r.MaxNotesHit);
    EXPECT_EQ(f.ends[0].type, EndgameScreenType::Winner);
    EXPECT_GE(r.Score, 0.9f * r.MaxScore) << "hit " << r.NotesHit << " of " << r.MaxNotesHit;
    const std::optional<SongScore> stored = f.StoredScore();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->Score, r.Score);
}

}  // namespace
}  // namespace tovrik
