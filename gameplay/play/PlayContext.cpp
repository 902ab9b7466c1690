/*
 * Keeps the play options, selected song and best result in static fields shared by the whole
 * program.
 */
#include "gameplay/play/PlayContext.h"

#include "music/songs/SongFilesReader.h"

namespace tovrik {

PlayOptions PlayContext::Options() { return options; }

SongInfoPtr PlayContext::SelectedSong() { return selected; }

std::shared_ptr<MusicXml::ScorePartWise> PlayContext::SelectedScore() {
    // Loaded on first request and kept; changing the selected song does not clear it.
    if (!selectedScore && selected) selectedScore = SongFilesReader::LoadScore(*selected);
    return selectedScore;
}

bool PlayContext::HasStoredScore(const SongInfo&) { return storedResult.has_value(); }

void PlayContext::StoreWin(const SongInfo&, const PlayResult& result) {
    // A tie or a lower score leaves the stored result as it was.
    if (!storedResult || result.Score > storedResult->Score) storedResult = result;
}

engine::Event<RecorderType>* PlayContext::RecorderTypeChanged() { return &recorderTypeChanged; }

void PlayContext::Reset() {
    options = {};
    selected.reset();
    selectedScore.reset();
    storedResult.reset();
    recorderTypeChanged.Clear();
}

}  // namespace tovrik
