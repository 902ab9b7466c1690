#pragma once
// The lives display: one picture per state (state 0: all lives), a pop that grows larger
// and quicker the more lives are lost, and the training sign in place of the lives.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/tween/Tween.h"

namespace tovrik {

class GameFailureIndicator : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Sprite>> StateTextures;
    engine::Ref<engine::Image> IndicatorTexture;
    engine::Ref<engine::GameObject> TrainingIndicator;

    void Start() override { Enable(); }
    void OnDestroy() override;

    void Enable();
    void Disable();
    void Increment();
    void Decrement();

    int CurrentState() const { return currentState; }
    bool IsDisabled() const { return disabled; }

protected:
    bool IsStepped() const override { return false; }

private:
    void SetState(int s);

    int currentState = 0;
    bool disabled = false;
    engine::Sequence popTween;
};

}  // namespace tovrik
