#pragma once
// The order in which the measures of a part are played. A stretch between a forward and a
// backward repeat plays twice (a backward repeat with no forward repeat since the start, or
// since the last finished repeat, goes back to the first measure); on the second pass the
// first measure that carries an ending jumps past the backward repeat, so the first volta is
// left out and the second plays; repeat signs met on the second pass are ignored. A
// multi-measure rest and the measures it covers, and any measure without elements, pass as
// whole-measure rests. The song conversion and the sheet's marker both walk a score with
// it, so the marker always stands in the measure whose notes are sounding.
#include <vector>

#include "music/musicxml/Score.h"

namespace tovrik {

struct MeasureVisit {
    int index = 0;           // into the part's measures
    // Reached by a jump (back to a repeat start, or past a volta): the divisions, time
    // signature and tempo in force are those of the measures before it in score order.
    bool afterJump = false;
    bool wholeRest = false;  // passes as one whole-measure rest: its notes are not played
};

class MeasureOrder {
public:
    struct RepeatData {
        bool IsRepeating = false;  // the second pass through a repeated stretch is under way
        int RepeatStartIndex = 0;
        int RepeatEndIndex = 0;
    };

    static std::vector<MeasureVisit> Walk(const std::vector<MusicXml::MeasurePartWise>& measures);

    static bool HasRepeatStart(const MusicXml::MeasureBase& measure);
    static bool HasRepeatEnd(const MusicXml::MeasureBase& measure);
    static bool HasEnding(const MusicXml::MeasureBase& measure);
    // The measure's own multi-measure rest count (0 without one).
    static int MultipleRest(const MusicXml::MeasureBase& measure);
};

}  // namespace tovrik
