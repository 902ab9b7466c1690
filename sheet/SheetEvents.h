#pragma once
// The sheet's own event model: notes and rests with a beat length, tempo and time-signature
// changes, and a measure model that splits a flat event list into measures.
#include <memory>
#include <optional>
#include <typeinfo>
#include <string>
#include <vector>

#include "sheet/BeatLength.h"

namespace tovrik {

enum class MusicEventType { Note = 0, Rest = 1, TimeSignature = 2, Tempo = 3 };

class TimedEvent {
public:
    explicit TimedEvent(float time) : Time(time) {}
    virtual ~TimedEvent() = default;
    // True when the event's class is exactly T (a NoteEvent is not a LastingEvent here).
    template <typename T>
    bool HasType() const {
        return typeid(*this) == typeid(T);
    }
    float Time = 0;
};

class LastingEvent : public TimedEvent {
public:
    LastingEvent(float time, BeatLength length) : TimedEvent(time), Length(length) {}
    float EndTime() const { return Time + Length.Value; }
    BeatLength Length;
};

class NoteEvent : public LastingEvent {
public:
    NoteEvent(float time, BeatLength length, int semitone, int octave, NoteEvent* tiedNote = nullptr)
        : LastingEvent(time, length), Semitone(semitone), Octave(octave), TiedNote(tiedNote) {}
    int Semitone = 0;  // step letter's semitone plus alteration: -2..13, not wrapped
    int Octave = 0;
    NoteEvent* TiedNote = nullptr;  // continuation after a cut; owned by the measure holding it
};

class RestEvent : public LastingEvent {
public:
    using LastingEvent::LastingEvent;
};

class TempoEvent : public TimedEvent {
public:
    TempoEvent(float time, float bpm) : TimedEvent(time), Bpm(bpm) {}
    float Bpm = 0;
};

class TimeSignatureEvent : public TimedEvent {
public:
    TimeSignatureEvent(float time, int beatsPerMeasure, BeatLength beatNoteValue)
        : TimedEvent(time), BeatsPerMeasure(beatsPerMeasure), BeatNoteValue(beatNoteValue) {}
    // The note value as a power of two (4 a quarter), not dotted.
    TimeSignatureEvent(float time, int beatsPerMeasure, int beatNotePowerOfTwo)
        : TimeSignatureEvent(time, beatsPerMeasure, BeatLength::CreateFromPowerOfTwo(beatNotePowerOfTwo, false)) {}

    float Length() const { return BeatNoteValue.Value * static_cast<float>(BeatsPerMeasure); }
    float EndTime() const { return Time + Length(); }
    bool Equals(const TimeSignatureEvent& other) const {
        return BeatsPerMeasure == other.BeatsPerMeasure && BeatNoteValue.Value == other.BeatNoteValue.Value;
    }
    float StrongBeatInterval() const;
    float BeatUnitLength() const;
    float BeatSubUnitLength() const;
    std::string ToString() const;

    int BeatsPerMeasure = 0;
    BeatLength BeatNoteValue;
};

// A measure of the measure model: its events lie in [Time, EndTime).
class Measure {
public:
    static constexpr float EndTimeAllowance = 0.0625f;
    static constexpr float MinRestLength = 0.0625f;

    static constexpr int MaxRestsPerFilling = 100;

    Measure(float time, std::shared_ptr<TimeSignatureEvent> timeSignature);
    // Throws std::invalid_argument when the event starts outside the measure.
    void AddEvent(std::shared_ptr<LastingEvent> event);
    // Rests from `from` to `to` (clipped to the measure's end): whole strong beats, a beat
    // unit, half beats, then what is left; a LoopAvoidedException past MaxRestsPerFilling.
    void FillWithRests(float from, float to);

    // Events sorted by time, split into measures from 0 (each starting with the signature in
    // force there and holding the tempos that fall in it), every gap filled with rests.
    // std::invalid_argument without a signature or for one without length.
    static std::vector<std::shared_ptr<Measure>> GenerateMeasuresFrom(
        const std::vector<std::shared_ptr<LastingEvent>>& events,
        const std::vector<std::shared_ptr<TimeSignatureEvent>>& timeSignatures,
        const std::vector<std::shared_ptr<TempoEvent>>& tempos);
    // Notes over a bar line, and notes no single figure shows over their beat unit's end, are
    // cut there into chains of tied notes (TiedNote), the pieces kept in time order.
    static void CalculateTies(const std::vector<std::shared_ptr<Measure>>& measures);
    bool IsEmpty() const;
    std::string ToString() const;

    float Time = 0;
    float EndTime = 0;
    std::vector<std::shared_ptr<LastingEvent>> LastingEvents;
    std::shared_ptr<TimeSignatureEvent> TimeSignature;
    std::optional<std::vector<std::shared_ptr<TempoEvent>>> Tempos;
};

class Track {
public:
    int ID = 0;
    std::vector<std::shared_ptr<Measure>> Measures;
};

class MusicComposition {
public:
    std::vector<Track> Tracks;
    std::vector<std::shared_ptr<TempoEvent>> Tempos;
    std::vector<std::shared_ptr<TimeSignatureEvent>> TimeSignatures;
    const std::vector<std::shared_ptr<Measure>>* Measures() const {
        return Tracks.empty() ? nullptr : &Tracks.front().Measures;
    }
};

}  // namespace tovrik
