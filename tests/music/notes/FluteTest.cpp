/*
 * Compares the recorder lookups with a hand-entered chart of 27 notes, where a row's position is
 * the flute index and index 0 is note 72. One test walks the whole chart through fingerings, lanes
 * and names in both directions. The others cover what the chart cannot show: shared rows, colours,
 * range limits, flat spellings and localized names. Changing a fingering or lane means changing
 * the chart and also the sets of indices at which the two recorder types differ.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>

#include "music/notes/Flute.h"
#include "music/notes/Notes.h"
#include "tests/support/ErrorText.h"

namespace tovrik {
namespace {

using test::ErrorText;

// The recorder chart as the teachers wrote it down: holes from the lowest pair up to the thumb.
struct ChartRow {
    // Must be 72 plus the row's position, which the chart test checks for each row.
    int midi;
    // The lowest octave carries no digit, so 72 is "C" while 84 is "C6" and 96 is "C7".
    const char* name;  // resource name, sharps with '#'
    // One digit per hole, in the order in which Holes() prints a row; the values 0, 1 and 2 occur.
    const char* german;
    const char* baroque;
    // Throughout the chart the lane is 6 minus the number of zeros before the first other digit.
    // For F, German 00011111 has three leading zeros and gives lane 3, while Baroque 11011111 has
    // none and gives lane 6.
    int laneGerman;
    int laneBaroque;
};

constexpr ChartRow kChart[] = {
    {72, "C", "11111111", "11111111", 6, 6},    {73, "C#", "21111111", "21111111", 6, 6},
    {74, "D", "01111111", "01111111", 5, 5},    {75, "D#", "02111111", "02111111", 5, 5},
    {76, "E", "00111111", "00111111", 4, 4},    {77, "F", "00011111", "11011111", 3, 6},
    {78, "F#", "11101111", "01101111", 6, 5},   {79, "G", "00001111", "00001111", 2, 2},
    {80, "G#", "00110111", "02110111", 4, 5},   {81, "A", "00000111", "00000111", 1, 1},
    {82, "A#", "00011011", "00011011", 3, 3},   {83, "B", "00000011", "00000011", 0, 0},
    {84, "C6", "00000101", "00000101", 1, 1},   {85, "C#6", "00000110", "00000110", 1, 1},
    {86, "D6", "00000100", "00000100", 1, 1},   {87, "D#6", "01111100", "01111100", 5, 5},
    {88, "E6", "00111112", "00111112", 4, 4},   {89, "F6", "00011112", "01011112", 3, 5},
    {90, "F#6", "10101112", "00101112", 6, 4},  {91, "G6", "00001112", "00001112", 2, 2},
    {92, "G#6", "11101112", "00010112", 6, 3},  {93, "A6", "00000112", "00000112", 1, 1},
    {94, "A#6", "01100112", "01110112", 5, 5},  {95, "B6", "00110112", "00110112", 4, 4},
    {96, "C7", "00110012", "00110012", 4, 4},   {97, "C#7", "11011012", "11011212", 6, 6},
    {98, "D7", "01011012", "21011012", 5, 6},
};

// Joins the positions into a digit string so that a failure prints in the same form as the chart.
// It relies on values from 0 to 9, each of which becomes a single character.
std::string Holes(const FingerPositions& row) {
    std::string s;
    for (int h : row) s += static_cast<char>('0' + h);
    return s;
}

TEST(Flute, EveryRowMatchesTheChart) {
    ASSERT_EQ(Flute::NUniqueNotes, 27);
    // Assertions rather than expectations, because the loop below runs to a fixed 27 and would
    // read past a shorter chart.
    ASSERT_EQ(std::size(kChart), 27u);
    for (int i = 0; i < 27; ++i) {
        const ChartRow& row = kChart[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.midi - 72, i);
        EXPECT_EQ(Holes(Flute::GetFingerPositions(RecorderType::German, i)), row.german);
        EXPECT_EQ(Holes(Flute::GetFingerPositions(RecorderType::Baroque, i)), row.baroque);
        EXPECT_EQ(Flute::FluteIndexToLaneGerman(i), row.laneGerman);
        EXPECT_EQ(Flute::FluteIndexToLaneBaroque(i), row.laneBaroque);
        EXPECT_EQ(Flute::FluteIndexToName(i, true, '#'), row.name);
        EXPECT_EQ(Flute::NameToFluteIndex(row.name), i);
        std::string withOctave = row.name;
        // Notes::IndexToName writes the octave in all cases, so names without a 6 or 7 get the 5
        // they leave out: "C#" becomes "C#5" for note 73.
        if (withOctave.find_first_of("67") == std::string::npos) withOctave += "5";
        EXPECT_EQ(Notes::IndexToName(row.midi), withOctave);
        EXPECT_EQ(Flute::IsAccidental(i), std::string(row.name).find('#') != std::string::npos);
    }
}

TEST(Flute, GermanAndBaroqueDifferOnlyInTheirOwnRows) {
    std::set<int> fingerings, lanes;
    for (int i = 0; i < 27; ++i) {
        if (Flute::GetFingerPositions(RecorderType::German, i) != Flute::GetFingerPositions(RecorderType::Baroque, i))
            fingerings.insert(i);
        if (Flute::FluteIndexToLaneGerman(i) != Flute::FluteIndexToLaneBaroque(i)) lanes.insert(i);
    }
    EXPECT_EQ(fingerings, (std::set<int>{5, 6, 8, 17, 18, 20, 22, 25, 26}));
    // Indices 22 and 25 differ in fingering but not in lane. For 22 the rows 01100112 and 01110112
    // both have one leading zero and share lane 5; for 25 both start with 1 and share lane 6.
    EXPECT_EQ(lanes, (std::set<int>{5, 6, 8, 17, 18, 20, 26}));
}

TEST(Flute, FingerRowsAreShared) {
    // Compares addresses, not contents: a lookup has to return a reference to one stored row, not
    // a fresh copy.
    EXPECT_EQ(&Flute::GetFingerPositions(RecorderType::German, 3), &Flute::GetFingerPositions(RecorderType::German, 3));
    // A recorder type outside the enumeration falls back to the Baroque rows, whereas a bad index
    // throws.
    EXPECT_EQ(&Flute::GetFingerPositions(static_cast<RecorderType>(7), 5),
              &Flute::GetFingerPositions(RecorderType::Baroque, 5));
    EXPECT_THROW(Flute::GetFingerPositions(RecorderType::German, 27), std::out_of_range);
    EXPECT_THROW(Flute::GetFingerPositions(RecorderType::Baroque, -1), std::out_of_range);
}

// A sharp shares the colour of the natural below it, so semitones 0 and 1 form a pair, while 4 and
// 11 stand alone because no sharp follows them.
TEST(Flute, ColoursByPitchClass) {
    struct ColorRow {
        int semitone;
        unsigned rgb;
        unsigned bright;
    };
    const ColorRow rows[] = {
        {0, 0xA91F29, 0xE02A37}, {1, 0xA91F29, 0xE02A37}, {2, 0x448247, 0x5FBE60},  {3, 0x448247, 0x5FBE60},
        {4, 0xDBC510, 0xFAF015}, {5, 0x237F9B, 0x30ABD5}, {6, 0x237F9B, 0x30ABD5},  {7, 0xB45E29, 0xE78137},
        {8, 0xB45E29, 0xE78137}, {9, 0xBCBCBC, 0xECECEC}, {10, 0xBCBCBC, 0xECECEC}, {11, 0x853980, 0xC24EAB},
    };
    // Each cast keeps the low eight bits after the shift, so 0xA91F29 splits into A9, 1F and 29,
    // with full opacity added.
    auto rgba = [](unsigned rgb) {
        return engine::Color32(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                               static_cast<uint8_t>(rgb), 255);
    };
    for (const ColorRow& row : rows) {
        // Semitone 3 is tried at 3, 15, 27 and 39. The last two lie beyond the 27 notes, yet
        // colours accept them; only negative indices are refused below.
        for (int fluteIndex = row.semitone; fluteIndex < 40; fluteIndex += 12) {  // wraps past the table
            EXPECT_EQ(Flute::FluteIndexToColor(fluteIndex), rgba(row.rgb)) << fluteIndex;
            EXPECT_EQ(Flute::FluteIndexToBrightColor(fluteIndex), rgba(row.bright)) << fluteIndex;
        }
    }
    EXPECT_EQ(ErrorText([] { Flute::FluteIndexToColor(-1); }), "FluteIndexToColor called with -1");
    EXPECT_EQ(ErrorText([] { Flute::FluteIndexToBrightColor(-2); }), "FluteIndexToBrightColor called with -2");
}

TEST(Flute, IndexConversionsAndTheirLimits) {
    EXPECT_EQ(Flute::PitchToFluteIndex(5, 0, 0), 0);
    // Octave 7 starts at note 96 and tone 1 adds two semitones, giving 98; less the base of 72
    // that is 26, the highest index.
    EXPECT_EQ(Flute::PitchToFluteIndex(7, 1, 0), 26);
    // The octave lookup accepts -1, though the lane lookups refuse it. The upper limit of 26 is
    // the same for both.
    EXPECT_EQ(Flute::FluteIndexToOctave(-1), 5);
    EXPECT_EQ(Flute::FluteIndexToOctave(11), 5);
    EXPECT_EQ(Flute::FluteIndexToOctave(12), 6);
    EXPECT_EQ(Flute::FluteIndexToOctave(26), 7);
    EXPECT_EQ(ErrorText([] { Flute::FluteIndexToOctave(27); }), "FluteIndexToOctave called with 27");
    // Both lane functions report the shared name FluteIndexToLane, without the recorder type.
    EXPECT_EQ(ErrorText([] { Flute::FluteIndexToLaneGerman(27); }), "FluteIndexToLane called with 27");
    EXPECT_EQ(ErrorText([] { Flute::FluteIndexToLaneBaroque(-1); }), "FluteIndexToLane called with -1");
    EXPECT_EQ(Flute::NameToFluteIndex("C6"), 12);
    EXPECT_EQ(Flute::NameToFluteIndex("C"), 0);
    EXPECT_EQ(Flute::NameToFluteIndex("H"), -1);
}

TEST(Flute, FlatSpellingTakesTheNoteAbove) {
    EXPECT_EQ(Flute::FluteIndexToName(13, false, 'b'), "Db6");
    EXPECT_EQ(Flute::FluteIndexToName(1, false, 'b'), "Db");
    // Asking for flats changes accidentals only; a natural such as F keeps its name.
    EXPECT_EQ(Flute::FluteIndexToName(5, false, 'b'), "F");
    EXPECT_EQ(Flute::FluteIndexToName(26, true, '#'), "D7");
}

TEST(Flute, LocalizedNamesCarryTheOctaveDigit) {
    // The hook is global, so it is saved here and put back at the end for the tests that follow.
    auto saved = Notes::LocalizedText;
    Notes::LocalizedText = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    // The last argument picks the suffix and does not respell the index: index 2 is D, and -1
    // turns it into D flat. No digit follows in the lowest octave, while index 23 gets a 6 and
    // index 24 a 7.
    EXPECT_EQ(Flute::FluteIndexToLocalizedName(DudadNameDisplayType::Name, 2, -1), "<note-d-flat>");
    EXPECT_EQ(Flute::FluteIndexToLocalizedName(DudadNameDisplayType::NameH, 23, 0), "<note-b-h>6");
    EXPECT_EQ(Flute::FluteIndexToLocalizedName(DudadNameDisplayType::NameH, 24, 0), "<note-c-h>7");
    EXPECT_EQ(Flute::FluteIndexToLocalizedName(DudadNameDisplayType::NameNeoLatin, 13, 1), "<note-do-sharp>6");
    Notes::LocalizedText = saved;
}

}  // namespace
}  // namespace tovrik
