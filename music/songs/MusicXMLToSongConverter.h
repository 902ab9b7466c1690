#pragma once
// Turns the first part of a part-wise score into a Song: repeats and voltas unfolded
// (in the order of MeasureOrder, which the sheet's marker follows too),
// tied notes merged, note types, dots and tuplets timed at the tempo of the metronome
// marks, pitches turned into recorder notes, and every note shortened by a gap that
// depends on the tempo. A score without metronome marks takes its tempo from its
// <sound tempo> marks, and one with neither plays at MusicXML's default of 120; notes
// before the first mark play at the tempo of that mark. Made fresh for each conversion.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "music/musicxml/Score.h"
#include "music/songs/Song.h"

namespace tovrik {

// A score the conversion cannot play: the localized text of its key with part, measure and
// note, then the localized "msg-import-failed", like the reader's errors.
class SongConversionException : public std::runtime_error {
public:
    // {0} note, {1} part, {2} measure.
    static constexpr const char* NoteTypeMissingKey = "msg-error-convert-note-type-missing";
    // {0} note, {1} part, {2} measure, {3} the type.
    static constexpr const char* NoteTypeUnknownKey = "msg-error-convert-note-type-unknown";
    // {0} part, {1} measure.
    static constexpr const char* BeatUnitMissingKey = "msg-error-convert-beat-unit-missing";
    // {0} part, {1} measure, {2} the beat unit.
    static constexpr const char* BeatUnitUnknownKey = "msg-error-convert-beat-unit-unknown";
    // {0} note, {1} part, {2} measure, {3} the step.
    static constexpr const char* PitchStepKey = "msg-error-convert-pitch-step-invalid";
    // {0} note, {1} part, {2} measure, {3} the pitch as written (step, octave).
    static constexpr const char* PitchRangeKey = "msg-error-convert-pitch-out-of-range";

    SongConversionException(std::string key, const std::vector<std::string>& args);
    const std::string& key() const { return key_; }

private:
    std::string key_;
};

class MusicXMLToSongConverter {
public:
    static constexpr const char* IndieZovevaName = "Indie Zoveva";
    // Quarter notes per minute of a score that gives no tempo (MusicXML's default).
    static constexpr float DefaultTempo = 120;

    struct TimeData {
        float CurrentTime = 0;
        int DivisionsPerQuarterNote = 0;
        MusicXml::Time TimeSignature;
        float Bpm = 0;
        float QuarterNoteDuration = 0;
        void SetBpm(float bpm) {
            Bpm = bpm;
            QuarterNoteDuration = 60.0f / bpm;
        }
    };
    struct TieData {
        std::optional<MusicXml::Pitch> Pitch;
        float TieDuration = 0;
        float TieStartTime = 0;
    };
    struct OtherData {
        int OctaveFix = 0;
    };

    // Throws SongConversionException for a note type or beat unit it does not know and
    // for a step that is not A..G.
    Song ConvertScoreXmlToSong(const MusicXml::ScorePartWise& score);

    // Throws std::runtime_error naming the type when the table has no such type.
    static float GetLengthValueFromNoteType(const std::string& type);
    static float CalculateBpm(const MusicXml::Metronome& metronome);
    // In quarter notes: type length x dots x tuplet ratio (the written duration is not used).
    static float CalculateNoteDuration(const MusicXml::Note& note);
    static int GetFluteIndex(const MusicXml::Pitch& pitch, int octaveFix);
    static float GetUpdatedNoteDuration(const std::string& songName, float noteDuration, const TimeData& timeData);
    static bool EqualPitches(const MusicXml::Pitch& a, const MusicXml::Pitch& b);
    static bool IsStartOfTie(const MusicXml::Note& note);
    static bool IsEndOfTie(const MusicXml::Note& note);
    static bool HasRepeatStart(const MusicXml::MeasureBase& measure);
    static bool HasRepeatEnd(const MusicXml::MeasureBase& measure);
    static bool HasRepeatEndingNumber(const MusicXml::MeasureBase& measure);

    // Which marks set a part's tempo, and the tempo it opens with (up to its first mark). The
    // sheet's marker keeps time by the same rule, so it stays with the song.
    struct TempoRule {
        float OpeningTempo = DefaultTempo;
        bool FromSound = false;  // no metronome mark anywhere: <sound tempo> marks rule
    };
    static TempoRule ChooseTempoRule(const MusicXml::PartWisePart& part);
    // The tempo the measure sets under the rule; nothing when it sets none or an unusable one.
    static std::optional<float> MeasureTempo(const MusicXml::MeasurePartWise& measure, const TempoRule& rule);

    // Development aid: logs when the notes of a measure do not fill its time signature.
    void CompareNoteAndMeasureDurations(const MusicXml::MeasurePartWise& measure, float startTime) const;

    const TimeData& timeData() const { return timeData_; }

private:
    void Initialize(const MusicXml::ScorePartWise& score);
    void ApplyMeasureProperties(const MusicXml::MeasurePartWise& measure, int index);
    // Refuses a metronome mark whose beat unit has no length; index names its measure.
    void CheckBeatUnit(const MusicXml::Metronome& metronome, int index) const;
    void ProcessNotes(const MusicXml::MeasurePartWise& measure, int index);
    [[noreturn]] void FailAtNote(const char* key, const std::string& value = {}) const;
    void AddToTie(const MusicXml::Pitch& pitch, float duration);
    void FlushTie();
    void EmitNote(const MusicXml::Pitch& pitch, float duration, float time);
    float MeasureLength() const;

    TimeData timeData_;
    TieData tieData_;
    OtherData otherData_;
    Song song_;
    const MusicXml::ScorePartWise* score_ = nullptr;
    std::string songName_;
    TempoRule tempoRule_;
    int measureIndex_ = 0;  // of the note being converted, for errors
    int noteIndex_ = 0;
};

}  // namespace tovrik
