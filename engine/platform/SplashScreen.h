#pragma once
// The engine shows no splash screen of its own; start-up code still waits on it.
#include <optional>

namespace engine {

class SplashScreen {
public:
    static bool isFinished();
    // Tests hold the splash screen up to exercise the start-up's time-out.
    static void SetFinishedOverride(std::optional<bool> finished);
};

}  // namespace engine
