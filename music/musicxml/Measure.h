#pragma once
// Measures and what they hold: attributes, barlines, the first direction and the
// element list (notes, backups, forwards, chord symbols in document order).
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "music/musicxml/Harmony.h"
#include "music/musicxml/Note.h"

namespace tovrik::MusicXml {

struct Key {
    int Fifths = 0;
    std::string Mode;
};

enum class TimeSymbol { Normal = 0, Common = 1, Cut = 2, SingleNumber = 3 };

struct Time {
    int Beats = 0;
    int BeatType = 0;
    TimeSymbol Symbol = TimeSymbol::Normal;
};

struct Clef {
    int Number = 1;
    std::string Sign;
    int Line = 0;
    int OctaveChange = 0;
};

struct MeasureStyle {
    int MultipleRest = 0;  // how many whole-rest measures this measure stands for
};

struct MeasureAttributes {
    int Divisions = 0;  // ticks per quarter note; 0 when absent
    std::optional<MusicXml::Key> Key;
    std::optional<MusicXml::Time> Time;
    std::optional<MusicXml::Clef> Clef;
    std::optional<MeasureStyle> Style;
};

struct BarlineEnding {
    int Number = 0;  // the smallest listed ending number, at most 2
    std::optional<std::string> Type;
};
struct BarlineRepeat {
    std::optional<std::string> Direction;  // "forward", "backward"
};
struct Barline {
    std::optional<std::string> Location;
    std::optional<std::string> BarStyle;
    std::optional<BarlineEnding> Ending;
    std::optional<BarlineRepeat> Repeat;
};

struct Metronome {
    std::optional<std::string> BeatUnit;
    float PerMinute = 0;
};
struct MeasureDirectionType {
    std::optional<MusicXml::Metronome> Metronome;
};
struct MeasureDirection {
    std::optional<MeasureDirectionType> DirectionType;
};

// monostate is an empty entry (a backup or forward without a duration): skipped by readers.
using MeasureElement = std::variant<std::monostate, Note, Backup, Forward, Harmony>;

struct MeasureBase {
    std::optional<MeasureAttributes> Attributes;
    std::optional<std::vector<Barline>> Barlines;
    std::optional<MeasureDirection> Direction;
    // The first <sound tempo> of the measure (its own or inside any direction), in quarter
    // notes per minute: many scores give their tempo only this way.
    std::optional<float> SoundTempo;
    std::vector<MeasureElement> MeasureElements;

protected:
    MeasureBase() = default;  // only as a part-wise measure or a time-wise part
};

struct MeasurePartWise : MeasureBase {
    int Number = 0;
};

struct TimeWisePart : MeasureBase {
    std::string Id;
};

struct MeasureTimeWise {
    int Number = 0;
    std::vector<TimeWisePart> Parts;
};

struct PartWisePart {
    std::string Id;
    std::vector<MeasurePartWise> Measures;
};

}  // namespace tovrik::MusicXml
