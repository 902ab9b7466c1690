#pragma once
// What the player is pointing with, and the per-frame phase of the tracked pointer.
#include <cstdint>

namespace tovrik {

enum class InputMode : int32_t { Touch = 0, Mouse = 1 };

// A set of input modes: bit 0 touch, bit 1 mouse.
enum class InputModeFilter : int32_t { None = 0, Touch = 1, Mouse = 2, TouchAndMouse = 3 };

// Cancel is part of the set but nothing produces it.
enum class PointerPhase : int32_t { None = 0, Down = 1, Pressed = 2, Up = 3, Long = 4, Cancel = 5 };

constexpr bool Contains(InputModeFilter filter, InputMode mode) {
    return (static_cast<int32_t>(filter) & (1 << static_cast<int32_t>(mode))) != 0;
}

}  // namespace tovrik
