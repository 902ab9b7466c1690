/*
 * Checks how a length in quarter beats becomes a note figure and how measures and time signatures
 * use such lengths. The BeatLength constructor picks from a plain and a dotted table, so the first
 * tests pin that choice, then the two searches by themselves, then the way back from tuplet
 * figures to plain ones. The later tests cover conversions that throw, the text forms, the beat
 * intervals of a time signature and the bounds of a measure.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "sheet/BeatLength.h"
#include "sheet/SheetEvents.h"

namespace tovrik {
namespace {

using T = BeatLengthType;
using X = BeatLengthTypeExtensions;

struct LengthCase {
    float length;
    T type;
    bool dotted;
};

TEST(BeatLengthTest, LengthPicksNearestPlainOrDottedType) {
    // The nearer of the two tables wins. Length 3 is 1 away from both the plain half (2) and the
    // plain whole (4) but equals the dotted half, so it becomes Half with a dot. Length 1 fits the
    // plain quarter and the dotted triplet quarter (2/3 * 1.5) equally, and the dotted one is
    // expected. Zero, negative and huge lengths end at the outermost figures.
    const LengthCase cases[] = {
        {2.0f, T::Half, false},
        {4.0f, T::Whole, false},
        {3.0f, T::Half, true},
        {6.0f, T::Whole, true},
        {0.75f, T::Eighth, true},
        {1.5f, T::Quarter, true},
        {1.0f / 3.0f, T::TripletEighth, false},  // duration 1 at 3 divisions
        {2.0f / 3.0f, T::TripletQuarter, false},
        {0.2f, T::QuintupletSixteenth, false},
        {1.0f, T::TripletQuarter, true},  // the dotted table also holds 1, 0.5 and 0.25
        {0.5f, T::TripletEighth, true},
        {0.25f, T::TripletSixteenth, true},
        {1.25f, T::QuintupletQuarter, true},
        {0.0f, T::TwoHundredFiftySixth, false},
        {-3.0f, T::TwoHundredFiftySixth, false},
        {100.0f, T::Maxima, true},
    };
    for (const auto& c : cases) {
        BeatLength b(c.length);
        EXPECT_EQ(b.Type, c.type) << c.length;
        EXPECT_EQ(b.IsDotted, c.dotted) << c.length;
        // Value keeps the length as given even when the figure is only near it: 1.25 stays 1.25
        // although its figure lasts 1.2.
        EXPECT_FLOAT_EQ(b.Value, c.length);
    }
}

TEST(BeatLengthTest, NearestSearchTakesLongerEntryAtHalfway) {
    EXPECT_EQ(X::TypeFromFloatValue(1.5f), T::Half);
    EXPECT_EQ(X::TypeFromFloatValue(3.0f), T::Whole);
    EXPECT_EQ(X::TypeFromFloatValue(0.001f), T::TwoHundredFiftySixth);
    EXPECT_EQ(X::TypeFromFloatValue(1000.0f), T::Maxima);
    EXPECT_EQ(X::TypeFromDottedFloatValue(1.2f), T::QuintupletQuarter);
    // An enum value doubles as the index into both tables, and the tables must rise strictly:
    // reordering either breaks the round trip.
    for (int k = 0; k < X::NLengths; ++k) {
        EXPECT_EQ(X::TypeFromFloatValue(X::lengths[k]), static_cast<T>(k));
        EXPECT_EQ(X::TypeFromDottedFloatValue(X::dottedLengths[k]), static_cast<T>(k));
        if (k > 0) {
            EXPECT_LT(X::lengths[k - 1], X::lengths[k]);
            EXPECT_LT(X::dottedLengths[k - 1], X::dottedLengths[k]);
        }
    }
}

TEST(BeatLengthTest, TupletTypesReduceToTheirPlainLook) {
    // A length of 1 is stored as a dotted triplet quarter, so drawing it as a quarter depends on
    // this reduction.
    EXPECT_EQ(X::ClosestNonTupletType(BeatLength(1.0f).Type), T::Quarter);
    EXPECT_EQ(X::ClosestNonTupletType(BeatLength(0.5f).Type), T::Eighth);
    EXPECT_EQ(X::ClosestNonTupletType(BeatLength(0.25f).Type), T::Sixteenth);
    EXPECT_EQ(X::ClosestNonTupletType(T::SeptupletSixteenth), T::Sixteenth);
    EXPECT_EQ(X::ClosestNonTupletType(T::Half), T::Half);
    EXPECT_EQ(X::TupletNumber(T::QuintupletEighth), 5);
    EXPECT_EQ(X::TupletNumber(T::SeptupletQuarter), 7);
    EXPECT_EQ(X::TupletNumber(T::Eighth), 0);
    int tuplets = 0;
    for (int k = 0; k <= 21; ++k) tuplets += X::IsTuplet(static_cast<T>(k)) ? 1 : 0;
    EXPECT_EQ(tuplets, 9);
}

TEST(BeatLengthTest, ConversionsWithoutAnswerThrow) {
    EXPECT_THROW(X::ToFloatValue(T::None), std::invalid_argument);
    EXPECT_THROW(X::ToDottedFloatValue(T::None), std::invalid_argument);
    EXPECT_THROW(X::ToPowerOfTwo(T::TripletEighth), std::invalid_argument);
    // DoubleWhole is no tuplet, but it is longer than a whole note and so has no whole number as
    // note value.
    EXPECT_THROW(X::ToPowerOfTwo(T::DoubleWhole), std::invalid_argument);
    EXPECT_THROW(X::TypeFromPowerOfTwo(3), std::invalid_argument);
    EXPECT_EQ(X::ToPowerOfTwo(T::TwoHundredFiftySixth), 256);
    EXPECT_EQ(X::TypeFromPowerOfTwo(8), T::Eighth);
    EXPECT_EQ(X::GetName(T::TwoHundredFiftySixth), "TwoHundredFiftySixth");
    EXPECT_EQ(X::GetName(T::None), "None");
    EXPECT_FALSE(X::GetName(static_cast<T>(22)).has_value());
}

TEST(BeatLengthTest, DiffAndTextForm) {
    // 0.75 is exactly a dotted eighth, while 1.25 is 0.05 more than its dotted quintuplet quarter
    // of 1.2.
    EXPECT_FLOAT_EQ(BeatLength(0.75f).DiffToValueOfType(), 0.0f);
    EXPECT_NEAR(BeatLength(1.25f).DiffToValueOfType(), 0.05f, 1e-6f);
    EXPECT_EQ(BeatLength(T::Quarter).ToString(), "Quarter (duration: 1)");
    EXPECT_EQ(BeatLength(0.75f).ToString(), "Eighth (duration: 0.75)");
}

TEST(SheetEventsTest, TimeSignatureIntervals) {
    struct Case {
        int beats;
        float strong, unit, sub;
        const char* text;
    } cases[] = {{6, 3, 3, 1, "6/4"}, {4, 2, 1, 0.5f, "4/4"}, {3, 3, 1, 1, "3/4"}, {1, 1, 1, 0.5f, "1/4"}};
    for (const auto& c : cases) {
        TimeSignatureEvent ts(0, c.beats, 4);
        EXPECT_FLOAT_EQ(ts.StrongBeatInterval(), c.strong) << c.beats;
        EXPECT_FLOAT_EQ(ts.BeatUnitLength(), c.unit) << c.beats;
        EXPECT_FLOAT_EQ(ts.BeatSubUnitLength(), c.sub) << c.beats;
        EXPECT_EQ(ts.ToString(), c.text);
        EXPECT_FLOAT_EQ(ts.Length(), static_cast<float>(c.beats));
    }
    // Six eighths are grouped in threes: 3 * 0.5 = 1.5. Equality ignores the start time, and 3/4
    // differs although it lasts as long.
    TimeSignatureEvent sixEight(0, 6, 8);
    EXPECT_FLOAT_EQ(sixEight.BeatUnitLength(), 1.5f);  // dotted quarters
    EXPECT_TRUE(sixEight.Equals(TimeSignatureEvent(4, 6, 8)));
    EXPECT_FALSE(sixEight.Equals(TimeSignatureEvent(0, 3, 4)));
}

TEST(SheetEventsTest, HasTypeIsExactAndMeasureRejectsOutsideEvents) {
    NoteEvent note(0, BeatLength(1.0f), 0, 4);
    RestEvent rest(0, BeatLength(1.0f));
    EXPECT_TRUE(note.HasType<NoteEvent>());
    EXPECT_FALSE(note.HasType<LastingEvent>());
    EXPECT_FALSE(rest.HasType<NoteEvent>());
    EXPECT_FLOAT_EQ(note.EndTime(), 1.0f);

    Measure m(4, std::make_shared<TimeSignatureEvent>(0, 4, 4));
    EXPECT_FLOAT_EQ(m.EndTime, 8.0f);
    // The end is exclusive, so an event at 8 belongs to the next measure; one at 3.5 is refused
    // although it reaches into this one.
    EXPECT_THROW(m.AddEvent(std::make_shared<RestEvent>(8.0f, BeatLength(1.0f))), std::invalid_argument);
    EXPECT_THROW(m.AddEvent(std::make_shared<RestEvent>(3.5f, BeatLength(1.0f))), std::invalid_argument);
    m.AddEvent(std::make_shared<RestEvent>(4.0f, BeatLength(4.0f)));
    // A measure that holds just a rest still counts as empty.
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(m.ToString(), "Time: [4, 8[    Currently: [4, 8[    1 event(s)");
}

}  // namespace
}  // namespace tovrik
