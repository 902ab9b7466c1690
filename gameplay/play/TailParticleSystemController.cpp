/*
 * Switches a particle stream on when a note with a tail is hit and off when that tail is released
 * or completed. Start makes one stream per recorder note, and the note's fluteIndex is the
 * position in the vector, which links the events to the streams. Awake subscribes to the player
 * and remembers it in a separate reference, so OnDestroy unsubscribes from that same player.
 */
#include "gameplay/play/TailParticleSystemController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "music/notes/Flute.h"
#include "music/profiles/UserProfile.h"

namespace tovrik {

void TailParticleSystemController::Awake() {
    DudadNotePlayer* player = NotePlayer.get();
    if (!player) return;
    listened.Reset(player);
    // Notes without a tail are passed over, since no release or completion would follow to stop
    // the stream. The tail must be linked to its note before the hit is raised.
    hitId = player->OnNoteHit.Add([this](SongNoteObject* n) {
        if (n && n->tail) SetEmission(n->note.fluteIndex, true);
    });
    auto off = [this](SongNoteTailObject* t) {
        if (t && t->noteObj) SetEmission(t->noteObj->note.fluteIndex, false);
    };
    releaseId = player->OnTailRelease.Add(off);
    completeId = player->OnTailComplete.Add(off);
}

void TailParticleSystemController::OnDestroy() {
    if (DudadNotePlayer* player = listened.get()) {
        player->OnNoteHit.Remove(hitId);
        player->OnTailRelease.Remove(releaseId);
        player->OnTailComplete.Remove(completeId);
    }
}

void TailParticleSystemController::Start() {
    for (int i = 0; i < Flute::NUniqueNotes; ++i) {
        engine::GameObject* go = engine::Templates::Instantiate(TailParticleSystemTemplate, TailParticleSystemsParent.get());
        engine::ParticleSystem* ps = go ? go->GetComponent<engine::ParticleSystem>() : nullptr;
        if (!ps) {
            engine::Log::Error("The tail particle template " + TailParticleSystemTemplate + " has no particle system");
            // An empty entry holds the place, so later streams keep the index of their note.
            tailParticleSystems.emplace_back();
            continue;
        }
        ps->main().startColor = engine::Color(Flute::FluteIndexToBrightColor(i));
        ps->emission().enabled = false;
        tailParticleSystems.emplace_back(ps);
    }
    ResetParticleSystemsPositions();
}

// Out-of-range indices and empty entries are ignored, which also covers events that arrive before
// Start has filled the vector.
void TailParticleSystemController::SetEmission(int fluteIndex, bool on) {
    if (fluteIndex < 0 || fluteIndex >= static_cast<int>(tailParticleSystems.size())) return;
    if (engine::ParticleSystem* ps = tailParticleSystems[static_cast<size_t>(fluteIndex)].get())
        ps->emission().enabled = on;
}

bool TailParticleSystemController::IsEmitting(int fluteIndex) const {
    if (fluteIndex < 0 || fluteIndex >= static_cast<int>(tailParticleSystems.size())) return false;
    const engine::ParticleSystem* ps = tailParticleSystems[static_cast<size_t>(fluteIndex)].get();
    return ps && ps->emission().enabled;
}

// Goes through the parent's children, inactive ones included, instead of the vector.
void TailParticleSystemController::ResetEmissions() {
    engine::Transform* parent = TailParticleSystemsParent.get();
    if (!parent) return;
    for (engine::ParticleSystem* ps : parent->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
        ps->emission().enabled = false;
}

// The lane of a note depends on the profile's recorder type, so this has to run again after that
// type changes. Without an active profile the German lanes are used.
void TailParticleSystemController::ResetParticleSystemsPositions() {
    if (!gamePositions) return;
    auto profile = UserProfile::Active();
    const bool baroque = profile && profile->GetRecorderType() == RecorderType::Baroque;
    for (size_t i = 0; i < tailParticleSystems.size(); ++i) {
        engine::ParticleSystem* ps = tailParticleSystems[i].get();
        if (!ps) continue;
        const int index = static_cast<int>(i);
        const int lane = baroque ? Flute::FluteIndexToLaneBaroque(index) : Flute::FluteIndexToLaneGerman(index);
        // A note without a valid lane leaves its stream where it is.
        if (lane < 0 || lane >= GamePositions::NLanes) continue;
        const engine::Vector3 spot = gamePositions->GetPlayingSpotPosition(lane);
        engine::Transform* t = ps->transform();
        // World positions are used here, and the stream keeps its own z.
        const engine::Vector3 p = t->position();
        t->setPosition({spot.x, spot.y, p.z});
    }
}

}  // namespace tovrik
