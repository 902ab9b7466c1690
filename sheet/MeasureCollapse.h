#pragma once
// Marks runs of three or more equal rest measures as one multi-measure rest, in the score.
#include <vector>

#include "music/musicxml/Measure.h"

namespace tovrik {

class MeasureExtensions {
public:
    // Whether `other` may join a run that `first` starts; `endsRun` says that a measure that
    // may not join still closes the run (it carries the backward repeat).
    static bool IsCollapsibleMeasureChange(const MusicXml::MeasurePartWise& first,
                                           const MusicXml::MeasurePartWise& other, bool& endsRun);
    static bool NotesEqual(const MusicXml::Note& a, const MusicXml::Note& b);
    static bool LyricsEqual(const MusicXml::Lyric& a, const MusicXml::Lyric& b);
};

class SheetInstantiatorMeasureCollapseChecker {
public:
    static void CollapseEmptyMeasures(std::vector<MusicXml::MeasurePartWise>& measures);
    static void CollapseEmptyMeasuresFromTo(int first, int end, std::vector<MusicXml::MeasurePartWise>& measures);
};

}  // namespace tovrik
