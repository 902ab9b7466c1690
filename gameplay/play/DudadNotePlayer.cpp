/*
 * Matches played notes with the monsters that cross the hit zone from left to right. PlayNote
 * opens a short window, and Process, which the owner has to call, looks during it for the first
 * overlapping monster with the played index. A hit monster is kept in hitNote so that its tail can
 * be followed until it is completed, released or replaced by another hit. Results go out as
 * events, and Cleanup drops all state without raising any.
 */
#include "gameplay/play/DudadNotePlayer.h"

#include <algorithm>

namespace tovrik {

void DudadNotePlayer::SetupThresholdsForNoteSpeed(float noteSpeedMultiplier, float distancesMultiplier) {
    const float hitLine = gamePositions ? gamePositions->PlayingSpotsPosition() : 0.0f;
    // The zone reaches equally far to both sides: with both multipliers at 1 and the line at 0 it
    // runs from -1.75 to 1.75, and at speed 2 from -3.5 to 3.5.
    const float half = distancesMultiplier * HitWindowMargin * noteSpeedMultiplier;
    hitWindowLeftMargin = hitLine - half;
    hitWindowRightMargin = hitLine + half;
}

void DudadNotePlayer::AddNoteObject(SongNoteObject* note) { noteObjects.emplace_back(note); }

SongNoteTailObject* DudadNotePlayer::HeldTail() const {
    SongNoteObject* held = hitNote.get();
    return held ? held->tail.get() : nullptr;
}

void DudadNotePlayer::PlayNote(int fluteIndex) {
    // Holding a note opens no new hit window.
    if (fluteIndex == playedFluteIndex) return;
    // Playing the held note again within the grace time saves its tail; changing from it to
    // another note starts that time.
    if (SongNoteObject* held = hitNote.get(); held && held->tail) {
        const int heldIndex = held->note.fluteIndex;
        if (inTailReHitWindow && fluteIndex == heldIndex) StopGraceTime();
        else if (playedFluteIndex == heldIndex) StartGraceTime();
    }
    inNoteHitWindow = true;
    // Every onset has its own timer; the first to fire closes the shared window.
    Invoke(ExitFromNoteHitWindowName, NoteHitInterval, [this] {
        // Reached only if no hit came, since CloseNoteHitWindow cancels the timer.
        OnNoteMiss.Invoke(hitNote.get());
        inNoteHitWindow = false;
    });
    playedFluteIndex = fluteIndex;
}

void DudadNotePlayer::DisableNote() {
    if (playedFluteIndex == -1) return;
    if (SongNoteObject* held = hitNote.get(); held && held->tail && playedFluteIndex == held->note.fluteIndex)
        StartGraceTime();
    playedFluteIndex = -1;
}

void DudadNotePlayer::Process() {
    // The tail goes first, so a monster hit in this call has its tail measured from the next call
    // on.
    if (HeldTail()) UpdateHeldTail();
    WatchPositions();
    if (inNoteHitWindow) LookForHit();
}

void DudadNotePlayer::WatchPositions() {
    bool destroyedSeen = false;
    // By index: a listener may hand over new monsters while the walk runs.
    for (size_t i = 0; i < noteObjects.size(); ++i) {
        SongNoteObject* n = noteObjects[i].get();
        if (!n) {
            destroyedSeen = true;
            continue;
        }
        if (n->isDone) continue;
        if (n->LeftX() > hitWindowRightMargin) {
            n->isDone = true;
            OnNoteFail.Invoke(n);
            continue;
        }
        // Monsters come in spawn order: this one and all later ones are still before the zone.
        if (n->RightX() < hitWindowLeftMargin) break;
    }
    // Destroyed entries are removed after the walk, because erasing during it would shift the
    // indices.
    if (destroyedSeen)
        noteObjects.erase(std::remove_if(noteObjects.begin(), noteObjects.end(), [](const auto& r) { return !r; }),
                          noteObjects.end());
}

void DudadNotePlayer::LookForHit() {
    for (size_t i = 0; i < noteObjects.size(); ++i) {
        SongNoteObject* n = noteObjects[i].get();
        if (!n || n->isDone || n->note.fluteIndex != playedFluteIndex || !IsOverlappingZone(*n)) continue;
        n->isDone = true;
        CloseNoteHitWindow();
        // The old tail is released before hitNote changes, so its listeners hear of it before the
        // new hit.
        if (HeldTail()) ReleaseHeldTail();
        hitNote.Reset(n);
        if (n->tail) tailCompletionRatio = 0;
        OnNoteHit.Invoke(n);
        return;
    }
}

void DudadNotePlayer::UpdateHeldTail() {
    // The ratio stands still during the grace time; after a rescue the next update reports all
    // that passed meanwhile as one step.
    if (tailCompletionRatio >= 1 || inTailReHitWindow) return;
    SongNoteTailObject* tail = HeldTail();
    const float width = tail->Width();
    // The share of the tail beyond the zone's left edge: a tail 4 wide whose right end is 1 past
    // it gives 0.25. A tail without width counts as complete.
    float r = width > 0 ? (tail->RightX() - hitWindowLeftMargin) / width : 1.0f;
    r = std::clamp(r, 0.0f, 1.0f);
    const float step = r - tailCompletionRatio;
    OnTailUpdate.Invoke(tail, step);
    tailCompletionRatio = r;
    if (r >= 1) CompleteHeldTail();
}

void DudadNotePlayer::CloseNoteHitWindow() {
    inNoteHitWindow = false;
    CancelInvoke(ExitFromNoteHitWindowName);
}

void DudadNotePlayer::StartGraceTime() {
    if (DisableTailReHitWindow) {
        ReleaseHeldTail();
        return;
    }
    inTailReHitWindow = true;
    Invoke(ExitTailReHitWindowName, TailReHitInterval, [this] {
        inTailReHitWindow = false;
        ReleaseHeldTail();
    });
}

void DudadNotePlayer::StopGraceTime() {
    inTailReHitWindow = false;
    CancelInvoke(ExitTailReHitWindowName);
}

void DudadNotePlayer::ReleaseHeldTail() {
    // A grace timer left running could later release the tail of another monster.
    StopGraceTime();
    if (SongNoteTailObject* tail = HeldTail()) OnTailRelease.Invoke(tail);
    hitNote.Reset();
}

void DudadNotePlayer::CompleteHeldTail() {
    StopGraceTime();
    if (SongNoteTailObject* tail = HeldTail()) OnTailComplete.Invoke(tail);
    hitNote.Reset();
}

void DudadNotePlayer::Cleanup() {
    noteObjects.clear();
    hitNote.Reset();
    playedFluteIndex = -1;
    tailCompletionRatio = 0;
    if (inNoteHitWindow) CloseNoteHitWindow();
    CancelInvoke(ExitFromNoteHitWindowName);
    StopGraceTime();
}

}  // namespace tovrik
