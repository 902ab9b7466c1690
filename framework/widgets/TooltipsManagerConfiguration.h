#pragma once
#include "engine/core/Math.h"

namespace tovrik {

struct TooltipsManagerConfiguration {
    // Mouse: the box's lower-left corner at the pointer. Touch: its lower edge centred above the finger.
    static constexpr engine::Vector2 TooltipPivotForMouse{0, 0};
    static constexpr engine::Vector2 TooltipPivotForTouch{0.5f, 0};
    static constexpr engine::Vector2 TooltipOffsetForTouch{0, 70};
    static constexpr float TooltipForwardAnimationDuration = 0.25f;
    static constexpr float TooltipBackwardAnimationDuration = 0.125f;
};

}  // namespace tovrik
