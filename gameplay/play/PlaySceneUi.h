#pragma once
// What the play scene shows around the note monsters: the displays (flames, tail particles,
// finger highlights, guiding lines, progress bar, time of day, score label), the note buttons
// of the button input mode, the pause menu and the end screen; built into the scene under
// construction beside the conductor.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "gameplay/play/PlaySongWithButtonsMode.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace tovrik {

class GameController;

class PlaySceneUi {
public:
    static void RegisterTemplates();
    // The conductor's references (positions, note player, score manager) are set already.
    static void Build(GameController* controller, engine::Camera* camera, engine::Transform* field);
    static bool ButtonsModeActive();
};

}  // namespace tovrik
