#pragma once
// The parsed score of the selected song, read once per selection. The cross-scene state
// asks it with its selected song; the same song object gives the same shared score
// (which the sheet music edits in place), another object reads its score again.
#include <memory>

#include "music/musicxml/Score.h"
#include "music/songs/SongInfo.h"

namespace tovrik {

class SongScoreCache {
public:
    // Nothing without a selected song or when its score file is missing or empty.
    // Reader errors reach the caller and leave nothing cached.
    static std::shared_ptr<MusicXml::ScorePartWise> GetOrLoadScore(const SongInfoPtr& selected);
    static void Clear();

private:
    static inline SongInfoPtr songInfoOfScoreCache;
    static inline std::shared_ptr<MusicXml::ScorePartWise> scoreCache;
};

}  // namespace tovrik
