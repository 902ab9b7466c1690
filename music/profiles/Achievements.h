#pragma once
// Hooks for a platform's achievement service; this build has none, so every call does nothing.

namespace tovrik {

enum class AchievementType : int {
    WinSong,
    LoseSong,
    AlmostPerfectAccuracy,
    PerfectAccuracy,
    AlmostPerfectScore,
    PerfectScore,
    SongPassage1,
    SongPassage2,
    SongPassage3,
    CompleteLevel1,
    CompleteLevel2,
    CompleteLevel3,
    CompleteLevel4,
    CompleteLevel5,
    CompleteLevel6,
    CompleteLevel7,
    CompleteLevel8,
    CompleteLevel9,
    CompleteLevel10,
    CompleteGame,
    GoldInLevel1,
    GoldInLevel2,
    GoldInLevel3,
    GoldInLevel4,
    GoldInLevel5,
    GoldInLevel6,
    GoldInLevel7,
    GoldInLevel8,
    GoldInLevel9,
    GoldInLevel10,
    GoldInGame,
    MasterGame,
    MasterBonus,
};

class Achievements {
public:
    static void Initialize() {}
    static void Unlock(AchievementType) {}
};

}  // namespace tovrik
