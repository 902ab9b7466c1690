#pragma once
// The recorder's 27 notes, C5 (MIDI 72) to D7 (98): fingerings, lanes, colours and names.
// A recorder note index (fluteIndex) is the MIDI note minus 72.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "music/notes/DudadNameDisplayType.h"
#include "music/notes/RecorderType.h"

namespace tovrik {

// Hole states of a fingering row: entry 0 is the lowest hole pair (right little finger),
// then right ring, right middle, right index, left ring, left middle, left index, and
// entry 7 the thumb hole at the back.
enum HoleState : int { Open = 0, Closed = 1, HalfClosed = 2 };

using FingerPositions = std::array<int, 8>;

struct FluteNoteRow {
    int fluteIndex;
    int midi;
    const char* note;
    FingerPositions german;
    FingerPositions baroque;
    int laneGerman;
    int laneBaroque;
};

struct PitchClassColor {
    engine::Color32 color;
    engine::Color32 bright;
};

class Flute {
public:
    static constexpr int FirstMidiNote = 72;

    // clang-format off
    static constexpr std::array<FluteNoteRow, 27> Table = {{
        // index midi note    German holes 0-7          Baroque holes 0-7         lanes G, B
        { 0, 72, "C5",  {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}, 6, 6},
        { 1, 73, "C#5", {2, 1, 1, 1, 1, 1, 1, 1}, {2, 1, 1, 1, 1, 1, 1, 1}, 6, 6},
        { 2, 74, "D5",  {0, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 1, 1, 1}, 5, 5},
        { 3, 75, "D#5", {0, 2, 1, 1, 1, 1, 1, 1}, {0, 2, 1, 1, 1, 1, 1, 1}, 5, 5},
        { 4, 76, "E5",  {0, 0, 1, 1, 1, 1, 1, 1}, {0, 0, 1, 1, 1, 1, 1, 1}, 4, 4},
        { 5, 77, "F5",  {0, 0, 0, 1, 1, 1, 1, 1}, {1, 1, 0, 1, 1, 1, 1, 1}, 3, 6},
        { 6, 78, "F#5", {1, 1, 1, 0, 1, 1, 1, 1}, {0, 1, 1, 0, 1, 1, 1, 1}, 6, 5},
        { 7, 79, "G5",  {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, 2, 2},
        { 8, 80, "G#5", {0, 0, 1, 1, 0, 1, 1, 1}, {0, 2, 1, 1, 0, 1, 1, 1}, 4, 5},
        { 9, 81, "A5",  {0, 0, 0, 0, 0, 1, 1, 1}, {0, 0, 0, 0, 0, 1, 1, 1}, 1, 1},
        {10, 82, "A#5", {0, 0, 0, 1, 1, 0, 1, 1}, {0, 0, 0, 1, 1, 0, 1, 1}, 3, 3},
        {11, 83, "B5",  {0, 0, 0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 1, 1}, 0, 0},
        {12, 84, "C6",  {0, 0, 0, 0, 0, 1, 0, 1}, {0, 0, 0, 0, 0, 1, 0, 1}, 1, 1},
        {13, 85, "C#6", {0, 0, 0, 0, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 1, 1, 0}, 1, 1},
        {14, 86, "D6",  {0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 0}, 1, 1},
        {15, 87, "D#6", {0, 1, 1, 1, 1, 1, 0, 0}, {0, 1, 1, 1, 1, 1, 0, 0}, 5, 5},
        {16, 88, "E6",  {0, 0, 1, 1, 1, 1, 1, 2}, {0, 0, 1, 1, 1, 1, 1, 2}, 4, 4},
        {17, 89, "F6",  {0, 0, 0, 1, 1, 1, 1, 2}, {0, 1, 0, 1, 1, 1, 1, 2}, 3, 5},
        {18, 90, "F#6", {1, 0, 1, 0, 1, 1, 1, 2}, {0, 0, 1, 0, 1, 1, 1, 2}, 6, 4},
        {19, 91, "G6",  {0, 0, 0, 0, 1, 1, 1, 2}, {0, 0, 0, 0, 1, 1, 1, 2}, 2, 2},
        {20, 92, "G#6", {1, 1, 1, 0, 1, 1, 1, 2}, {0, 0, 0, 1, 0, 1, 1, 2}, 6, 3},
        {21, 93, "A6",  {0, 0, 0, 0, 0, 1, 1, 2}, {0, 0, 0, 0, 0, 1, 1, 2}, 1, 1},
        {22, 94, "A#6", {0, 1, 1, 0, 0, 1, 1, 2}, {0, 1, 1, 1, 0, 1, 1, 2}, 5, 5},
        {23, 95, "B6",  {0, 0, 1, 1, 0, 1, 1, 2}, {0, 0, 1, 1, 0, 1, 1, 2}, 4, 4},
        {24, 96, "C7",  {0, 0, 1, 1, 0, 0, 1, 2}, {0, 0, 1, 1, 0, 0, 1, 2}, 4, 4},
        {25, 97, "C#7", {1, 1, 0, 1, 1, 0, 1, 2}, {1, 1, 0, 1, 1, 2, 1, 2}, 6, 6},
        {26, 98, "D7",  {0, 1, 0, 1, 1, 0, 1, 2}, {2, 1, 0, 1, 1, 0, 1, 2}, 5, 6},
    }};

    // By pitch class; a sharp wears the colour of the natural below it.
    static constexpr std::array<PitchClassColor, 12> Colors = {{
        {{0xA9, 0x1F, 0x29}, {0xE0, 0x2A, 0x37}},  // C
        {{0xA9, 0x1F, 0x29}, {0xE0, 0x2A, 0x37}},  // C#
        {{0x44, 0x82, 0x47}, {0x5F, 0xBE, 0x60}},  // D
        {{0x44, 0x82, 0x47}, {0x5F, 0xBE, 0x60}},  // D#
        {{0xDB, 0xC5, 0x10}, {0xFA, 0xF0, 0x15}},  // E
        {{0x23, 0x7F, 0x9B}, {0x30, 0xAB, 0xD5}},  // F
        {{0x23, 0x7F, 0x9B}, {0x30, 0xAB, 0xD5}},  // F#
        {{0xB4, 0x5E, 0x29}, {0xE7, 0x81, 0x37}},  // G
        {{0xB4, 0x5E, 0x29}, {0xE7, 0x81, 0x37}},  // G#
        {{0xBC, 0xBC, 0xBC}, {0xEC, 0xEC, 0xEC}},  // A
        {{0xBC, 0xBC, 0xBC}, {0xEC, 0xEC, 0xEC}},  // A#
        {{0x85, 0x39, 0x80}, {0xC2, 0x4E, 0xAB}},  // B
    }};
    // clang-format on

    static constexpr int NUniqueNotes = static_cast<int>(Table.size());

    static int PitchToFluteIndex(int octave, int step, int alter);
    // The shared row; an index outside 0..26 throws std::out_of_range.
    static const FingerPositions& GetFingerPositions(RecorderType recorderType, int fluteIndex);
    static int FluteIndexToOctave(int fluteIndex);
    // isSharp and '#' give resource names such as "C#6"; without isSharp the accidental is
    // spelled from the note above ("Db6"). Octave 5 gets no digit.
    static std::string FluteIndexToName(int fluteIndex, bool isSharp, char accidentalSymbol);
    static std::string FluteIndexToLocalizedName(DudadNameDisplayType nameType, int fluteIndex, int alter);
    static int NameToFluteIndex(std::string_view noteName);
    static bool IsAccidental(int fluteIndex);
    static engine::Color32 FluteIndexToColor(int fluteIndex);
    static engine::Color32 FluteIndexToBrightColor(int fluteIndex);
    static int FluteIndexToLaneGerman(int fluteIndex);
    static int FluteIndexToLaneBaroque(int fluteIndex);

private:
    static std::string fluteIndexToName(int fluteIndex, bool isSharp, char accidentalSymbol,
                                        const std::function<std::string(int)>& semitoneToText);
    static std::string OctaveSuffix(int fluteIndex);
};

}  // namespace tovrik
