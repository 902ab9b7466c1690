// LearnedNotes::GetNotYetLearnedNotesFromSong lives with the profiles: it reads the active one.
#include <set>

#include "music/notes/Flute.h"
#include "music/notes/LearnedNotes.h"
#include "music/profiles/UserProfile.h"
#include "music/songs/Song.h"

namespace tovrik {

std::vector<int> LearnedNotes::GetNotYetLearnedNotesFromSong(const Song& song, bool excludeMainGameNotes) {
    static const std::set<int> none;
    auto profile = UserProfile::Active();
    const std::set<int>& learned = profile ? profile->GetLearnedNotes() : none;

    // A note outside the recorder's range has no fingering to teach (the play scene leaves
    // it out); asking the tutorial for it would stop the tutorial.
    std::set<int> unlearned;
    for (const SongNote& note : song.notes)
        if (note.fluteIndex >= 0 && note.fluteIndex < Flute::NUniqueNotes && !learned.contains(note.fluteIndex))
            unlearned.insert(note.fluteIndex);

    std::vector<int> result;
    for (int note : NotesUnlockOrderInt) {
        if (unlearned.erase(note) && !excludeMainGameNotes) result.push_back(note);
    }
    result.insert(result.end(), unlearned.begin(), unlearned.end());
    return result;
}

}  // namespace tovrik
