#pragma once
// Marks a control on which the pointer module raises no long press.
#include "engine/core/Component.h"
#include "framework/input/IPointerLongPressHandler.h"

namespace tovrik {

class IgnorePointerLongPress : public engine::Component, public IPointerLongPressModifier {
public:
    bool ShouldIgnoreLongPress() override { return true; }

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
