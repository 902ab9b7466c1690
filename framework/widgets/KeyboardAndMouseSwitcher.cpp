/*
 * Switches between mouse and keyboard mode by polling the input each frame, and enables the
 * raycaster only in mouse mode.
 */
#include "framework/widgets/KeyboardAndMouseSwitcher.h"

#include "engine/input/Input.h"
#include "engine/ui/GraphicRaycaster.h"

namespace tovrik {

namespace {
bool AnyMouseButtonDown() {
    return engine::Input::GetMouseButtonDown(0) || engine::Input::GetMouseButtonDown(1) ||
           engine::Input::GetMouseButtonDown(2);
}
}  // namespace

void KeyboardAndMouseSwitcher::Start() { SetUsingMouse(engine::Input::mousePresent()); }

void KeyboardAndMouseSwitcher::SetUsingMouse(bool value) {
    usingMouse_ = value;
    // Without a mouse the mode still changes, but the raycaster keeps its state, so keyboard use
    // does not disable it.
    if (!engine::Input::mousePresent()) return;
    if (engine::GraphicRaycaster* r = raycaster.get()) r->setEnabled(value);
}

void KeyboardAndMouseSwitcher::Update() {
    using engine::Input;
    if (usingMouse_) {
        lastMousePosition_ = Input::mousePosition();
        // The mouse-button test keeps a click from counting as a key press.
        if (Input::anyKeyDown() && !AnyMouseButtonDown()) SetUsingMouse(false);
        return;
    }
    engine::Vector3 d = Input::mousePosition() - lastMousePosition_;
    engine::Vector2 scroll = Input::mouseScrollDelta();
    // The reference position stays fixed in keyboard mode, so slow movement adds up until it
    // reaches 0.00001 units.
    if (d.x * d.x + d.y * d.y + d.z * d.z >= 1e-10f || AnyMouseButtonDown() || scroll.x != 0 || scroll.y != 0)
        SetUsingMouse(true);
}

}  // namespace tovrik
