/*
 * Holds one score with the song object it was loaded for; the two are set and cleared together.
 */
#include "music/songs/SongScoreCache.h"

#include "music/songs/SongFilesReader.h"

namespace tovrik {

std::shared_ptr<MusicXml::ScorePartWise> SongScoreCache::GetOrLoadScore(const SongInfoPtr& selected) {
    if (!selected) return nullptr;
    if (selected != songInfoOfScoreCache) {  // by identity, not by path
        try {
            // A null score is remembered too, so the same song is not read again before Clear.
            scoreCache = SongFilesReader::LoadScore(*selected);
            songInfoOfScoreCache = selected;
        } catch (...) {
            Clear();
            throw;
        }
    }
    return scoreCache;
}

void SongScoreCache::Clear() {
    songInfoOfScoreCache.reset();
    scoreCache.reset();
}

}  // namespace tovrik
