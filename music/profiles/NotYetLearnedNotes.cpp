// LearnedNotes::GetNotYetLearnedNotesFromSong lives with the profiles: it reads the active one.
#include <set>

#include "music/notes/LearnedNotes.h"
#include "music/profiles/UserProfile.h"
#include "music/songs/Song.h"

namespace tovrik {

std::vector<int> LearnedNotes::GetNotYetLearnedNotesFromSong(const Song& song, bool excludeMainGameNotes) {
    static const std::set<int> none;
    auto profile = UserProfile::Active();
    const std::set<int>& learned = profile ? profile->GetLearnedNotes() : none;

    std::set<int> unlearned;
    for (const SongNote& note : song.notes)
        if (!learned.contains(note.fluteIndex)) unlearned.insert(note.fluteIndex);

    std::vector<int> result;
    for (int note : NotesUnlockOrderInt) {
        if (unlearned.erase(note) && !excludeMainGameNotes) result.push_back(note);
    }
    result.insert(result.end(), unlearned.begin(), unlearned.end());
    return result;
}

}  // namespace tovrik
