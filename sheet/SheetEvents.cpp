/*
 * Works out how a time signature groups its beats, and lets a measure check, hold and describe its
 * events.
 */
#include "sheet/SheetEvents.h"

#include <sstream>
#include <stdexcept>

namespace tovrik {

// Measured in beats, 4/4 gives two, 3/4 and 6/8 give three, and a single-beat measure gives one.
float TimeSignatureEvent::StrongBeatInterval() const {
    float v = BeatNoteValue.Value;
    if (BeatsPerMeasure < 2) return v;
    return BeatsPerMeasure % 3 != 0 ? v * 2 : v * 3;
}

float TimeSignatureEvent::BeatUnitLength() const {
    float v = BeatNoteValue.Value;
    // Three beats are excepted from the dotted rule: 3/4 counts single beats.
    if (BeatsPerMeasure == 3 || BeatsPerMeasure % 3 != 0) return v;
    return v * 3;  // 6/8, 9/8, 12/8 count in dotted beats
}

float TimeSignatureEvent::BeatSubUnitLength() const {
    float v = BeatNoteValue.Value;
    return BeatsPerMeasure % 3 != 0 ? v / 2 : v;
}

std::string TimeSignatureEvent::ToString() const {
    return std::to_string(BeatsPerMeasure) + "/" +
           std::to_string(BeatLengthTypeExtensions::ToPowerOfTwo(BeatNoteValue.Type));
}

// Without a signature the measure has no length, so AddEvent rejects every event.
Measure::Measure(float time, std::shared_ptr<TimeSignatureEvent> timeSignature)
    : Time(time), TimeSignature(std::move(timeSignature)) {
    EndTime = Time + (TimeSignature ? TimeSignature->Length() : 0.0f);
}

void Measure::AddEvent(std::shared_ptr<LastingEvent> event) {
    if (!event) return;
    // The end is exclusive: an event starting exactly there belongs to the next measure.
    if (event->Time < Time || event->Time >= EndTime) {
        std::ostringstream s;
        s << "Invalid event starting time (" << event->Time << ") for measure [" << Time << ", " << EndTime << "[";
        throw std::invalid_argument(s.str());
    }
    LastingEvents.push_back(std::move(event));
}

// A measure holding no events at all is not empty in this sense; it needs exactly one rest.
bool Measure::IsEmpty() const { return LastingEvents.size() == 1 && LastingEvents.front()->HasType<RestEvent>(); }

std::string Measure::ToString() const {
    float current = LastingEvents.empty() ? Time : LastingEvents.back()->EndTime();
    std::ostringstream s;
    s << "Time: [" << Time << ", " << EndTime << "[    Currently: [" << Time << ", " << current << "[    "
      << LastingEvents.size() << " event(s)";
    return s.str();
}

}  // namespace tovrik
