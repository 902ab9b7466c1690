#pragma once

namespace tovrik {

// How the player plays: into the microphone with a recorder, or with the on-screen note buttons.
enum class GameInputType : int {
    Recorder = 0,
    Buttons = 1,
};

}  // namespace tovrik
