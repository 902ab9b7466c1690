/*
 * Places one copy of the template per lane at startup and keeps the copies in lane order.
 */
#include "gameplay/play/GameGuidingLines.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

namespace tovrik {

void GameGuidingLines::Start() {
    if (!gamePositions) return;
    for (int lane = 0; lane < GamePositions::NLanes; ++lane) {
        engine::GameObject* go = engine::Templates::Instantiate(GuidingLineTemplate);
        if (!go) {
            engine::Log::Error("The guiding line template " + GuidingLineTemplate + " is missing");
            return;
        }
        engine::Transform* t = go->transform();
        const engine::Vector3 spot = gamePositions->GetPlayingSpotPosition(lane);
        const engine::Vector3 p = t->position();
        // For a centred graphic one unit wide, moving left by half its scale puts the right end on
        // the spot: scale 20 and spot x 5 give x -5. The template's z is kept.
        t->setPosition({spot.x - 0.5f * t->localScale().x, spot.y, p.z});
        t->SetParent(Parent.get(), true);
        guidingLines.emplace_back(t);
    }
}

}  // namespace tovrik
