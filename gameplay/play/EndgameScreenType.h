#pragma once
// How a song ended, handed from the conductor to the end screen.
namespace tovrik {

enum class EndgameScreenType : int { Winner = 0, Loser = 1, Training = 2 };

inline const char* ToString(EndgameScreenType type) {
    switch (type) {
        case EndgameScreenType::Winner: return "Winner";
        case EndgameScreenType::Loser: return "Loser";
        case EndgameScreenType::Training: return "Training";
    }
    return "Unknown";
}

}  // namespace tovrik
