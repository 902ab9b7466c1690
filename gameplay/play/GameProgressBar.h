#pragma once
// The song's progress and time left, and the training controls: a press on the bar seeks to
// that point, the side buttons go 5 s back or on, and the finish button ends the song.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "gameplay/play/GamePauseEvents.h"
#include "gameplay/play/SongPlayer.h"

namespace tovrik {

class GameProgressBar : public engine::Component {
public:
    static constexpr float FillLead = 0.07f;

    // Set in the scene.
    engine::Ref<SongPlayer> GamePlayer;
    engine::Ref<engine::TextUGUI> timeLeftText;
    engine::Ref<engine::RectTransform> ProgressBar;
    engine::Ref<engine::Image> ProgressBarFill;
    engine::Ref<engine::RectTransform> Limits;
    engine::Ref<engine::Camera> Camera;
    engine::Ref<engine::Button> Frame, Backward, Forward;

    float progressBarEndX = 0;

    void UpdateProgress(float songTime, float totalTime);

    // A press at the pointer's position; PressAt takes a screen position (pixels, y up).
    void OnProgressBarPress();
    void PressAt(engine::Vector2 screenPosition);
    void OnBackwardButtonClick();
    void OnForwardButtonClick();
    void OnFinishSongButtonClick();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    void OnPause(const GamePauseEvent&);
    void OnUnPause(const GameUnPauseEvent&);
    void SetInteractable(bool on);

    engine::Ref<SongPlayer> listened;
    int timeId = 0;
};

}  // namespace tovrik
