#pragma once
// The auto-play rig of the play scene: figures that would play the song by themselves. The
// conductor switches it off when it is made; no auto-play runs in the game.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "gameplay/play/SongPlayer.h"
#include "music/profiles/Overlord.h"

namespace tovrik {

class GameController;

class GameAutoPlayer : public engine::Component {
public:
    // Set in the scene.
    engine::Ref<GameController> gameController;
    engine::Ref<engine::Transform> germanFigureParent, baroqueFigureParent;
    engine::Ref<engine::Transform> germanRecorderParent, baroqueRecorderParent;
    engine::Ref<engine::GameObject> pauseButton, livesIndicator;

    // Both leave the rig off and hidden.
    void Enable(AutoPlayType type, const SongPlayer::NoteList& notes);
    void Disable();

    // The melody channel follows the profile's switch again once the rig is gone.
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
