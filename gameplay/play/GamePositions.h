#pragma once
// The play field's anchor points, in the note container's local frame: one playing spot per
// lane (the first one's x is the hit line), the back spot, where monsters appear, and a spot
// off screen.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace tovrik {

class GamePositions : public engine::Component {
public:
    static constexpr int NLanes = 7;

    std::vector<engine::Ref<engine::Transform>> FrontPlayingSpots;
    engine::Ref<engine::Transform> BackPlayingSpot;
    engine::Ref<engine::Transform> NoteStartSpot;
    engine::Ref<engine::Transform> OffScreenSpot;

    float PlayingSpotsPosition() const { return FrontPlayingSpots.at(0)->localPosition().x; }
    engine::Vector3 GetPlayingSpotPosition(int lane) const { return FrontPlayingSpots.at(lane)->localPosition(); }
    engine::Vector3 BackPlayingPosition() const { return BackPlayingSpot->localPosition(); }
    engine::Vector3 NoteStartPosition() const { return NoteStartSpot->localPosition(); }
    engine::Vector3 OffScreenPosition() const { return OffScreenSpot->localPosition(); }
    bool IsAlive() const { return !IsDestroying(); }

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
