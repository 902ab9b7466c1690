#pragma once
// Raised on the event bus when a list's keyboard selection moves to another item.
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace tovrik {

struct KeyboardItemSelectionEvent {
    engine::Ref<engine::GameObject> Object;
};

}  // namespace tovrik
