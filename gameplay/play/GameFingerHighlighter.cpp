/*
 * Follows the song player's note movement and lights the holes for the first note in the list that
 * is not done. Awake subscribes, Start collects the highlight objects and hides them, and a
 * movement event then switches them only when the wanted note index changes. lastFluteIndex
 * carries that index between events, with -1 for nothing shown.
 */
#include "gameplay/play/GameFingerHighlighter.h"

#include "music/notes/Flute.h"
#include "music/profiles/UserProfile.h"

namespace tovrik {

void GameFingerHighlighter::Awake() {
    if (SongPlayer* p = GamePlayer.get()) {
        listened.Reset(p);
        movementId = p->OnNotesMovement.Add([this](const SongPlayer::NoteList& notes) { OnNotesMovement(notes); });
    }
}

void GameFingerHighlighter::OnDestroy() {
    // Unsubscribes through the reference kept in Awake, so a later change of GamePlayer cannot
    // misdirect the removal.
    if (SongPlayer* p = listened.get()) p->OnNotesMovement.Remove(movementId);
}

void GameFingerHighlighter::Start() {
    highlights.clear();
    if (engine::Transform* parent = HighlightsParent.get())
        for (int i = 0; i < parent->childCount(); ++i) highlights.emplace_back(parent->GetChild(i)->gameObject());
    HideAll();
}

void GameFingerHighlighter::HideAll() {
    for (auto& h : highlights)
        if (h) h->SetActive(false);
}

void GameFingerHighlighter::OnNotesMovement(const SongPlayer::NoteList& notes) {
    const SongNoteObject* next = nullptr;
    for (const auto& ref : notes)
        if (ref && !ref->isDone) {
            next = ref.get();
            break;
        }
    if (!next) {
        if (lastFluteIndex != -1) {
            HideAll();
            lastFluteIndex = -1;
        }
        return;
    }
    const int index = next->note.fluteIndex;
    if (index == lastFluteIndex) return;
    // An index outside the range leaves both the highlights and lastFluteIndex as they were.
    if (index < 0 || index >= Flute::NUniqueNotes) return;
    auto profile = UserProfile::Active();
    const RecorderType type = profile ? profile->GetRecorderType() : RecorderType::German;
    const FingerPositions& holes = Flute::GetFingerPositions(type, index);
    for (size_t i = 0; i < highlights.size(); ++i)
        if (highlights[i]) highlights[i]->SetActive(i < holes.size() && holes[i] != 0);
    lastFluteIndex = index;
}

}  // namespace tovrik
