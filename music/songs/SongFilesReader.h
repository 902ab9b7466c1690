#pragma once
// A song's MusicXML score by origin, parsed into the score model.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "music/musicxml/Score.h"
#include "music/songs/SongInfo.h"

namespace tovrik {

class SongFilesReader {
public:
    // Nothing when the score text is missing or empty. Reader errors pass through; a
    // time-wise score is refused with "MusicXml.Domain.ScoreTimeWise not supported".
    static std::shared_ptr<MusicXml::ScorePartWise> LoadScore(const SongInfo& song);
    static std::optional<std::string> LoadScoreXML(const SongInfo& song);
    static std::shared_ptr<MusicXml::ScorePartWise> ParseScoreXML(std::string_view xml);
};

}  // namespace tovrik
