/*
 * Translates between KeyCode values and their names through one table indexed by the enumeration
 * value, so the order of the table must match the enumeration.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace engine {
namespace {

// Indexed by the enumeration value.
constexpr std::array<std::string_view, KeyCodeCount> Names = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Space", "Return", "Escape", "Backspace", "Tab", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "KeypadEnter", "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4",
    "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9",
    "Mouse0", "Mouse1", "Mouse2",
};
// A missing name leaves the last slot unfilled and fails here; two names swapped in the middle
// pass, so keep the order by hand.
static_assert(Names.back() == "Mouse2", "the name table must follow the enumeration");

// Folds only A to Z, whatever the locale; other characters must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
    for (size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == name) return static_cast<KeyCode>(i);
    // A second pass, so that an exact match later in the table wins over a looser one earlier.
    for (size_t i = 0; i < Names.size(); ++i)
        if (EqualNoCase(Names[i], name)) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

std::string_view KeyCodeName(KeyCode key) {
    auto index = static_cast<size_t>(key);
    // Count equals Names.size() and a negative value becomes a huge index, so both give "None".
    return index < Names.size() ? Names[index] : Names[0];
}

}  // namespace engine
