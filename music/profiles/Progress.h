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
    // player's level, raises the level on the third; saves what changed. False when something
    // that had to be stored could not be (the player is told).
    //
    // A counted win changes two files, the profile and the scores. A note of the win is written
    // first and removed once both are stored, so that a kill between the two is completed the
    // next time the profile loads (RecoverInterruptedWin): the win is never counted twice, nor
    // its score lost.
    static bool UpdateWith(const SongInfo& songInfo, const SongScore& score);
    static constexpr const char* PendingWinFileName = "pending_win";
    // Completes a counted win that a kill interrupted; the profile loading calls it.
    static void RecoverInterruptedWin(UserProfile& profile);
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
