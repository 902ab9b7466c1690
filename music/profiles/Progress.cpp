#include "music/profiles/Progress.h"

#include "engine/core/Log.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"

namespace tovrik {

bool Progress::ShouldSaveScore(const SongScore& n, const SongScore& o) {
    float newRatio = n.Ratio();
    float oldRatio = o.Ratio();
    // Comparisons with NaN are false: such a ratio never replaces nor is replaced.
    return newRatio > oldRatio || (newRatio == oldRatio && n.MaxScore != o.MaxScore);
}

void Progress::RaiseLevel(UserProfile& p) {
    p.DidThisNoteTutorial = false;
    p.SongLevelProgress += 1;
    p.SongSublevelProgress = 0;
    if (p.SongLevelProgress < CompletedLevel) Overlord::NewLevelUnlocked = true;
    else Overlord::CompletedGame = true;
}

void Progress::UpdateWith(const SongInfo& songInfo, const SongScore& score) {
    auto p = UserProfile::Active();
    if (!p) {
        engine::Log::Error("A won song cannot be recorded: no profile is active");
        return;
    }
    std::optional<SongScore> stored = p->GetScore(songInfo);
    if (stored && !ShouldSaveScore(score, *stored)) return;
    if (!stored && songInfo.Group == SongGroup::Main && songInfo.level <= LastCountedLevel &&
        songInfo.level >= p->SongLevelProgress) {
        p->SongSublevelProgress += 1;
        if (p->SongSublevelProgress >= WinsPerLevel) RaiseLevel(*p);
        UserProfile::Save();  // a failure is logged there; the result is still stored
    }
    p->SetScore(songInfo, score);
    p->SaveScores();
}

void Progress::FailedSong(const SongInfo&) {}

void Progress::SkipLevelAndSave() {
    auto p = UserProfile::Active();
    if (!p) {
        engine::Log::Error("The level cannot be skipped: no profile is active");
        return;
    }
    RaiseLevel(*p);
    UserProfile::Save();
}

}  // namespace tovrik
