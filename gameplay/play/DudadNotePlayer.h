#pragma once
// Judges the playing every frame: which monster the note being played hits, which monsters
// flew past the hit zone unplayed, and how much of a held note's tail has passed the zone.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "gameplay/play/GamePositions.h"
#include "gameplay/play/SongNoteObject.h"

namespace tovrik {

class DudadNotePlayer : public engine::Component {
public:
    static constexpr float HitWindowMargin = 1.75f;
    static constexpr float NoteHitInterval = 0.05f;
    static constexpr float TailReHitInterval = 0.15f;
    static constexpr const char* ExitFromNoteHitWindowName = "ExitFromNoteHitWindow";
    static constexpr const char* ExitTailReHitWindowName = "ExitTailReHitWindow";

    engine::Ref<GamePositions> gamePositions;
    // No grace time: a released note button releases its tail at once.
    bool DisableTailReHitWindow = false;

    engine::Event<SongNoteObject*> OnNoteHit;
    engine::Event<SongNoteObject*> OnNoteMiss;  // the held monster, or null
    engine::Event<SongNoteObject*> OnNoteFail;
    engine::Event<SongNoteTailObject*> OnTailComplete;
    engine::Event<SongNoteTailObject*> OnTailRelease;
    engine::Event<SongNoteTailObject*, float> OnTailUpdate;  // the tail, the ratio gained

    void SetupThresholdsForNoteSpeed(float noteSpeedMultiplier, float distancesMultiplier);
    void AddNoteObject(SongNoteObject* note);
    void PlayNote(int fluteIndex);
    void DisableNote();
    void Process();
    void Cleanup();

    float HitWindowLeftMargin() const { return hitWindowLeftMargin; }
    float HitWindowRightMargin() const { return hitWindowRightMargin; }
    int PlayedFluteIndex() const { return playedFluteIndex; }
    bool InNoteHitWindow() const { return inNoteHitWindow; }
    bool InTailReHitWindow() const { return inTailReHitWindow; }
    float TailCompletionRatio() const { return tailCompletionRatio; }
    SongNoteObject* HitNote() const { return hitNote.get(); }
    SongNoteTailObject* HeldTail() const;
    size_t NoteObjectCount() const { return noteObjects.size(); }

protected:
    bool IsStepped() const override { return false; }

private:
    void WatchPositions();
    void LookForHit();
    void UpdateHeldTail();
    void CloseNoteHitWindow();
    void StartGraceTime();
    void StopGraceTime();
    void ReleaseHeldTail();
    void CompleteHeldTail();
    bool IsOverlappingZone(const SongNoteObject& n) const {
        return n.RightX() > hitWindowLeftMargin && n.LeftX() < hitWindowRightMargin;
    }

    float hitWindowLeftMargin = -HitWindowMargin;
    float hitWindowRightMargin = HitWindowMargin;
    std::vector<engine::Ref<SongNoteObject>> noteObjects;
    engine::Ref<SongNoteObject> hitNote;
    int playedFluteIndex = -1;
    bool inNoteHitWindow = false;
    bool inTailReHitWindow = false;
    float tailCompletionRatio = 0;
};

}  // namespace tovrik
