/*
 * Keeps a pool of flames made once in Start and moves them to the covered holes of a note, hiding
 * the ones left over. Start must run before PositionFlames has flames to show, and it ends with
 * all of them hidden.
 */
#include "gameplay/play/TowerFlames.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

namespace tovrik {

void TowerFlames::Start() {
    for (int i = 0; i < NFlames; ++i) {
        const std::string& path = i == 0 ? PlayingObjectTemplate : PlayingObjectReplicaTemplate;
        engine::GameObject* go = engine::Templates::Instantiate(path, PlayingPositionsContainer.get());
        if (!go) {
            engine::Log::Error("The flame template " + path + " is missing");
            continue;
        }
        go->transform()->setLocalScale({flamesScale, flamesScale, flamesScale});
        flameTransforms.emplace_back(go->transform());
    }
    ClearFlamePositions();
}

void TowerFlames::PositionFlames(const FingerPositions& holes) {
    // Flames are handed out in hole order, apart from the hole number: with holes 0 and 2 covered,
    // flame 0 goes to hole 0 and flame 1 to hole 2. Half-covered holes count as covered.
    size_t flame = 0;
    for (size_t hole = 0; hole < holes.size() && flame < flameTransforms.size(); ++hole) {
        if (holes[hole] == 0) continue;
        engine::Transform* t = flameTransforms[flame++].get();
        if (!t || !gamePositions) continue;
        t->gameObject()->SetActive(true);
        // Holes 0 to 6 map to lanes in reverse, and hole 7 fails the test (8 < 8) and takes the
        // back spot.
        const engine::Vector3 spot = hole + 1 < static_cast<size_t>(NFlames)
                                         ? gamePositions->GetPlayingSpotPosition(GamePositions::NLanes - 1 - static_cast<int>(hole))
                                         : gamePositions->BackPlayingPosition();
        const engine::Vector3 p = t->localPosition();
        t->setLocalPosition({spot.x, spot.y, p.z});
    }
    for (; flame < flameTransforms.size(); ++flame)
        if (flameTransforms[flame]) flameTransforms[flame]->gameObject()->SetActive(false);
    if (dragonBreathFlame) dragonBreathFlame->SetActive(true);
}

void TowerFlames::ClearFlamePositions() {
    for (auto& t : flameTransforms)
        if (t) t->gameObject()->SetActive(false);
    if (dragonBreathFlame) dragonBreathFlame->SetActive(false);
}

// Clearing hides flames without moving them, so this still gives the last spot of the first flame.
engine::Vector3 TowerFlames::GetMainPosition() const {
    return !flameTransforms.empty() && flameTransforms[0] ? flameTransforms[0]->localPosition() : engine::Vector3::zero();
}

}  // namespace tovrik
