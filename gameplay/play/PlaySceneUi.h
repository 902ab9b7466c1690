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
    // A press on a note button plays its note into the judge until release.
    static void BindNoteButtons(PlaySongWithButtonsMode* buttons, GameController* controller);
    static bool ButtonsModeActive();
};

// Sets the note buttons up when the scene starts in the button input mode.
class NoteButtonsBinder : public engine::Component {
public:
    engine::Ref<PlaySongWithButtonsMode> buttons;
    engine::Ref<GameController> controller;

    void Start() override;

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
