// The measure model's building, rest filling and tie cutting (see SheetEvents.h).
#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "sheet/SheetEvents.h"
#include "util/extensions/Unloop.h"

namespace tovrik {

namespace {

// Beat grids are checked with room for float rounding of summed lengths.
constexpr float kGridTolerance = 1e-4f;

// The tolerance is a fraction of a step, not a time, so it scales with the interval. An offset of
// 0 is on every grid.
bool OnGrid(float offset, float interval) {
    if (interval <= 0) return false;
    const float steps = offset / interval;
    return std::fabs(steps - std::round(steps)) < kGridTolerance;
}

bool Fits(float length, float remaining) { return length <= remaining + kGridTolerance; }

}  // namespace

// Fills a gap greedily, taking at each point the longest rest that starts on a matching grid line.
// With a strong interval of 2 and a unit of 1, the gap from 1 to 4 becomes a rest of 1, then one
// of 2.
void Measure::FillWithRests(float from, float to) {
    if (!TimeSignature) return;
    to = std::min(to, EndTime);
    const TimeSignatureEvent& signature = *TimeSignature;
    const float strong = signature.StrongBeatInterval();
    const float unit = signature.BeatUnitLength();
    const float value = signature.BeatNoteValue.Value;
    const float sub = signature.BeatsPerMeasure % 3 != 0 ? value / 2 : value;
    Unloop guard(MaxRestsPerFilling);
    float t = from;
    while (to - t > MinRestLength) {
        guard.Increment();
        const float offset = t - Time;
        const float remaining = to - t;
        float length = remaining;
        // From a strong beat, one rest covers as many whole strong intervals as fit: 4 left with
        // an interval of 2 gives a single rest of 4.
        if (OnGrid(offset, strong) && Fits(strong, remaining)) {
            length = std::floor((remaining + kGridTolerance) / strong) * strong;
        } else if (OnGrid(offset, unit) && Fits(unit, remaining)) {
            length = unit;
        } else if (OnGrid(offset, sub) && Fits(sub, remaining)) {
            length = sub;
        } else if (Fits(sub, remaining)) {
            // Off every grid, a short rest leads to the next line: at offset 0.75 with a sub of
            // 0.5 it is 0.25 long.
            length = sub - std::fmod(offset, sub);
        }
        length = std::min(length, remaining);
        AddEvent(std::make_shared<RestEvent>(t, BeatLength(length)));
        t += length;
    }
}

// Expects events sorted by start, with equal starts next to each other. A note longer than its
// measure is stored whole where it begins; CalculateTies cuts it afterwards.
std::vector<std::shared_ptr<Measure>> Measure::GenerateMeasuresFrom(
    const std::vector<std::shared_ptr<LastingEvent>>& events,
    const std::vector<std::shared_ptr<TimeSignatureEvent>>& timeSignatures,
    const std::vector<std::shared_ptr<TempoEvent>>& tempos) {
    if (timeSignatures.empty()) throw std::invalid_argument("A measure model needs a time signature");
    std::vector<std::shared_ptr<Measure>> measures;
    size_t nextTempo = 0;
    // Each tempo goes to the measure in which it falls, in list order.
    auto takeTempos = [&](Measure& m) {
        while (nextTempo < tempos.size() && tempos[nextTempo] && tempos[nextTempo]->Time < m.EndTime - FLT_EPSILON) {
            if (!m.Tempos) m.Tempos.emplace();
            m.Tempos->push_back(tempos[nextTempo++]);
        }
    };
    auto open = [&](float time, std::shared_ptr<TimeSignatureEvent> signature) {
        // A measure without length would never reach the next event.
        if (!signature || !(signature->Length() > 0)) throw std::invalid_argument("A time signature without length");
        measures.push_back(std::make_shared<Measure>(time, std::move(signature)));
        takeTempos(*measures.back());
        return measures.back().get();
    };
    // The signature in force at a measure that starts where the previous one ends.
    auto signatureAt = [&](float previousEnd) {
        std::shared_ptr<TimeSignatureEvent> chosen = timeSignatures.front();
        // The last match wins, so the signatures must be in time order. A change that falls inside
        // a measure takes effect at the next one.
        for (const auto& s : timeSignatures)
            if (s && s->Time <= previousEnd + EndTimeAllowance) chosen = s;
        return chosen;
    };

    Measure* current = open(0, timeSignatures.front());
    float groupEnd = 0;  // where the previous group's longest event ends
    float latestEnd = 0;
    for (size_t i = 0; i < events.size();) {
        const float start = events[i]->Time;
        // Rests since the previous group, and new measures until this group's start lies inside one.
        while (true) {
            // With measures of 4, a group ending at 3 and the next starting at 9, the turns of
            // this loop fill 3 to 4, 4 to 8 and 8 to 9. Filling comes before the check so that the
            // measure being left is complete.
            current->FillWithRests(std::max(groupEnd, current->Time), start);
            if (start < current->EndTime) break;
            current = open(current->EndTime, signatureAt(current->EndTime));
        }
        float end = start;
        for (; i < events.size() && events[i]->Time == start; ++i) {
            current->AddEvent(events[i]);
            end = std::max(end, events[i]->EndTime());
        }
        groupEnd = end;
        // A long note of an earlier group can outlast the last group, so the overall end is kept
        // apart from groupEnd and decides how many measures are still opened.
        latestEnd = std::max(latestEnd, end);
    }
    while (latestEnd > current->EndTime + FLT_EPSILON) current = open(current->EndTime, signatureAt(current->EndTime));
    // Completes the last measure; without events this fills the single opening measure with rests.
    current->FillWithRests(std::max(latestEnd, current->Time), current->EndTime);
    return measures;
}

// Measures must be in time order, because a remainder put into the next measure is cut again
// there. In measures of 4, a note at 3 with length 6 becomes lengths 1, 4 and 1.
void Measure::CalculateTies(const std::vector<std::shared_ptr<Measure>>& measures) {
    for (size_t m = 0; m < measures.size(); ++m) {
        Measure& measure = *measures[m];
        auto& events = measure.LastingEvents;
        for (size_t i = 0; i < events.size(); ++i) {
            auto* note = dynamic_cast<NoteEvent*>(events[i].get());
            if (!note) continue;
            // Past the bar line: the rest of it opens the next measure.
            if (note->EndTime() > measure.EndTime + FLT_EPSILON && m + 1 < measures.size()) {
                // The remainder takes over the old tie before the note is pointed at it, so an
                // existing chain stays whole. TiedNote is a plain pointer; the measure's event
                // list owns the remainder.
                auto remainder = std::make_shared<NoteEvent>(measure.EndTime, BeatLength(note->EndTime() - measure.EndTime),
                                                             note->Semitone, note->Octave, note->TiedNote);
                note->Length = BeatLength(measure.EndTime - note->Time);
                note->TiedNote = remainder.get();
                auto& next = measures[m + 1]->LastingEvents;
                next.insert(next.begin(), std::move(remainder));
            }
            // A length no single figure shows, over a beat unit's end: cut there.
            const float unit = measure.TimeSignature ? measure.TimeSignature->BeatUnitLength() : 0;
            if (unit <= 0 || std::fabs(note->Length.DiffToValueOfType()) <= FLT_EPSILON) continue;
            // The next unit line after the note's start. The tolerance makes a start just short of
            // a line count as on it, which avoids cutting off a sliver. With a unit of 1, a note
            // at 0.5 with length 1.25 is cut at 1 into 0.5 and 0.75.
            const float boundary =
                measure.Time + (std::floor((note->Time - measure.Time) / unit + kGridTolerance) + 1) * unit;
            if (note->EndTime() <= boundary + kGridTolerance) continue;
            auto remainder = std::make_shared<NoteEvent>(boundary, BeatLength(note->EndTime() - boundary), note->Semitone,
                                                         note->Octave, note->TiedNote);
            note->Length = BeatLength(boundary - note->Time);
            note->TiedNote = remainder.get();
            // Placed right after the note, the remainder is the next one visited and can be cut
            // again.
            events.insert(events.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(remainder));
        }
    }
}

}  // namespace tovrik
