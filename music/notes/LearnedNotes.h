#pragma once
// The order in which the game teaches the notes: the note taught at level n is entry n - 1.
#include <array>
#include <vector>

namespace tovrik {

struct Song;

struct LearnedNotes {
    // Recorder note indices.
    static constexpr std::array<int, 9> NotesUnlockOrderInt = {11, 9, 7, 12, 14, 4, 2, 0, 5};
    // The same notes as names read by Flute::NameToFluteIndex.
    static constexpr std::array<const char*, 9> NotesUnlockOrderString = {"B", "A", "G", "C6", "D6",
                                                                          "E", "D", "C", "F"};

    // The song's notes the active profile has not learned in its input mode: those of the
    // teaching order first, in that order (left out with excludeMainGameNotes), then the
    // others from low to high. Defined with the profiles (music/profiles).
    static std::vector<int> GetNotYetLearnedNotesFromSong(const Song& song, bool excludeMainGameNotes);
};

}  // namespace tovrik
