#pragma once
// Hooks for a platform's leaderboard service; this build has none, so every call does nothing.

namespace tovrik {

enum class LeaderboardType : int {
    MainGame = 0,
    PostGame = 1,
};

class Leaderboards {
public:
    static void Initialize() {}
    static void Submit(LeaderboardType, float) {}
};

}  // namespace tovrik
