#pragma once
// The tower's flames: one on each playing spot whose hole the note just played covers (the
// bottom hole on lane 6, the top front hole on lane 0, the thumb hole on the back spot), and
// the dragon's breath.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "gameplay/play/GamePositions.h"
#include "music/notes/Flute.h"

namespace tovrik {

class TowerFlames : public engine::Component {
public:
    static constexpr int NFlames = 8;

    // Set in the scene: template paths of the first flame and of the seven others.
    std::string PlayingObjectTemplate = "Prefabs/Tower Flame";
    std::string PlayingObjectReplicaTemplate = "Prefabs/Tower Flame Replica";
    engine::Ref<engine::Transform> PlayingPositionsContainer;
    engine::Ref<GamePositions> gamePositions;
    engine::Ref<engine::GameObject> dragonBreathFlame;
    float flamesScale = 1.0f;

    std::vector<engine::Ref<engine::Transform>> flameTransforms;

    // The 8 hole states, bottom hole first, thumb hole last (0 open, 1 closed, 2 half).
    void PositionFlames(const FingerPositions& holes);
    void ClearFlamePositions();
    engine::Vector3 GetMainPosition() const;

    void Start() override;

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
