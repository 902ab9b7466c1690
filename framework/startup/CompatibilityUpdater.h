#pragma once
// An update step that runs once after the app's version changed, before the first real scene.
#include <cstdint>

#include "engine/routines/Routine.h"

namespace tovrik {

class CompatibilityUpdater {
public:
    virtual ~CompatibilityUpdater() = default;
    // Given the version of the last completed start (0 on the first run); the start-up runs the
    // routine to its end before the next step.
    virtual engine::Routine ExecuteUpdate(int32_t lastRunVersion) = 0;
};

}  // namespace tovrik
