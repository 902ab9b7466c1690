/*
 * Walks a score's first part in playing order and builds a flat list of timed notes. Initialize
 * resets the state and settles the tempo rule, then each visited measure passes through
 * ApplyMeasureProperties before its notes are read or its rest is counted. ProcessNotes turns
 * written note types into seconds and advances a shared clock, while sounding notes reach EmitNote
 * either directly or through the pending tie. Tempo, divisions and time signature carry over from
 * measure to measure, so a jump has to rebuild them from the beginning of the part.
 */
#include "music/songs/MusicXMLToSongConverter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "engine/core/Log.h"
#include "music/musicxml/MusicXmlParserException.h"
#include "music/notes/Flute.h"
#include "music/notes/Notes.h"
#include "music/songs/MeasureOrder.h"

namespace tovrik {
using namespace MusicXml;

namespace {
struct NoteTypeLength {
    std::string_view type;
    float quarters;
};
// Lengths count in quarter notes, so a 16th is 0.25. "longa" and "32th" are second spellings with
// the same length as "long" and "32nd". KnownType and GetLengthValueFromNoteType both read this
// table, so a new row is accepted and timed at once.
constexpr std::array<NoteTypeLength, 12> NoteTypeLengths = {{
    {"maxima", 32},  {"long", 16},      {"longa", 16},   {"breve", 8},    {"whole", 4},      {"half", 2},
    {"quarter", 1},  {"eighth", 0.5f},  {"16th", 0.25f}, {"32nd", 0.125f}, {"32th", 0.125f}, {"64th", 0.0625f},
}};

// Three eighths of a quarter note of silence before the next note.
constexpr float GapInQuarters = 1.5f * 0.25f;

// The casts to unsigned char matter: std::tolower is undefined for negative values other than EOF,
// which a plain char can hold for non-ASCII text.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A note can carry several tie marks, for instance a stop and a start in the middle of a chain, so
// the whole list is searched. A mark without a type matches nothing.
bool HasTie(const Note& note, std::string_view type) {
    if (!note.Ties) return false;
    return std::any_of(note.Ties->begin(), note.Ties->end(),
                       [&](const Tie& t) { return t.Type && EqualsIgnoringCase(*t.Type, type); });
}

// Matches exactly, including case, as GetLengthValueFromNoteType does. A type that passes here
// therefore can't make that lookup throw.
bool KnownType(std::string_view type) {
    return std::any_of(NoteTypeLengths.begin(), NoteTypeLengths.end(),
                       [&](const NoteTypeLength& row) { return row.type == type; });
}
}  // namespace

SongConversionException::SongConversionException(std::string key, const std::vector<std::string>& args)
    : std::runtime_error(MusicXml::MusicXMLParserException::BuildMessage(key, args)), key_(std::move(key)) {}

// Needs score_, measureIndex_ and noteIndex_ to be set, so it is usable only during a conversion.
// Both indices count from zero and are reported from one; the measure is its position in the part,
// not its printed number.
void MusicXMLToSongConverter::FailAtNote(const char* key, const std::string& value) const {
    throw SongConversionException(
        key, {std::to_string(noteIndex_ + 1), score_->Parts.front().Id, std::to_string(measureIndex_ + 1), value});
}

void MusicXMLToSongConverter::CheckBeatUnit(const Metronome& metronome, int index) const {
    const std::string part = score_->Parts.front().Id, measure = std::to_string(index + 1);
    // A missing unit and an empty one are reported alike, and this test has to come first because
    // the next one dereferences the optional.
    if (!metronome.BeatUnit || metronome.BeatUnit->empty())
        throw SongConversionException(SongConversionException::BeatUnitMissingKey, {part, measure});
    if (!KnownType(*metronome.BeatUnit))
        throw SongConversionException(SongConversionException::BeatUnitUnknownKey, {part, measure, *metronome.BeatUnit});
}

float MusicXMLToSongConverter::GetLengthValueFromNoteType(const std::string& type) {
    for (const NoteTypeLength& row : NoteTypeLengths)
        if (row.type == type) return row.quarters;
    throw std::runtime_error("GetLengthValueFromNoteType called with unknown type \"" + type + "\"");
}

// Converts the mark to quarter notes per minute: a half note at 60 gives 2 * 60 = 120. A missing
// beat unit becomes an empty type, which the table lookup refuses with an exception, so the
// converter runs CheckBeatUnit beforehand.
float MusicXMLToSongConverter::CalculateBpm(const Metronome& metronome) {
    return GetLengthValueFromNoteType(metronome.BeatUnit.value_or("")) * metronome.PerMinute;
}

float MusicXMLToSongConverter::CalculateNoteDuration(const Note& note) {
    float length = GetLengthValueFromNoteType(note.Type);
    float dots = 1, dot = 1;
    // Each dot adds half of what the one before it added: one dot gives 1.5, two give 1.75. A
    // double-dotted quarter thus lasts 1.75 quarters.
    for (int i = 0; i < note.NDots; ++i) {
        dot *= 0.5f;
        dots += dot;
    }
    float ratio = 1;
    // A ratio with a zero count would give endless notes: such a mark is not a tuplet.
    if (note.TimeModification && note.TimeModification->ActualNotes > 0 && note.TimeModification->NormalNotes > 0)
        ratio = static_cast<float>(note.TimeModification->NormalNotes) /
                static_cast<float>(note.TimeModification->ActualNotes);
    // For an eighth in a triplet, three notes in the time of two, this is 0.5 * 1 * 2/3, about
    // 0.333 quarters.
    return length * dots * ratio;
}

// An empty step is passed on as a null character to avoid reading past the string. EmitNote has
// already refused such pitches by the time it calls this.
int MusicXMLToSongConverter::GetFluteIndex(const Pitch& pitch, int octaveFix) {
    char step = pitch.Step.empty() ? '\0' : pitch.Step[0];
    return Flute::PitchToFluteIndex(pitch.Octave + octaveFix, Notes::ToneNameToTone(step), pitch.Alter);
}

// Shortens only the sounding length; the clock in ProcessNotes advances by the full duration. At
// 120 a quarter lasts 0.5 s and the gap 0.1875 s, so a quarter note sounds for 0.3125 s. A 16th of
// 0.125 s is shorter than the gap and gets one division tick instead, which is also 0.125 s with 4
// divisions.
float MusicXMLToSongConverter::GetUpdatedNoteDuration(const std::string& songName, float noteDuration,
                                                      const TimeData& timeData) {
    const float quarter = timeData.QuarterNoteDuration;
    const float gap = quarter * GapInQuarters;
    // One division tick; without divisions there is no tick to fall back on.
    const float floor =
        timeData.DivisionsPerQuarterNote > 0 ? quarter * (1.0f / static_cast<float>(timeData.DivisionsPerQuarterNote)) : 0;
    // This one title takes a double gap from notes of exactly one quarter: at 120, 0.5 - 0.375
    // leaves 0.125 s. Other lengths in it follow the common rule below.
    if (songName == IndieZovevaName && noteDuration == quarter)
        return noteDuration > 2 * gap ? noteDuration - 2 * gap : floor;
    return noteDuration > gap ? noteDuration - gap : floor;
}

// Compares the written spelling, not the sound: C sharp and D flat count as different pitches and
// so don't merge in a tie.
bool MusicXMLToSongConverter::EqualPitches(const Pitch& a, const Pitch& b) {
    return a.Alter == b.Alter && a.Octave == b.Octave && EqualsIgnoringCase(a.Step, b.Step);
}

bool MusicXMLToSongConverter::IsStartOfTie(const Note& note) { return HasTie(note, "start"); }
bool MusicXMLToSongConverter::IsEndOfTie(const Note& note) { return HasTie(note, "stop"); }
bool MusicXMLToSongConverter::HasRepeatStart(const MeasureBase& measure) { return MeasureOrder::HasRepeatStart(measure); }
bool MusicXMLToSongConverter::HasRepeatEnd(const MeasureBase& measure) { return MeasureOrder::HasRepeatEnd(measure); }
bool MusicXMLToSongConverter::HasRepeatEndingNumber(const MeasureBase& measure) { return MeasureOrder::HasEnding(measure); }

namespace {
// The pointer leads into the measure itself, so it is valid only as long as the score is. Null
// means the measure has no metronome mark.
const Metronome* MetronomeOf(const MeasurePartWise& measure) {
    if (!measure.Direction || !measure.Direction->DirectionType || !measure.Direction->DirectionType->Metronome)
        return nullptr;
    return &*measure.Direction->DirectionType->Metronome;
}
// A tempo of 0 would make the quarter note infinitely long. NaN fails the first comparison, and
// infinity fails the second.
bool UsableTempo(float bpm) { return bpm > 0 && std::isfinite(bpm); }
}  // namespace

// Requires a first part with at least one measure, which ConvertScoreXmlToSong checks. Clearing
// every accumulator here keeps notes, ties and time of an earlier conversion out of the new song.
void MusicXMLToSongConverter::Initialize(const ScorePartWise& score) {
    timeData_ = {};
    tieData_ = {};
    otherData_ = {};
    song_ = {};
    score_ = &score;
    songName_ = score.Work && score.Work->WorkTitle ? *score.Work->WorkTitle : std::string();

    // Scores written an octave down (a clef with an octave change) are played as written;
    // every other score is lifted by an octave into the recorder's range.
    otherData_.OctaveFix = 1;
    const auto& first = score.Parts.front().Measures.front();
    if (first.Attributes && first.Attributes->Clef && first.Attributes->Clef->OctaveChange != 0)
        otherData_.OctaveFix = 0;
    // The marks the tempo rule reads, up to the first usable one, refused with their place.
    const auto& measures = score.Parts.front().Measures;
    // Has to run before ChooseTempoRule, whose CalculateBpm would throw a plain error without part
    // or measure for a bad beat unit. Marks after the first usable one are checked when
    // ApplyMeasureProperties reaches their measure.
    for (size_t i = 0; i < measures.size(); ++i)
        if (const Metronome* metronome = MetronomeOf(measures[i])) {
            CheckBeatUnit(*metronome, static_cast<int>(i));
            if (UsableTempo(CalculateBpm(*metronome))) break;
        }
    tempoRule_ = ChooseTempoRule(score.Parts.front());
    timeData_.SetBpm(tempoRule_.OpeningTempo);
}


// Goes through the whole part for metronome marks before looking at sound tempos, so a usable
// metronome mark in the last measure still wins over a sound tempo in the first.
MusicXMLToSongConverter::TempoRule MusicXMLToSongConverter::ChooseTempoRule(const PartWisePart& part) {
    for (const MeasurePartWise& measure : part.Measures)
        if (const Metronome* metronome = MetronomeOf(measure)) {
            float bpm = CalculateBpm(*metronome);
            if (UsableTempo(bpm)) return {bpm, false};
        }
    for (const MeasurePartWise& measure : part.Measures)
        if (measure.SoundTempo && UsableTempo(*measure.SoundTempo)) return {*measure.SoundTempo, true};
    return {DefaultTempo, true};
}

// Reads only the source the rule has chosen. Sound tempos are ignored in a part ruled by metronome
// marks, so the two kinds never mix within one song.
std::optional<float> MusicXMLToSongConverter::MeasureTempo(const MeasurePartWise& measure, const TempoRule& rule) {
    if (rule.FromSound) {
        if (measure.SoundTempo && UsableTempo(*measure.SoundTempo)) return *measure.SoundTempo;
    } else if (const Metronome* metronome = MetronomeOf(measure)) {
        float bpm = CalculateBpm(*metronome);
        if (UsableTempo(bpm)) return bpm;
    }
    return std::nullopt;
}

// Updates only what the measure states; everything else stays as the previous measure left it. It
// neither moves the clock nor emits notes, which lets the jump handling replay earlier measures
// through it.
void MusicXMLToSongConverter::ApplyMeasureProperties(const MeasurePartWise& measure, int index) {
    if (measure.Attributes) {
        // Zero divisions count as not given, so the earlier value stays in force.
        if (measure.Attributes->Divisions != 0) timeData_.DivisionsPerQuarterNote = measure.Attributes->Divisions;
        if (measure.Attributes->Time) timeData_.TimeSignature = *measure.Attributes->Time;
    }
    if (!tempoRule_.FromSound)
        if (const Metronome* metronome = MetronomeOf(measure)) CheckBeatUnit(*metronome, index);
    if (std::optional<float> bpm = MeasureTempo(measure, tempoRule_))
        timeData_.SetBpm(*bpm);
    else if (!tempoRule_.FromSound && MetronomeOf(measure))  // a tempo of 0 would stretch every later note without end
        engine::Log::Warning("Measure " + std::to_string(measure.Number) + " of \"" + songName_ +
                             "\" has a metronome mark without a tempo; the tempo before it stays");
    // Zero marks a song whose opening values are not set yet, so only the first measure applied
    // fills them, after its own tempo and divisions are in place. At 120 the tail threshold is 0.5
    // / 2.5 = 0.2 s. Replays after a jump find a tempo here and change nothing.
    if (song_.bpm == 0) {
        song_.bpm = timeData_.Bpm;
        song_.minDurationWithTail = timeData_.QuarterNoteDuration / 2.5f;
        song_.ticksPerQuarterNote = static_cast<float>(timeData_.DivisionsPerQuarterNote);
    }
}

// In seconds at the current tempo: 6/8 at 120 gives 0.5 * (6 * 4 / 8) = 1.5.
float MusicXMLToSongConverter::MeasureLength() const {
    const Time& t = timeData_.TimeSignature;
    // Before any time signature an empty measure has no length to pass.
    if (t.BeatType == 0) return 0;
    // The product in 64 bits: a huge beat count must not overflow.
    return timeData_.QuarterNoteDuration *
           (static_cast<float>(static_cast<int64_t>(t.Beats) * 4) / static_cast<float>(t.BeatType));
}

void MusicXMLToSongConverter::ProcessNotes(const MeasurePartWise& measure, int index) {
    measureIndex_ = index;
    for (const MeasureElement& element : measure.MeasureElements) {
        const Note* note = std::get_if<Note>(&element);
        if (!note) continue;
        noteIndex_ = note->IndexInMeasure;
        // Both type checks come before CalculateNoteDuration, so a bad type is reported with its
        // place in the score rather than by the bare table error.
        if (note->Type.empty()) FailAtNote(SongConversionException::NoteTypeMissingKey);
        if (!KnownType(note->Type)) FailAtNote(SongConversionException::NoteTypeUnknownKey, note->Type);
        float d = CalculateNoteDuration(*note) * timeData_.QuarterNoteDuration;
        if (!note->IsRest && note->Pitch) {
            // Start is tested before stop so that a note carrying both, in the middle of a chain,
            // keeps the tie open. At 120, a quarter tied to an eighth of the same pitch becomes
            // one note of 0.5 + 0.25 = 0.75 s.
            if (IsStartOfTie(*note)) {
                AddToTie(*note->Pitch, d);
            } else if (IsEndOfTie(*note)) {
                AddToTie(*note->Pitch, d);
                FlushTie();
            } else if (!tieData_.Pitch) {
                EmitNote(*note->Pitch, d, timeData_.CurrentTime);
            } else {
                // A tie is open but this note has no tie mark. With the same pitch it is merged as
                // the last link; with another pitch AddToTie emits the held note first, and the
                // flush then emits this one.
                AddToTie(*note->Pitch, d);
                FlushTie();
            }
        }
        // Every note moves the clock: chord tones follow each other, voices play as one line.
        timeData_.CurrentTime += d;
    }
}

void MusicXMLToSongConverter::AddToTie(const Pitch& pitch, float duration) {
    if (tieData_.Pitch && EqualPitches(*tieData_.Pitch, pitch)) {
        tieData_.TieDuration += duration;
        return;
    }
    // A different pitch ends the pending tie, which must be emitted before its data is
    // overwritten. The start time is right because ProcessNotes advances the clock only after this
    // call.
    FlushTie();
    tieData_.Pitch = pitch;
    tieData_.TieDuration = duration;
    tieData_.TieStartTime = timeData_.CurrentTime;
}

// Clearing the data after emitting makes a second call harmless, so callers needn't know whether a
// tie is pending.
void MusicXMLToSongConverter::FlushTie() {
    if (!tieData_.Pitch) return;
    EmitNote(*tieData_.Pitch, tieData_.TieDuration, tieData_.TieStartTime);
    tieData_ = {};
}

// Both ways to a finished note end here, so the pitch checks cover tied and single notes alike.
// The step must be an upper-case letter, and the checks must precede GetFluteIndex.
void MusicXMLToSongConverter::EmitNote(const Pitch& pitch, float duration, float time) {
    if (pitch.Step.empty() || std::string_view("ABCDEFG").find(pitch.Step[0]) == std::string_view::npos)
        FailAtNote(SongConversionException::PitchStepKey, pitch.Step);
    // Beyond MusicXML's octaves 0 to 9 and double sharps and flats lies no instrument, only a
    // damaged file (whose numbers would overflow the note index).
    if (pitch.Octave < 0 || pitch.Octave > 9 || pitch.Alter < -4 || pitch.Alter > 4)
        FailAtNote(SongConversionException::PitchRangeKey, pitch.Step + std::to_string(pitch.Octave));
    SongNote note;
    // Uses the tempo and divisions in force when the note is emitted. A merged tie loses the gap
    // once, from its total length.
    note.length = GetUpdatedNoteDuration(songName_, duration, timeData_);
    note.fluteIndex = GetFluteIndex(pitch, otherData_.OctaveFix);
    note.alter = pitch.Alter;
    note.time = time;
    note.indexInSong = static_cast<int>(song_.notes.size());
    song_.notes.push_back(note);
}

Song MusicXMLToSongConverter::ConvertScoreXmlToSong(const ScorePartWise& score) {
    // Initialize and FailAtNote take the first part and measure without checking, so an empty
    // score has to be refused before them.
    if (score.Parts.empty() || score.Parts.front().Measures.empty())
        throw std::invalid_argument("The score has no part with measures to play");
    Initialize(score);
    const auto& measures = score.Parts.front().Measures;
    for (const MeasureVisit& visit : MeasureOrder::Walk(measures)) {
        // A repeat back to index 4 replays the properties of measures 0 to 3, and the common call
        // below adds those of measure 4. The opening tempo goes first because the target may lie
        // before any tempo mark. CurrentTime is left alone, since the song plays on.
        if (visit.afterJump) {
            // Divisions, time signature and tempo as they stand at the jump target.
            timeData_.SetBpm(tempoRule_.OpeningTempo);
            for (int j = 0; j < visit.index; ++j) ApplyMeasureProperties(measures[static_cast<size_t>(j)], j);
        }
        const MeasurePartWise& measure = measures[static_cast<size_t>(visit.index)];
        ApplyMeasureProperties(measure, visit.index);
        // A whole-measure rest: a multi-measure rest, a measure it covers, or an emptied
        // (collapsed) measure.
        if (visit.wholeRest) timeData_.CurrentTime += MeasureLength();
        else ProcessNotes(measure, visit.index);
    }
    // The score is only borrowed for the duration of the call, so the pointer is dropped. The
    // moved-from song_ is replaced by the next Initialize.
    score_ = nullptr;
    return std::move(song_);
}

// Expects startTime to be the clock before the measure's notes, and has to run before another
// measure changes the tempo or time signature. Differences up to a millisecond pass as rounding.
void MusicXMLToSongConverter::CompareNoteAndMeasureDurations(const MeasurePartWise& measure, float startTime) const {
    float expected = MeasureLength();
    float actual = timeData_.CurrentTime - startTime;
    if (std::fabs(expected - actual) > 0.001f) {
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "%s -> Measure %d duration: %g vs Notes Duration: %g", songName_.c_str(),
                      measure.Number - 1, expected, actual);
        engine::Log::Warning(buffer);
    }
}

}  // namespace tovrik
