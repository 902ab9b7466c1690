/*
 * Hands a parsed score to the converter, and compares two songs down to their single notes with a
 * tolerance of 0.001. Song values are compared first, then the note lists pair by pair.
 */
#include "music/songs/SongReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "music/songs/MusicXMLToSongConverter.h"

namespace tovrik {

Song SongReader::LoadSong(const MusicXml::ScorePartWise& score) {
    return MusicXMLToSongConverter().ConvertScoreXmlToSong(score);
}

// At 120 bpm with 4 ticks per quarter note, one tick is 60 / 120 * 1/4 = 0.125; a longer
// minDurationWithTail wins over it.
float SongReader::MinSongDuration(const Song& song) {
    return std::max(song.minDurationWithTail, 60.0f / song.bpm * (1.0f / song.ticksPerQuarterNote));
}

// Two notes at or below their own song's minimum count as equally long, however much they differ.
bool SongReader::CompareLength(const SongNote& a, const Song& songA, const SongNote& b, const Song& songB) {
    if (a.length <= MinSongDuration(songA) && b.length <= MinSongDuration(songB)) return true;
    return std::fabs(a.length - b.length) <= 0.001f;
}

bool SongReader::AreEqualSongNotes(const SongNote& a, const Song& songA, const SongNote& b, const Song& songB) {
    return a.fluteIndex == b.fluteIndex && a.indexInSong == b.indexInSong && CompareLength(a, songA, b, songB) &&
           std::fabs(a.time - b.time) <= 0.001f;
}

bool SongReader::AreEqualNoteLists(const Song& a, const Song& b) {
    bool equal = a.notes.size() == b.notes.size();
    size_t common = std::min(a.notes.size(), b.notes.size());
    // A mismatch does not end the loop, so each differing pair is logged.
    for (size_t i = 0; i < common; ++i) {
        const SongNote& na = a.notes[i];
        const SongNote& nb = b.notes[i];
        if (AreEqualSongNotes(na, a, nb, b)) continue;
        equal = false;
        char buffer[192];
        std::snprintf(buffer, sizeof buffer, "Note %zu is not equal | Length: %g vs %g | Time: %g vs %g", i, na.length,
                      nb.length, na.time, nb.time);
        engine::Log::Info(buffer);
    }
    return equal;
}

bool SongReader::AreEqualSongs(const Song& a, const Song& b) {
    return std::fabs(a.bpm - b.bpm) <= 0.001f && std::fabs(a.minDurationWithTail - b.minDurationWithTail) <= 0.001f &&
           AreEqualNoteLists(a, b);
}

}  // namespace tovrik
