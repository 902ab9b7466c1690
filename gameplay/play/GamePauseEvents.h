#pragma once
// Event-bus messages: play stopped (pause menu opened, end screen shown) or goes on (resume
// countdown over, song restarted).
namespace tovrik {

struct GamePauseEvent {};
struct GameUnPauseEvent {};

}  // namespace tovrik
