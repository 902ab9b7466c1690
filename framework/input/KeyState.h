#pragma once
// The state a key listener waits for, and the priority levels of input contexts.
#include <cstdint>

namespace tovrik {

enum class KeyState : int32_t {
    None = 0,  // not held
    Down = 1,  // went down this frame
    Up = 2,    // went up this frame
    Stay = 3,  // held
};

// Scene contexts use these levels plus a sub-priority; dialogs sit above at 10001 and up.
enum class InputContextPriority : int32_t {
    Level0 = 0,
    Level1 = 100,
    Level2 = 200,
    Level3 = 300,
    Level4 = 400,
    Level5 = 500,
    Level6 = 600,
    Level7 = 700,
    Level8 = 800,
    Level9 = 900,
    Level10 = 1000,
};

const char* KeyStateName(KeyState state);

}  // namespace tovrik
