#pragma once
// A background that slides and changes colour from the start to the end of the song.
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/play/SongPlayer.h"

namespace tovrik {

// One coloured background sprite: from its start colour to its end colour along its curve.
class GameTimeOfDayColors : public engine::Component {
public:
    engine::Color startColor = engine::Color::white();
    engine::Color endColor = engine::Color::white();
    engine::AnimationCurve animationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::Ref<engine::SpriteRenderer> spriteRenderer;  // found on its own object at first use

    // f: the song fraction, 0 to 1.
    void UpdateColor(float f);

protected:
    bool IsStepped() const override { return false; }
};

class GameTimeOfDay : public engine::Component {
public:
    engine::Ref<SongPlayer> gamePlayer;
    engine::Ref<engine::Transform> slidingTransform;
    engine::Ref<engine::Transform> timeOfDayObjectsParent;
    float finalSlidingBackgroundY = 0;

    std::vector<engine::Ref<GameTimeOfDayColors>> timeOfDayObjects;
    float slidingBackgroundStartY = 0;

    void UpdateTimeOfDay(float songTime, float totalTime);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    engine::Ref<SongPlayer> listened;
    int timeId = 0;
};

}  // namespace tovrik
