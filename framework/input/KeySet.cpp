/*
 * Checks a chord of keys against the key state from EngineService, and gives names to KeyState
 * values. Both constructors end in the one that refuses an empty list, so GetDown can take the
 * last key without a check.
 */
#include "framework/input/KeySet.h"

#include <stdexcept>

#include "framework/input/EngineService.h"
#include "framework/input/KeyState.h"

namespace tovrik {

const char* KeyStateName(KeyState state) {
    switch (state) {
        case KeyState::None: return "None";
        case KeyState::Down: return "Down";
        case KeyState::Up: return "Up";
        case KeyState::Stay: return "Stay";
    }
    return "?";
}

KeySet::KeySet(std::initializer_list<engine::KeyCode> keys) : KeySet(std::vector<engine::KeyCode>(keys)) {}

KeySet::KeySet(std::vector<engine::KeyCode> keys) : keys_(std::move(keys)) {
    if (keys_.empty()) throw std::invalid_argument("A KeySet needs at least one key");
}

bool KeySet::Get() const {
    for (engine::KeyCode k : keys_)
        if (!EngineService::GetKey(k)) return false;
    return true;
}

// With keys A then B, pressing A while B is already held gives false, because B did not go down
// this frame.
bool KeySet::GetDown() const { return EngineService::GetKeyDown(keys_.back()) && Get(); }

}  // namespace tovrik
