/*
 * Fetches the selected song's score through the shared cache, and for tests returns the static
 * hand-over state to its start values, emptying that cache as well so no score outlives the reset.
 */
#include "music/profiles/Overlord.h"

#include "music/songs/SongScoreCache.h"

namespace tovrik {

std::shared_ptr<MusicXml::ScorePartWise> Overlord::GetOrLoadScore() { return SongScoreCache::GetOrLoadScore(SongInfo); }

void Overlord::ResetForTests() {
    SongInfo.reset();
    SongInfos.reset();
    PackInfo.reset();
    NotesToLearn.reset();
    CameFromOpening = false;
    CameFromMainMenu = false;
    LastMusicListWasDlc = false;
    NewLevelUnlocked = false;
    CompletedGame = false;
    AutoPlayType = ::tovrik::AutoPlayType::Disabled;
    ShowZNRScene = true;
    DevMode = false;
    SongScoreCache::Clear();
}

}  // namespace tovrik
