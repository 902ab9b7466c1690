#pragma once
// The "Game" scene (2100): the play field, its templates and the conductor.
namespace tovrik {

class GameScene {
public:
    static constexpr const char* SceneName = "Game";
    // Registers the scene and the templates it makes its monsters, tails and effects from.
    static void Register();
    static void RegisterTemplates();

    // Play-field anchors (units, local to the note container).
    static constexpr float NoteStartX = -10.0f;
    static constexpr float HitLineX = 5.0f;
    static constexpr float TopLaneY = 3.0f;
    static constexpr float LaneSpacing = 1.0f;
};

}  // namespace tovrik
