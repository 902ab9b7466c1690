/*
 * Pins down the arithmetic between note indices, octaves, semitones, tones and names, then the
 * localized names, the scales and the order in which notes are unlocked. An absolute index counts
 * semitones with C5 at 72; a semitone runs from 0 to 11 within an octave and a tone from 0 to 6,
 * from C to B. Refused arguments are checked by exact message or by exception type, so rewording
 * an error or changing its class breaks these tests. Tests that replace the global text lookup
 * have to restore it, either through the fixture or by hand.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "music/notes/DudadNameDisplayType.h"
#include "music/notes/Flute.h"
#include "music/notes/LearnedNotes.h"
#include "music/notes/Notes.h"
#include "music/notes/RecorderType.h"
#include "music/notes/Scales.h"
#include "tests/support/ErrorText.h"

namespace tovrik {
namespace {

using test::ErrorText;

// Wraps each key so a test sees which key was looked up.
class LocalizedTextHook : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Notes::LocalizedText;
        Notes::LocalizedText = [](std::string_view key) { return "[" + std::string(key) + "]"; };
    }
    // GoogleTest calls this even after a failed assertion in the test body, so the global lookup
    // is restored in that case too.
    void TearDown() override { Notes::LocalizedText = saved_; }
    std::function<std::string(std::string_view)> saved_;
};

TEST(Notes, IndexArithmeticTruncatesTowardZero) {
    EXPECT_EQ(Notes::IndexToName(72), "C5");
    // 61 / 12 is 5, less 1 gives octave 4, and the remainder 1 is C#.
    EXPECT_EQ(Notes::IndexToName(61), "C#4");
    EXPECT_EQ(Notes::IndexToOctave(60), 4);
    EXPECT_EQ(Notes::IndexToTone(71), 6);
    // In C++ the remainder takes the sign of the dividend, so -1 stays -1 and does not wrap round
    // to 11.
    EXPECT_EQ(Notes::IndexToSemitone(-1), -1);
    // The message names SemitoneToTone because the index is first reduced to a semitone, and that
    // inner step refuses it.
    EXPECT_EQ(ErrorText([] { Notes::IndexToTone(-1); }), "SemitoneToTone called with -1");
    EXPECT_EQ(Notes::PitchToIndex(4, 0, 0), 60);
    // Octave 4 starts at 60, tone 6 adds 11 and the alteration takes 1 away, which makes 70.
    EXPECT_EQ(Notes::PitchToIndex(4, 6, -1), 70);
}

TEST(Notes, NameToIndexReadsLettersDigitsAndAccidentals) {
    struct Case {
        const char* name;
        int index;
    };
    // A name without an octave digit counts from 0, so "F#" is 6 and "Cb" is -1. Unknown letters,
    // lower case included, also give -1.
    const Case cases[] = {{"C5", 72}, {"Bb4", 70}, {"C", 0}, {"F#", 6}, {"Cb", -1}, {"H5", -1}, {"c5", -1}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(Notes::NameToIndex(c.name), c.index) << c.name;
}

TEST(Notes, TablesAgreeWithEachOther) {
    for (int semitone = 0; semitone < 12; ++semitone) {
        const bool accidental = Notes::IsAccidental(semitone);
        // An accidental is spelled with a letter and a sign, a natural with the letter alone, so
        // the length of the name tells them apart.
        EXPECT_EQ(accidental, std::string(Notes::SemitoneToName(semitone)).size() == 2) << semitone;
        const int natural = Notes::SemitoneToNonAccidentalSemitone(semitone);
        // Accidentals collapse onto the natural below. Semitone 1 becomes 0, so going to a tone
        // and back turns C# into C and not into C# again.
        EXPECT_EQ(natural, accidental ? semitone - 1 : semitone);
        EXPECT_EQ(Notes::ToneToSemitone(Notes::SemitoneToTone(semitone)), natural);
        EXPECT_EQ(Notes::SemitoneToToneName(semitone), Notes::SemitoneToName(natural));
    }
    for (int tone = 0; tone < 7; ++tone) {
        const char letter = Notes::ToneToToneName(tone)[0];
        EXPECT_EQ(Notes::ToneNameToTone(letter), tone);
        EXPECT_EQ(Notes::ToneNameToSemitone(letter), Notes::ToneToSemitone(tone));
    }
}

TEST(Notes, OutOfRangeArgumentsNameTheOperation) {
    EXPECT_EQ(ErrorText([] { Notes::IsAccidental(12); }), "IsAccidental called with 12");
    EXPECT_EQ(ErrorText([] { Notes::SemitoneToTone(-3); }), "SemitoneToTone called with -3");
    EXPECT_EQ(ErrorText([] { Notes::ToneToSemitone(7); }), "ToneToSemitone called with 7");
    EXPECT_EQ(ErrorText([] { Notes::SemitoneToName(12); }), "SemitoneToName called with 12");
    EXPECT_EQ(ErrorText([] { Notes::ToneToToneName(-1); }), "ToneToToneName called with -1");
    EXPECT_EQ(ErrorText([] { Notes::ToneNameToSemitone('H'); }), "ToneNameToSemitone called with H");
    EXPECT_EQ(ErrorText([] { Notes::ToneNameToTone('H'); }), "ToneNameToTone called with unknown tone name \"H\"");
    // The two letter lookups refuse lower case with different exception types, and neither type
    // derives from the other, so a caller has to catch the right one.
    EXPECT_THROW(Notes::ToneNameToSemitone('c'), std::invalid_argument);
    EXPECT_THROW(Notes::ToneNameToTone('c'), std::runtime_error);
}

// Signed overflow is undefined behaviour in C++, so the range has to be checked before a result is
// narrowed to int.
TEST(Notes, PitchesBeyondTheIntegersAreRefusedNotWrapped) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    // The last row has an octave that fits an int, but (178956970 + 1) * 12 is already 2147483652,
    // above the maximum of 2147483647. The flute index would be 72 lower and fit again, yet it is
    // refused as well.
    const int pitches[][3] = {{kMax, 0, 0}, {kMin, 0, 0}, {5, 6, kMax}, {-2, 0, kMin}, {kMax / 12, 6, 11}};
    for (const auto& p : pitches) {
        EXPECT_THROW(Notes::PitchToIndex(p[0], p[1], p[2]), std::out_of_range) << p[0] << " " << p[2];
        EXPECT_THROW(Flute::PitchToFluteIndex(p[0], p[1], p[2]), std::out_of_range) << p[0] << " " << p[2];
    }
    // Here the note index still fits, at 12 + 50 above the minimum. Only subtracting the flute's
    // base of 72 goes below it, so that step needs a check of its own.
    EXPECT_THROW(Flute::PitchToFluteIndex(0, 0, kMin + 50), std::out_of_range);
    EXPECT_EQ(Flute::PitchToFluteIndex(5, 0, 0), 0);
}

// The naming system chooses the stem of the key and the sign of the alteration chooses the suffix.
// An alteration of 2 therefore still gives a single "-sharp".
TEST_F(LocalizedTextHook, ToneNameKeysFollowTheNamingSystem) {
    struct Case {
        DudadNameDisplayType type;
        int tone;
        int alter;
        const char* text;
    };
    const Case cases[] = {
        {DudadNameDisplayType::Name, 0, 1, "[note-c-sharp]"},
        {DudadNameDisplayType::NameH, 6, -1, "[note-b-h-flat]"},
        {DudadNameDisplayType::NameNeoLatin, 6, 0, "[note-si]"},
        {DudadNameDisplayType::NameNeoLatinTi, 6, 0, "[note-ti]"},
        {DudadNameDisplayType::NameNeoLatin, 4, 2, "[note-sol-sharp]"},
    };
    for (const Case& c : cases) EXPECT_EQ(Notes::GetLocalizedToneNameOf(c.type, c.tone, c.alter), c.text);
}

TEST(Notes, LocalizedToneNameErrors) {
    // None belongs to the enumeration but names no notes, so it is refused by name; a value
    // outside the enumeration is reported by its number.
    EXPECT_EQ(ErrorText([] { Notes::GetLocalizedToneNameOf(DudadNameDisplayType::None, 0, 0); }),
              "Unknown DudadNameDisplayType None");
    EXPECT_EQ(ErrorText([] { Notes::GetLocalizedToneNameOf(static_cast<DudadNameDisplayType>(9), 0, 0); }),
              "Unknown DudadNameDisplayType 9");
    EXPECT_EQ(ErrorText([] { Notes::GetLocalizedToneNameOf(DudadNameDisplayType::NameH, 7, 0); }),
              "ToneToLocalizedToneNameCDEH called with 7");
}

TEST(Notes, WithoutALocalizationTableTheKeyIsShown) {
    auto saved = Notes::LocalizedText;
    // An empty lookup is a valid state: the bare key is returned and nothing is called.
    Notes::LocalizedText = nullptr;
    EXPECT_EQ(Notes::GetLocalizedToneNameOf(DudadNameDisplayType::Name, 1, 0), "note-d");
    Notes::LocalizedText = saved;
}

TEST_F(LocalizedTextHook, ReadableNamesOfEnumerations) {
    EXPECT_EQ(RecorderTypeExtensions::ToLocalizedName(RecorderType::German), "[recorder-german]");
    EXPECT_EQ(RecorderTypeExtensions::ToLocalizedName(RecorderType::Baroque), "[recorder-baroque]");
    // Values outside the enumerations give an empty text here, unlike the tone names, which throw
    // for them.
    EXPECT_EQ(RecorderTypeExtensions::ToLocalizedName(static_cast<RecorderType>(2)), "");
    EXPECT_EQ(DudadNameDisplayTypeExtensions::ToReadableName(DudadNameDisplayType::None), "[dudad-display-name-none]");
    // Assembled from two lookups, the general label and the naming system in brackets, so both
    // keys must exist in the sheet.
    EXPECT_EQ(DudadNameDisplayTypeExtensions::ToReadableName(DudadNameDisplayType::NameH),
              "[dudad-display-name] ([dudad-display-name-h])");
    EXPECT_EQ(DudadNameDisplayTypeExtensions::ToReadableName(DudadNameDisplayType::NameNeoLatinTi),
              "[dudad-display-name] ([dudad-display-name-neo-latin-ti])");
    EXPECT_EQ(DudadNameDisplayTypeExtensions::ToReadableName(static_cast<DudadNameDisplayType>(5)), "");
}

TEST(Scales, IntervalTablesAreFreshCopies) {
    std::vector<int> first = Scales::Diatonic();
    first[0] = 99;
    // Offsets from the root within one octave; the closing 12 is not part of the table.
    EXPECT_EQ(Scales::Diatonic(), (std::vector<int>{0, 2, 4, 5, 7, 9, 11}));
    EXPECT_EQ(Scales::Pentatonic(), (std::vector<int>{0, 2, 4, 7, 9}));
    EXPECT_EQ(Scales::Chromatic().size(), 12u);
    EXPECT_EQ(Scales::Chromatic().back(), 11);
}

TEST(Scales, DiatonicNoteOf) {
    EXPECT_EQ(Scales::DiatonicNoteOf(0), 0);
    EXPECT_EQ(Scales::DiatonicNoteOf(7), 12);
    // Seven steps make an octave, so step 9 is one octave plus step 2: 12 + 4 = 16. Going down, -7
    // is a whole octave and gives -12, while -1 is refused.
    EXPECT_EQ(Scales::DiatonicNoteOf(9), 16);
    EXPECT_EQ(Scales::DiatonicNoteOf(-7), -12);
    EXPECT_THROW(Scales::DiatonicNoteOf(-1), std::invalid_argument);
}

TEST(Scales, DiatonicUntilIsLazyAndRestartable) {
    auto seq = Scales::DiatonicUntil(12);
    std::vector<int> once(seq.begin(), seq.end());
    std::vector<int> again;
    // A second pass over the same object has to begin at 0 again, so iterating must not use up the
    // sequence.
    for (int v : seq) again.push_back(v);
    // The limit is inclusive, which is why 12 itself appears.
    EXPECT_EQ(once, (std::vector<int>{0, 2, 4, 5, 7, 9, 11, 12}));
    EXPECT_EQ(again, once);
    auto none = Scales::DiatonicUntil(-1);
    EXPECT_TRUE(none.begin() == none.end());
    // The next diatonic note after 12 is 14, so a limit of 13 still ends at 12.
    EXPECT_EQ(std::vector<int>(Scales::DiatonicUntil(13).begin(), Scales::DiatonicUntil(13).end()).back(), 12);
}

TEST(LearnedNotes, NamesAndIndicesTeachTheSameNotes) {
    // The two tables run in parallel, one entry per level, and an entry has to be changed in both.
    // The message counts levels from 1, the index from 0.
    for (size_t level = 0; level < LearnedNotes::NotesUnlockOrderInt.size(); ++level)
        EXPECT_EQ(Flute::NameToFluteIndex(LearnedNotes::NotesUnlockOrderString[level]),
                  LearnedNotes::NotesUnlockOrderInt[level])
            << "level " << level + 1;
}

}  // namespace
}  // namespace tovrik
