#pragma once
// Turns pointer hits off while the player uses the keyboard, and back on as soon as the mouse
// moves, clicks or scrolls, so a resting mouse pointer does not steal the keyboard selection.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GraphicRaycaster;
}

namespace tovrik {

class KeyboardAndMouseSwitcher : public engine::Component {
public:
    engine::Ref<engine::GraphicRaycaster> raycaster;

    bool usingMouse() const { return usingMouse_; }
    void SetUsingMouse(bool value);

    void Start() override;
    void Update() override;

private:
    bool usingMouse_ = false;
    engine::Vector3 lastMousePosition_{0, 0, 0};
};

}  // namespace tovrik
