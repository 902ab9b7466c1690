#pragma once
// The game's wiring: scenes and templates registered, the first scene loaded.
namespace tovrik {

class Game {
public:
    static void RegisterAll();
    // The game's own per-frame steps; after every engine start.
    static void InstallFrameSteps();
    static void Start();
};

}  // namespace tovrik
