// The measure model: rests that fill a gap by the beat, events split into measures by the
// time signatures, notes cut into tied notes at bar lines and beat units.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include "sheet/SheetEvents.h"

namespace tovrik {
namespace {

using Events = std::vector<std::shared_ptr<LastingEvent>>;

std::shared_ptr<TimeSignatureEvent> Signature(float time, int beats, int noteValue) {
    return std::make_shared<TimeSignatureEvent>(time, beats, noteValue);
}

std::shared_ptr<NoteEvent> Note(float time, float length, int semitone = 0) {
    return std::make_shared<NoteEvent>(time, BeatLength(length), semitone, 5);
}

// (start, length, is a note) of each event of a measure.
struct Seen {
    float time, length;
    bool note;
    bool operator==(const Seen& o) const {
        return std::fabs(time - o.time) < 1e-4f && std::fabs(length - o.length) < 1e-4f && note == o.note;
    }
};
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << (s.note ? "note" : "rest") << "@" << s.time << "+" << s.length;
}

std::vector<Seen> Contents(const Measure& m) {
    std::vector<Seen> out;
    for (const auto& e : m.LastingEvents) out.push_back({e->Time, e->Length.Value, e->HasType<NoteEvent>()});
    return out;
}

TEST(MeasureModel, RestsFillAGapByStrongBeatsBeatUnitsAndHalfBeats) {
    struct Case {
        int beats, noteValue;
        float from, to;
        std::vector<float> rests;
    } cases[] = {
        {4, 4, 0, 4, {4}},                     // a whole bar of 4/4: one rest
        {4, 4, 1, 4, {1, 2}},                  // a beat to reach the strong beat, then two beats
        {4, 4, 0.5f, 4, {0.5f, 1, 2}},         // half a beat first
        {4, 4, 0.25f, 4, {0.25f, 0.5f, 1, 2}}, // to the next half beat first
        {4, 4, 3.9f, 4, {0.1f}},               // less than half a beat: all that is left
        {4, 4, 3.96f, 4, {}},                  // too little to show
        {4, 4, 2, 9, {2}},                     // clipped at the bar line
        {3, 4, 0, 3, {3}},                     // 3/4: the whole bar is one strong interval
        {3, 4, 1, 3, {1, 1}},
        {6, 8, 0, 3, {3}},                     // 6/8 counts in dotted quarters
        {6, 8, 0.5f, 3, {0.5f, 0.5f, 1.5f}},
    };
    for (const Case& c : cases) {
        Measure m(0, Signature(0, c.beats, c.noteValue));
        m.FillWithRests(c.from, c.to);
        std::vector<Seen> expected;
        float t = c.from;
        for (float r : c.rests) {
            expected.push_back({t, r, false});
            t += r;
        }
        EXPECT_EQ(Contents(m), expected) << c.beats << "/" << c.noteValue << " from " << c.from << " to " << c.to;
    }
}

TEST(MeasureModel, EventsSplitIntoMeasuresWithRestsInTheGapsAndSignaturesAndTemposInForce) {
    auto tempo0 = std::make_shared<TempoEvent>(0, 100.0f), tempo5 = std::make_shared<TempoEvent>(5, 80.0f);
    // Two quarters, a gap, then in the next bar (3/4 from there) a quarter and a two-note chord.
    Events events{Note(0, 1), Note(1, 1), Note(5, 1), Note(6, 0.5f, 0), Note(6, 0.5f, 4)};
    const auto measures =
        Measure::GenerateMeasuresFrom(events, {Signature(0, 4, 4), Signature(4.05f, 3, 4)}, {tempo0, tempo5});
    ASSERT_EQ(measures.size(), 2u);
    EXPECT_EQ(Contents(*measures[0]), (std::vector<Seen>{{0, 1, true}, {1, 1, true}, {2, 2, false}}));
    EXPECT_FLOAT_EQ(measures[1]->Time, 4);
    EXPECT_FLOAT_EQ(measures[1]->EndTime, 7) << "the 3/4 a hair after the bar line counts";
    EXPECT_EQ(Contents(*measures[1]),
              (std::vector<Seen>{{4, 1, false}, {5, 1, true}, {6, 0.5f, true}, {6, 0.5f, true}, {6.5f, 0.5f, false}}));
    ASSERT_TRUE(measures[0]->Tempos.has_value());
    EXPECT_EQ(*measures[0]->Tempos, (std::vector<std::shared_ptr<TempoEvent>>{tempo0}));
    ASSERT_TRUE(measures[1]->Tempos.has_value());
    EXPECT_EQ(*measures[1]->Tempos, (std::vector<std::shared_ptr<TempoEvent>>{tempo5}));

    // Nothing at all: one bar of rest. A long last note: bars up to its end, the last one filled.
    const auto empty = Measure::GenerateMeasuresFrom({}, {Signature(0, 4, 4)}, {});
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(empty[0]->IsEmpty());
    EXPECT_FALSE(empty[0]->Tempos.has_value());
    const auto longNote = Measure::GenerateMeasuresFrom({Note(3, 6)}, {Signature(0, 4, 4)}, {});
    ASSERT_EQ(longNote.size(), 3u);
    EXPECT_EQ(Contents(*longNote[1]), std::vector<Seen>{}) << "the tie cutting fills it";
    EXPECT_EQ(Contents(*longNote[2]), (std::vector<Seen>{{9, 1, false}, {10, 2, false}}));

    EXPECT_THROW(Measure::GenerateMeasuresFrom(events, {}, {}), std::invalid_argument);
    EXPECT_THROW(Measure::GenerateMeasuresFrom(events, {Signature(0, 0, 4)}, {}), std::invalid_argument);
}

TEST(MeasureModel, NotesAreCutAtBarLinesAndInexactOnesAtTheirBeatUnitsEnd) {
    // Over two bar lines; then inexact lengths over a beat's end; exact ones stay whole.
    auto across = Note(3, 6, 7);
    auto quintuplet = Note(0, 1.25f, 2);   // no figure shows 1.25 exactly
    auto offBeat = Note(0.5f, 1);          // a plain quarter across the beat stays whole
    auto dottedQuarter = Note(2, 1.5f);
    Events events{quintuplet, dottedQuarter, across};
    auto measures = Measure::GenerateMeasuresFrom(events, {Signature(0, 4, 4)}, {});
    measures[0]->LastingEvents.insert(measures[0]->LastingEvents.begin() + 1, offBeat);  // a second voice
    Measure::CalculateTies(measures);

    ASSERT_EQ(measures.size(), 3u);
    const auto& first = measures[0]->LastingEvents;
    ASSERT_GE(first.size(), 2u);
    EXPECT_FLOAT_EQ(quintuplet->Length.Value, 1);
    ASSERT_NE(quintuplet->TiedNote, nullptr);
    EXPECT_EQ(first[1].get(), quintuplet->TiedNote) << "the remainder right after the cut note";
    EXPECT_FLOAT_EQ(quintuplet->TiedNote->Time, 1);
    EXPECT_FLOAT_EQ(quintuplet->TiedNote->Length.Value, 0.25f);
    EXPECT_EQ(quintuplet->TiedNote->Semitone, 2);
    EXPECT_EQ(quintuplet->TiedNote->TiedNote, nullptr);
    EXPECT_FLOAT_EQ(offBeat->Length.Value, 1);
    EXPECT_EQ(offBeat->TiedNote, nullptr);
    EXPECT_EQ(dottedQuarter->TiedNote, nullptr);

    // 3 to 9 in 4/4: one beat, a whole bar, one beat; linked in order, same pitch.
    EXPECT_FLOAT_EQ(across->Length.Value, 1);
    NoteEvent* second = across->TiedNote;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(measures[1]->LastingEvents.front().get(), second);
    EXPECT_FLOAT_EQ(second->Time, 4);
    EXPECT_FLOAT_EQ(second->Length.Value, 4);
    NoteEvent* third = second->TiedNote;
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(measures[2]->LastingEvents.front().get(), third);
    EXPECT_FLOAT_EQ(third->Time, 8);
    EXPECT_FLOAT_EQ(third->Length.Value, 1);
    EXPECT_EQ(third->Semitone, 7);
    EXPECT_EQ(third->Octave, 5);
    EXPECT_EQ(third->TiedNote, nullptr);
    EXPECT_EQ(Contents(*measures[2]), (std::vector<Seen>{{8, 1, true}, {9, 1, false}, {10, 2, false}}));
}

}  // namespace
}  // namespace tovrik
