#pragma once
// Keys and mouse buttons, by the names game data and scripts use ("Space", "A",
// "UpArrow", "Mouse0").
#include <cstddef>
#include <string_view>

namespace engine {

enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Return, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    KeypadEnter, Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    Mouse0, Mouse1, Mouse2,
    Count  // not a key
};

inline constexpr size_t KeyCodeCount = static_cast<size_t>(KeyCode::Count);

// Exact name, or, failing that, a case-insensitive match; KeyCode::None when
// no key has the name.
KeyCode KeyCodeFromName(std::string_view name);
// "None" for KeyCode::None and for values outside the enumeration.
std::string_view KeyCodeName(KeyCode key);

}  // namespace engine
