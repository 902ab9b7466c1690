#pragma once
// The keys with which the cut scenes step on or leave: the same as the slide shows'.
#include <vector>

#include "engine/input/KeyCode.h"

namespace tovrik::SceneKeys {

inline std::vector<engine::KeyCode> DefaultForwardKeys() {
    return {engine::KeyCode::Space, engine::KeyCode::Return, engine::KeyCode::KeypadEnter, engine::KeyCode::Mouse0};
}
inline std::vector<engine::KeyCode> DefaultForcedEndKeys() { return {engine::KeyCode::Escape}; }

}  // namespace tovrik::SceneKeys
