#pragma once
// Note numbering and naming. A note index is the MIDI note number (60 = C4);
// semitone = index % 12 (0 = C), tone = diatonic step 0..6 (C..B).
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "music/notes/DudadNameDisplayType.h"

namespace tovrik {

class Notes {
public:
    static constexpr int TonesInOctave = 7;
    static constexpr int SemitonesInOctave = 12;

    static constexpr std::array<int, 12> SemitoneToToneTable = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
    static constexpr std::array<int, 7> ToneToSemitoneTable = {0, 2, 4, 5, 7, 9, 11};
    static constexpr int AccidentalMask = 0x54A;  // semitones 1, 3, 6, 8, 10
    static constexpr std::array<const char*, 12> SemitoneNames = {"C", "C#", "D", "D#", "E", "F",
                                                                  "F#", "G", "G#", "A", "A#", "B"};
    static constexpr std::array<const char*, 7> ToneNames = {"C", "D", "E", "F", "G", "A", "B"};

    // Turns a localization key into the current language's text. Until the localization
    // table is wired in, it returns the key itself. Every localized name of this folder
    // goes through GetText, so this is the only place to connect.
    static std::function<std::string(std::string_view key)> LocalizedText;
    static std::string GetText(std::string_view key);

    static int IndexToSemitone(int noteIndex);
    static int IndexToTone(int noteIndex);
    static int IndexToOctave(int noteIndex);
    static std::string IndexToName(int noteIndex);
    // Letters A..G add their semitone, a digit d adds 12*(d+1), '#' +1, 'b' -1;
    // any other character gives -1.
    static int NameToIndex(std::string_view noteName);
    static int PitchToIndex(int octave, int step, int alter);

    static bool IsAccidental(int semitone);
    static int SemitoneToNonAccidentalSemitone(int semitone);
    static int SemitoneToTone(int semitone);
    static int ToneToSemitone(int toneInOctave);
    static std::string SemitoneToName(int semitone);
    static std::string ToneToToneName(int toneInOctave);
    static std::string SemitoneToToneName(int semitone);
    static int ToneNameToSemitone(char semitoneName);
    static int ToneNameToTone(char step);

    // "note-" + stem of the naming system (+ "-sharp" / "-flat"), looked up through GetText.
    static std::string GetLocalizedToneNameOf(DudadNameDisplayType nameType, int toneInOctave, int alter);

private:
    static std::string ToneToLocalizedToneNameCDEB(int toneInOctave, int alter);
    static std::string ToneToLocalizedToneNameCDEH(int toneInOctave, int alter);
    static std::string ToneToLocalizedToneNameDoReMiSi(int toneInOctave, int alter);
    static std::string ToneToLocalizedToneNameDoReMiTi(int toneInOctave, int alter);
};

}  // namespace tovrik
