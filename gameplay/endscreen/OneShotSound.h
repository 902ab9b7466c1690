#pragma once
// A sound played once at a world point on an object of its own that goes when the clip ends.
#include <string>

#include "engine/core/Math.h"

namespace tovrik::OneShotSound {

// False (and nothing plays) when the clip cannot be loaded.
bool PlayAtPoint(const std::string& clipPath, engine::Vector3 position, float volume = 1.0f);

}  // namespace tovrik::OneShotSound
