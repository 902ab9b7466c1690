#pragma once
// Reads the text of a MusicXML score (part-wise or time-wise) into the score model,
// checking the elements the game cannot do without; a missing one is reported with a
// localized MusicXMLParserException naming part, measure and note. Document type
// declarations are skipped: no DTD is read and no external entity is expanded.
// Main thread only (the position of the read is shared state).
#include <memory>
#include <string>
#include <string_view>

#include "music/musicxml/MusicXmlParserException.h"
#include "music/musicxml/Score.h"

namespace tovrik::MusicXml {

class MusicXmlParser {
public:
    // A ScorePartWise for a root named "score-partwise", else a ScoreTimeWise.
    // Throws MusicXMLParserException, MusicXmlFormatException, MusicXmlDocumentException.
    static std::shared_ptr<ScoreBase> GetScore(std::string_view xmlContents);

    // Where the last read stood (left at the failing place after an error).
    static int measureIndex() { return measureIndex_; }
    static const std::string& partId() { return partId_; }
    static int noteIndex() { return noteIndex_; }

private:
    friend class MusicXmlReadSteps;
    static inline int measureIndex_ = 0;
    static inline std::string partId_;
    static inline int noteIndex_ = 0;
};

}  // namespace tovrik::MusicXml
