#pragma once
// One guide line per lane, ending at the lane's playing spot.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "gameplay/play/GamePositions.h"

namespace tovrik {

class GameGuidingLines : public engine::Component {
public:
    std::string GuidingLineTemplate = "Prefabs/Guiding Line";
    engine::Ref<engine::Transform> Parent;
    engine::Ref<GamePositions> gamePositions;

    std::vector<engine::Ref<engine::Transform>> guidingLines;

    void Start() override;

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
