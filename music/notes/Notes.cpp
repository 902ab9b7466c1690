/*
 * Converts between note indices, semitones, diatonic tones, octaves and names, mostly by table
 * lookup. An index is first reduced to a semitone, then to a tone, and each table lookup checks
 * its range and throws with the operation's name and the value. Localized names take another path:
 * the naming system picks a list of key stems, LocalizedTone builds the key, and GetText passes it
 * to the replaceable LocalizedText hook.
 */
#include "music/notes/Notes.h"

#include <limits>
#include <stdexcept>

namespace tovrik {

namespace {

std::invalid_argument CalledWith(const char* operation, int value) {
    return std::invalid_argument(std::string(operation) + " called with " + std::to_string(value));
}

// Stems are indexed by tone, 0 for C to 6 for B, so the order must match ToneNames. The CDEH stems
// have keys of their own, and the last two lists differ only in the seventh entry.
constexpr std::array<const char*, 7> kStemsCDEB = {"c", "d", "e", "f", "g", "a", "b"};
constexpr std::array<const char*, 7> kStemsCDEH = {"c-h", "d-h", "e-h", "f-h", "g-h", "a-h", "b-h"};
constexpr std::array<const char*, 7> kStemsDoReMiSi = {"do", "re", "mi", "fa", "sol", "la", "si"};
constexpr std::array<const char*, 7> kStemsDoReMiTi = {"do", "re", "mi", "fa", "sol", "la", "ti"};

// Tone 6 with alter -1 and the CDEH stems gives the key "note-b-h-flat". Only the sign of alter
// counts, so 2 gives the same key as 1.
std::string LocalizedTone(const char* operation, const std::array<const char*, 7>& stems, int tone, int alter) {
    if (tone < 0 || tone >= Notes::TonesInOctave) throw CalledWith(operation, tone);
    std::string key = "note-";
    key += stems[static_cast<size_t>(tone)];
    if (alter > 0) key += "-sharp";
    else if (alter < 0) key += "-flat";
    return Notes::GetText(key);
}

}  // namespace

std::function<std::string(std::string_view)> Notes::LocalizedText = [](std::string_view key) {
    return std::string(key);
};

std::string Notes::GetText(std::string_view key) {
    // Calling an empty std::function would throw, so a cleared hook falls back to the key.
    if (!LocalizedText) return std::string(key);
    return LocalizedText(key);
}

int Notes::IndexToSemitone(int noteIndex) { return noteIndex % SemitonesInOctave; }

// A negative index that is not a multiple of 12 leaves a negative remainder, which SemitoneToTone
// refuses with an exception.
int Notes::IndexToTone(int noteIndex) { return SemitoneToTone(IndexToSemitone(noteIndex)); }

// The octave number changes at C, and index 0 lies in octave -1: 60 / 12 - 1 = 4.
int Notes::IndexToOctave(int noteIndex) { return noteIndex / SemitonesInOctave - 1; }

std::string Notes::IndexToName(int noteIndex) {
    return SemitoneToName(IndexToSemitone(noteIndex)) + std::to_string(IndexToOctave(noteIndex));
}

// The characters are summed independently: "C#6" is 0 + 1 + 12 * 7 = 85. An uppercase 'B' is the
// tone and a lowercase 'b' a flat. Without a digit the sum is a bare semitone, and an empty name
// gives 0.
int Notes::NameToIndex(std::string_view noteName) {
    int index = 0;
    for (char c : noteName) {
        if (c >= 'A' && c <= 'G') index += ToneNameToSemitone(c);
        else if (c >= '0' && c <= '9') index += SemitonesInOctave * (c - '0' + 1);
        else if (c == '#') index += 1;
        else if (c == 'b') index -= 1;
        else return -1;
    }
    return index;
}

// Here step is a diatonic tone 0..6, not a semitone, and another value throws. C4 is 4 * 12 + 0 +
// 0 + 12 = 60.
int Notes::PitchToIndex(int octave, int step, int alter) {
    // The cast comes first so that the whole sum is done in 64 bits; an extreme octave then
    // reaches the range check instead of overflowing int.
    const long long index = static_cast<long long>(octave) * SemitonesInOctave + ToneToSemitone(step) + alter +
                            SemitonesInOctave;
    if (index < std::numeric_limits<int>::min() || index > std::numeric_limits<int>::max())
        throw std::out_of_range("PitchToIndex: octave " + std::to_string(octave) + " and alteration " +
                                std::to_string(alter) + " give no note");
    return static_cast<int>(index);
}

// Bit n of the mask stands for semitone n. For 6, 0x54A >> 6 is 0x15, whose lowest bit is set, so
// F# is an accidental. The range check also keeps the shift count valid.
bool Notes::IsAccidental(int semitone) {
    if (semitone < 0 || semitone >= SemitonesInOctave) throw CalledWith("IsAccidental", semitone);
    return ((AccidentalMask >> semitone) & 1) != 0;
}

// The semitone just below an accidental is a natural, so one step down is enough: 6 (F#) gives 5
// (F).
int Notes::SemitoneToNonAccidentalSemitone(int semitone) {
    return IsAccidental(semitone) ? semitone - 1 : semitone;
}

int Notes::SemitoneToTone(int semitone) {
    if (semitone < 0 || semitone >= SemitonesInOctave) throw CalledWith("SemitoneToTone", semitone);
    return SemitoneToToneTable[static_cast<size_t>(semitone)];
}

int Notes::ToneToSemitone(int toneInOctave) {
    if (toneInOctave < 0 || toneInOctave >= TonesInOctave) throw CalledWith("ToneToSemitone", toneInOctave);
    return ToneToSemitoneTable[static_cast<size_t>(toneInOctave)];
}

std::string Notes::SemitoneToName(int semitone) {
    if (semitone < 0 || semitone >= SemitonesInOctave) throw CalledWith("SemitoneToName", semitone);
    return SemitoneNames[static_cast<size_t>(semitone)];
}

std::string Notes::ToneToToneName(int toneInOctave) {
    if (toneInOctave < 0 || toneInOctave >= TonesInOctave) throw CalledWith("ToneToToneName", toneInOctave);
    return ToneNames[static_cast<size_t>(toneInOctave)];
}

// Drops the accidental: semitones 0 and 1 both give "C".
std::string Notes::SemitoneToToneName(int semitone) { return ToneToToneName(SemitoneToTone(semitone)); }

// Takes uppercase letters only. NameToIndex tests for 'A' to 'G' before calling, so the exception
// concerns other callers.
int Notes::ToneNameToSemitone(char semitoneName) {
    switch (semitoneName) {
        case 'A': return 9;
        case 'B': return 11;
        case 'C': return 0;
        case 'D': return 2;
        case 'E': return 4;
        case 'F': return 5;
        case 'G': return 7;
        default: break;
    }
    throw std::invalid_argument(std::string("ToneNameToSemitone called with ") + semitoneName);
}

int Notes::ToneNameToTone(char step) {
    switch (step) {
        case 'A': return 5;
        case 'B': return 6;
        case 'C': return 0;
        case 'D': return 1;
        case 'E': return 2;
        case 'F': return 3;
        case 'G': return 4;
        default: break;
    }
    throw std::runtime_error(std::string("ToneNameToTone called with unknown tone name \"") + step + "\"");
}

// None has no tone names and throws, as does a number outside the enumeration, so callers must
// deal with hidden names beforehand.
std::string Notes::GetLocalizedToneNameOf(DudadNameDisplayType nameType, int toneInOctave, int alter) {
    switch (nameType) {
        case DudadNameDisplayType::Name: return ToneToLocalizedToneNameCDEB(toneInOctave, alter);
        case DudadNameDisplayType::NameH: return ToneToLocalizedToneNameCDEH(toneInOctave, alter);
        case DudadNameDisplayType::NameNeoLatin: return ToneToLocalizedToneNameDoReMiSi(toneInOctave, alter);
        case DudadNameDisplayType::NameNeoLatinTi: return ToneToLocalizedToneNameDoReMiTi(toneInOctave, alter);
        case DudadNameDisplayType::None: break;
    }
    throw std::runtime_error("Unknown DudadNameDisplayType " + DudadNameDisplayTypeExtensions::MemberName(nameType));
}

std::string Notes::ToneToLocalizedToneNameCDEB(int toneInOctave, int alter) {
    return LocalizedTone("ToneToLocalizedToneNameCDEB", kStemsCDEB, toneInOctave, alter);
}

std::string Notes::ToneToLocalizedToneNameCDEH(int toneInOctave, int alter) {
    return LocalizedTone("ToneToLocalizedToneNameCDEH", kStemsCDEH, toneInOctave, alter);
}

std::string Notes::ToneToLocalizedToneNameDoReMiSi(int toneInOctave, int alter) {
    return LocalizedTone("ToneToLocalizedToneNameDoReMiSi", kStemsDoReMiSi, toneInOctave, alter);
}

std::string Notes::ToneToLocalizedToneNameDoReMiTi(int toneInOctave, int alter) {
    return LocalizedTone("ToneToLocalizedToneNameDoReMiTi", kStemsDoReMiTi, toneInOctave, alter);
}

}  // namespace tovrik
