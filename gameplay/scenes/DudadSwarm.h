#pragma once
// The flock of note monsters in the credits' opening: made at start from a template, each at a
// random point of a sphere with a random belly and at a random point of its flying cycle.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Sprite;
}

namespace tovrik {

class DudadSwarm : public engine::Component {
public:
    static constexpr const char* StateName = "Credits Vampies";

    // Set in the scene.
    std::string monsterTemplate;  // template path
    float Radius = 1.0f;
    int RandomSeed = 0;
    int SwarmSize = 0;
    std::vector<std::shared_ptr<engine::Sprite>> Bellies;

    void Start() override;
    // Called by the swarm's animation when it has flown off.
    void OnAnimationFinished();

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
