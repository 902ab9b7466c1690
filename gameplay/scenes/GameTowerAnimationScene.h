#pragma once
// The "Game Tower Animation" scene (2000): night sky, tower, the dragon's flight and fire.
namespace tovrik {

class GameTowerAnimationScene {
public:
    static constexpr const char* SceneName = "Game Tower Animation";
    static void Register();

    // Where the cameras start before they sink to the tower's foot.
    static constexpr float CamerasStartY = 6.0f;
    static constexpr float FlightLength = 2.4f;
};

}  // namespace tovrik
