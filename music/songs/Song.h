#pragma once
// A playable song: recorder notes with start times and lengths in seconds.
#include <climits>
#include <vector>

namespace tovrik {

struct SongNote {
    float time = 0;    // seconds from the start of the song
    float length = 0;  // seconds, after the gap before the next note
    int fluteIndex = 0;  // recorder note index: MIDI note - 72
    int alter = INT_MIN;  // +1 sharp, -1 flat, 0 natural; INT_MIN when no alteration is known
    int indexInSong = 0;
};

struct Song {
    std::vector<SongNote> notes;  // in order of their start times
    float bpm = 0;                 // quarter notes per minute at the start (the first tempo mark, else 120)
    float minDurationWithTail = 0;  // a longer note is drawn with a tail to hold
    float ticksPerQuarterNote = 0;  // divisions in force when bpm was set
};

}  // namespace tovrik
