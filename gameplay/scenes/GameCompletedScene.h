#pragma once
// The "Game Completed" scene (2200): the book that opens into the certificate.
namespace tovrik {

class GameCompletedScene {
public:
    static constexpr const char* SceneName = "Game Completed";
    static void Register();
};

}  // namespace tovrik
