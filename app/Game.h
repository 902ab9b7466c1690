#pragma once
// The game's wiring: scenes and templates registered, the first scene loaded.
namespace tovrik {

class Game {
public:
    static void RegisterAll();
    static void Start();
};

}  // namespace tovrik
