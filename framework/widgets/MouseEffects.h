#pragma once
// A small particle burst where the mouse button is released.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Camera;
}

namespace tovrik {

class MouseEffects : public engine::Component {
public:
    // Template path of the particle effect.
    std::string mouseClickEffect;
    engine::Ref<engine::Camera> effectCamera;

    void Update() override;

    // Distance in front of the camera at which effects appear.
    static constexpr float kEffectDepth = 10;
};

}  // namespace tovrik
