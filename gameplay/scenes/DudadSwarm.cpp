/*
 * Fills the swarm with monsters at start, drawing place, belly and animation phase from one
 * generator. The seed therefore fixes the whole flock, and an added or reordered draw changes the
 * monsters that follow.
 */
#include "gameplay/scenes/DudadSwarm.h"

#include <random>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

namespace tovrik {

void DudadSwarm::Start() {
    std::mt19937 random(static_cast<uint32_t>(RandomSeed));
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> cycle(0.0f, 1.0f);
    for (int i = 0; i < SwarmSize; ++i) {
        engine::GameObject* monster = engine::Templates::Instantiate(monsterTemplate, transform());
        // Stops at the first failure, so a missing template logs one error instead of SwarmSize of
        // them.
        if (!monster) {
            engine::Log::Error("DudadSwarm: no monster template \"" + monsterTemplate + "\"");
            return;
        }
        engine::Vector3 p;
        // Draws from a cube and repeats until the point is inside the unit sphere, which spreads
        // points evenly. (0.8, 0.8, 0) sums to 1.28 and is drawn again.
        do {
            p = {unit(random), unit(random), unit(random)};
        } while (p.x * p.x + p.y * p.y + p.z * p.z > 1.0f);
        monster->transform()->setLocalPosition(p * Radius);
        if (!Bellies.empty()) {
            std::uniform_int_distribution<size_t> pick(0, Bellies.size() - 1);
            if (engine::Transform* belly = monster->transform()->Find("Belly"))
                if (auto* renderer = belly->gameObject()->GetComponent<engine::SpriteRenderer>())
                    renderer->setSprite(Bellies[pick(random)]);
        }
        // A random phase keeps the monsters from bobbing in step.
        if (auto* animator = monster->GetComponent<engine::Animator>()) animator->Play(StateName, 0, cycle(random));
    }
}

void DudadSwarm::OnAnimationFinished() { gameObject()->SetActive(false); }

}  // namespace tovrik
