#pragma once
// Hole highlights with the fingering of the next note to play.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "gameplay/play/SongPlayer.h"

namespace tovrik {

class GameFingerHighlighter : public engine::Component {
public:
    engine::Ref<SongPlayer> GamePlayer;
    engine::Ref<engine::Transform> HighlightsParent;  // one child per hole, in hole order

    int32_t lastFluteIndex = -1;
    std::vector<engine::Ref<engine::GameObject>> highlights;

    void OnNotesMovement(const SongPlayer::NoteList& notes);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    void HideAll();

    engine::Ref<SongPlayer> listened;
    int movementId = 0;
};

}  // namespace tovrik
