#pragma once
// The "Credits" scene (2300) and the template of its swarm's monster.
namespace tovrik {

class CreditsScene {
public:
    static constexpr const char* SceneName = "Credits";
    static constexpr const char* VampieTemplate = "Prefabs/Credits Vampie";
    static void Register();
};

}  // namespace tovrik
