#pragma once
// The playable song of a score, and comparisons used while checking conversions.
#include <memory>

#include "music/musicxml/Score.h"
#include "music/songs/Song.h"

namespace tovrik {

class SongReader {
public:
    static Song LoadSong(const MusicXml::ScorePartWise& score);

    // Development aids.
    static float MinSongDuration(const Song& song);
    static bool CompareLength(const SongNote& a, const Song& songA, const SongNote& b, const Song& songB);
    static bool AreEqualSongNotes(const SongNote& a, const Song& songA, const SongNote& b, const Song& songB);
    static bool AreEqualNoteLists(const Song& a, const Song& b);
    static bool AreEqualSongs(const Song& a, const Song& b);
};

}  // namespace tovrik
