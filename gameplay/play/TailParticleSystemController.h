#pragma once
// One particle stream per recorder note, on that note's lane at the hit line; it sparkles
// while a held note's tail is being played.
#include <string>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "gameplay/play/DudadNotePlayer.h"
#include "gameplay/play/GamePositions.h"

namespace tovrik {

class TailParticleSystemController : public engine::Component {
public:
    // Set in the scene.
    std::string TailParticleSystemTemplate = "Prefabs/Tail Particles";
    engine::Ref<DudadNotePlayer> NotePlayer;
    engine::Ref<engine::Transform> TailParticleSystemsParent;
    engine::Ref<GamePositions> gamePositions;

    // Index = recorder note index.
    std::vector<engine::Ref<engine::ParticleSystem>> tailParticleSystems;

    void ResetEmissions();
    void ResetParticleSystemsPositions();
    bool IsEmitting(int fluteIndex) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    void SetEmission(int fluteIndex, bool on);

    engine::Ref<DudadNotePlayer> listened;
    int hitId = 0, releaseId = 0, completeId = 0;
};

}  // namespace tovrik
