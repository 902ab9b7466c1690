/*
 * Converts pitches and note names to the recorder's own numbering, and from there to fingerings,
 * lanes, colours and names. The lookups read the two constant tables of the class, and the names
 * come from Notes plus an octave suffix. Because 72 is a multiple of 12, index % 12 is the same
 * pitch class in both numberings, and the name, colour and accidental lookups rely on that.
 */
#include "music/notes/Flute.h"

#include <limits>
#include <stdexcept>

#include "music/notes/Notes.h"

namespace tovrik {

namespace {

std::invalid_argument CalledWith(const char* operation, int value) {
    return std::invalid_argument(std::string(operation) + " called with " + std::to_string(value));
}

// Shared range check of both lane lookups, so an index outside 0..26 throws before the table is
// read.
const FluteNoteRow& RowForLane(int fluteIndex) {
    if (fluteIndex < 0 || fluteIndex >= Flute::NUniqueNotes) throw CalledWith("FluteIndexToLane", fluteIndex);
    return Flute::Table[static_cast<size_t>(fluteIndex)];
}

}  // namespace

// C5 (octave 5, step 0, alter 0) is MIDI 72 and gives 0. The result is not limited to 0..26, so
// callers must check it before a table lookup.
int Flute::PitchToFluteIndex(int octave, int step, int alter) {
    const int index = Notes::PitchToIndex(octave, step, alter);
    // Keeps the subtraction below from overflowing int.
    if (index < std::numeric_limits<int>::min() + FirstMidiNote)
        throw std::out_of_range("PitchToFluteIndex: octave " + std::to_string(octave) + " gives no note");
    return index - FirstMidiNote;
}

const FingerPositions& Flute::GetFingerPositions(RecorderType recorderType, int fluteIndex) {
    if (fluteIndex < 0 || fluteIndex >= NUniqueNotes)
        throw std::out_of_range("GetFingerPositions: index " + std::to_string(fluteIndex) + " is outside the table");
    const FluteNoteRow& row = Table[static_cast<size_t>(fluteIndex)];
    return recorderType != RecorderType::German ? row.baroque : row.german;
}

int Flute::FluteIndexToOctave(int fluteIndex) {
    if (fluteIndex < 12) return 5;
    if (fluteIndex < 24) return 6;
    if (fluteIndex < 27) return 7;
    throw CalledWith("FluteIndexToOctave", fluteIndex);
}

std::string Flute::OctaveSuffix(int fluteIndex) {
    int octave = FluteIndexToOctave(fluteIndex);
    return octave == 6 || octave == 7 ? std::to_string(octave) : std::string();
}

// A flat takes its letter from the semitone above: index 13 is semitone 1, so it gives "C#6" as a
// sharp and "Db6" as a flat. The highest accidental is 10, so semitone + 1 stays within the
// octave.
std::string Flute::fluteIndexToName(int fluteIndex, bool isSharp, char accidentalSymbol,
                                    const std::function<std::string(int)>& semitoneToText) {
    int semitone = fluteIndex % Notes::SemitonesInOctave;
    std::string text;
    if (Notes::IsAccidental(semitone)) {
        text = semitoneToText(isSharp ? semitone : semitone + 1);
        text += accidentalSymbol;
    } else {
        text = semitoneToText(semitone);
    }
    return text + OctaveSuffix(fluteIndex);
}

std::string Flute::FluteIndexToName(int fluteIndex, bool isSharp, char accidentalSymbol) {
    return fluteIndexToName(fluteIndex, isSharp, accidentalSymbol, &Notes::SemitoneToToneName);
}

std::string Flute::FluteIndexToLocalizedName(DudadNameDisplayType nameType, int fluteIndex, int alter) {
    return Notes::GetLocalizedToneNameOf(nameType, Notes::IndexToTone(fluteIndex), alter) + OctaveSuffix(fluteIndex);
}

// A name without an octave digit stays at 0..11, which is already a recorder index: "B" gives 11.
// "C6" sums to 84 and becomes 12.
int Flute::NameToFluteIndex(std::string_view noteName) {
    int i = Notes::NameToIndex(noteName);
    return i > 11 ? i - FirstMidiNote : i;
}

bool Flute::IsAccidental(int fluteIndex) { return Notes::IsAccidental(fluteIndex % Notes::SemitonesInOctave); }

engine::Color32 Flute::FluteIndexToColor(int fluteIndex) {
    // A negative remainder cast to size_t would index far outside the colours.
    if (fluteIndex < 0) throw CalledWith("FluteIndexToColor", fluteIndex);
    return Colors[static_cast<size_t>(fluteIndex % Notes::SemitonesInOctave)].color;
}

engine::Color32 Flute::FluteIndexToBrightColor(int fluteIndex) {
    if (fluteIndex < 0) throw CalledWith("FluteIndexToBrightColor", fluteIndex);
    return Colors[static_cast<size_t>(fluteIndex % Notes::SemitonesInOctave)].bright;
}

int Flute::FluteIndexToLaneGerman(int fluteIndex) { return RowForLane(fluteIndex).laneGerman; }

int Flute::FluteIndexToLaneBaroque(int fluteIndex) { return RowForLane(fluteIndex).laneBaroque; }

}  // namespace tovrik
