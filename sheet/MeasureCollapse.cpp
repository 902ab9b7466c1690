/*
 * Shortens long stretches of silence by comparing each measure with the one that starts the
 * current run. A measure joins while its rests match and its attributes, tempo and barlines do not
 * conflict; the first refusal closes the run. Runs of three or more get their length written into
 * the first measure's style, and their elements are emptied. The measures themselves stay in the
 * list, so indices and barlines remain valid.
 */
#include "sheet/MeasureCollapse.h"

#include <variant>

namespace tovrik {

namespace {
using namespace MusicXml;

bool ElementsEqual(const MeasureElement& a, const MeasureElement& b) {
    const auto* na = std::get_if<Note>(&a);
    const auto* nb = std::get_if<Note>(&b);
    if (!na || !nb) return false;  // only notes can compare equal
    return MeasureExtensions::NotesEqual(*na, *nb);
}

// A value missing on either side is no conflict, because a score states clef, key and time only
// where they change. Divisions are compared whenever both measures have attributes.
bool AttributesCompatible(const std::optional<MeasureAttributes>& a, const std::optional<MeasureAttributes>& b) {
    if (!a || !b) return true;
    if (a->Divisions != b->Divisions) return false;
    if (a->Clef && b->Clef && (a->Clef->Line != b->Clef->Line || a->Clef->Sign != b->Clef->Sign)) return false;
    if (a->Key && b->Key && (a->Key->Fifths != b->Key->Fifths || a->Key->Mode != b->Key->Mode)) return false;
    if (a->Time && b->Time &&
        (a->Time->BeatType != b->Time->BeatType || a->Time->Beats != b->Time->Beats ||
         a->Time->Symbol != b->Time->Symbol))
        return false;
    return true;
}

// Only metronome marks can conflict; other kinds of direction do not stop a run.
bool DirectionsCompatible(const std::optional<MeasureDirection>& a, const std::optional<MeasureDirection>& b) {
    if (!a || !b) return true;
    if (!a->DirectionType || !b->DirectionType) return true;
    const auto& ma = a->DirectionType->Metronome;
    const auto& mb = b->DirectionType->Metronome;
    if (!ma || !mb) return true;
    return ma->PerMinute == mb->PerMinute && ma->BeatUnit == mb->BeatUnit;
}
}  // namespace

bool MeasureExtensions::LyricsEqual(const Lyric& a, const Lyric& b) {
    return a.Syllabic == b.Syllabic && a.Text == b.Text;
}

// True only for two rests, so a sounding note keeps its measure out of every run. Dots are
// compared by presence, not by number; ties, and tied or tuplet notations, refuse even when both
// sides have them.
bool MeasureExtensions::NotesEqual(const Note& a, const Note& b) {
    if (!a.IsRest || !b.IsRest) return false;
    if (a.Type != b.Type || a.Voice != b.Voice || a.Duration != b.Duration) return false;
    if (a.Pitch.has_value() != b.Pitch.has_value()) return false;
    if (a.Pitch && (a.Pitch->Octave != b.Pitch->Octave || a.Pitch->Step != b.Pitch->Step ||
                    a.Pitch->Alter != b.Pitch->Alter))
        return false;
    if (a.Staff != b.Staff || a.IsChordTone != b.IsChordTone) return false;
    if ((a.NDots > 0) != (b.NDots > 0)) return false;
    if (a.Beams.has_value() != b.Beams.has_value()) return false;
    if (a.Beams) {
        if (a.Beams->size() != b.Beams->size()) return false;
        for (size_t k = 0; k < a.Beams->size(); ++k)
            if ((*a.Beams)[k].Number != (*b.Beams)[k].Number || (*a.Beams)[k].Type != (*b.Beams)[k].Type) return false;
    }
    if (a.Ties || b.Ties) return false;  // tied rests never join a run
    if (a.TimeModification.has_value() != b.TimeModification.has_value()) return false;
    if (a.TimeModification &&
        (a.TimeModification->NormalNotes != b.TimeModification->NormalNotes ||
         a.TimeModification->NormalType != b.TimeModification->NormalType ||
         a.TimeModification->ActualNotes != b.TimeModification->ActualNotes))
        return false;
    if (a.Stem != b.Stem || a.Accidental != b.Accidental) return false;
    if (a.Notations.has_value() != b.Notations.has_value()) return false;
    if (a.Notations && (a.Notations->Tied || a.Notations->Tuplet || b.Notations->Tied || b.Notations->Tuplet))
        return false;
    return true;
}

// The barlines come last, so endsRun can become true only for a measure whose content already
// matches the run. The caller may then include that measure although the result is false.
bool MeasureExtensions::IsCollapsibleMeasureChange(const MeasurePartWise& f, const MeasurePartWise& o, bool& endsRun) {
    endsRun = false;
    if (f.MeasureElements.size() != o.MeasureElements.size()) return false;
    for (size_t k = 0; k < f.MeasureElements.size(); ++k)
        if (!ElementsEqual(f.MeasureElements[k], o.MeasureElements[k])) return false;
    if (!AttributesCompatible(f.Attributes, o.Attributes)) return false;
    if (!DirectionsCompatible(f.Direction, o.Direction)) return false;
    if (!o.Barlines) return true;
    const BarlineEnding* last = nullptr;
    if (f.Barlines)
        for (const auto& b : *f.Barlines)
            if (b.Ending) last = &*b.Ending;
    for (const auto& b : *o.Barlines) {
        if (b.Ending) {
            // A measure that starts an ending cannot join a run begun outside one. Inside an
            // ending, the number must stay the same.
            if (!last && b.Ending->Type && *b.Ending->Type == "start") return false;
            if (last && b.Ending->Number != last->Number) return false;
        }
        // A repeat in either direction refuses the measure, but a forward one leaves endsRun
        // false, so the run stops before it and a new one can start there.
        if (b.Repeat && b.Repeat->Direction) {
            if (*b.Repeat->Direction == "backward") endsRun = true;
            return false;
        }
    }
    return true;
}

// One multiple rest already present leaves the whole list untouched, so a second call after a
// successful one changes nothing.
void SheetInstantiatorMeasureCollapseChecker::CollapseEmptyMeasures(std::vector<MeasurePartWise>& measures) {
    for (const auto& m : measures)
        if (m.Attributes && m.Attributes->Style && m.Attributes->Style->MultipleRest > 0) return;
    const int n = static_cast<int>(measures.size());
    int s = 0;
    while (s < n) {
        int j = s + 1;
        int end = n;  // exclusive
        int next = n;
        // With a note in measure 0, rests in 1 to 4 and a note in 5, the run from 1 stops at j = 5
        // and end - s is 4. If measure 3 has the backward repeat, end becomes 4 and the run is 1
        // to 3.
        for (; j < n; ++j) {
            bool endsRun = false;
            if (MeasureExtensions::IsCollapsibleMeasureChange(measures[static_cast<size_t>(s)],
                                                              measures[static_cast<size_t>(j)], endsRun))
                continue;
            end = endsRun ? j + 1 : j;
            next = end;
            break;
        }
        if (end - s >= 3) CollapseEmptyMeasuresFromTo(s, end, measures);
        s = next > s ? next : s + 1;
    }
}

// The end is exclusive. Missing attributes and style are created first, as the count needs a
// place. The first measure loses its elements too, so the count alone stands for the silence.
void SheetInstantiatorMeasureCollapseChecker::CollapseEmptyMeasuresFromTo(int first, int end,
                                                                          std::vector<MeasurePartWise>& measures) {
    auto& m = measures[static_cast<size_t>(first)];
    if (!m.Attributes) m.Attributes = MeasureAttributes{};
    if (!m.Attributes->Style) m.Attributes->Style = MeasureStyle{};
    m.Attributes->Style->MultipleRest = end - first;
    for (int k = first; k < end && k < static_cast<int>(measures.size()); ++k)
        measures[static_cast<size_t>(k)].MeasureElements = {};
}

}  // namespace tovrik
