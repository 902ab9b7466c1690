#pragma once
// What a won song changes: the stored best result and the level.
#include "music/profiles/SongScore.h"
#include "music/songs/SongInfo.h"

namespace tovrik {

class UserProfile;

class Progress {
public:
    // First wins at the current level that raise it.
    static constexpr int WinsPerLevel = 3;
    // Songs above this level never count; reaching the level after it completes the game.
    static constexpr int LastCountedLevel = 9;
    static constexpr int CompletedLevel = 10;

    // After a win: stores a better result, counts a first win of a main song at or above the
    // player's level, raises the level on the third; saves what changed.
    static void UpdateWith(const SongInfo& songInfo, const SongScore& score);
    // After a loss: nothing changes.
    static void FailedSong(const SongInfo& songInfo);
    // The end screen's level skip: raises the level as a third first win would and saves.
    static void SkipLevelAndSave();

    // Whether the new result replaces the stored best.
    static bool ShouldSaveScore(const SongScore& newScore, const SongScore& oldScore);
    // Raises the profile's level and sets the level-up or game-completed flag; saves nothing.
    static void RaiseLevel(UserProfile& profile);
};

}  // namespace tovrik
