#pragma once
// A note of a measure and the other elements of a measure's element list.
#include <optional>
#include <string>
#include <vector>

namespace tovrik::MusicXml {

struct Pitch {
    std::string Step;  // "A".."G"
    int Alter = 0;     // semitones: +1 sharp, -1 flat
    int Octave = 0;    // middle C in octave 4
};

struct Tie {
    std::optional<std::string> Type;  // "start", "stop"
};

struct TimeModification {
    int ActualNotes = 0;
    int NormalNotes = 0;
    std::optional<std::string> NormalType;
};

struct Beam {
    int Number = 0;
    std::optional<std::string> Type;  // "begin", "continue", "end" ...
};

struct Slur {
    std::optional<std::string> Type;
};
struct Tied {
    std::optional<std::string> Type;
};
struct Tuplet {
    std::optional<std::string> Type;
    int Number = 0;
    std::optional<std::string> Placement;
    bool HasBracket = false;
    std::string HasBracket_Surrogate() const { return HasBracket ? "yes" : "no"; }
};

struct Notations {
    std::optional<MusicXml::Slur> Slur;
    std::optional<MusicXml::Tied> Tied;
    std::optional<MusicXml::Tuplet> Tuplet;
};

struct Note {
    bool IsChordTone = false;
    std::optional<MusicXml::Pitch> Pitch;
    bool IsRest = false;
    int Duration = -1;  // ticks (divisions); -1 when the score gives none
    std::optional<std::vector<Tie>> Ties;
    int Voice = -1;
    std::string Type;  // "quarter", "eighth" ...
    int NDots = 0;
    std::optional<std::string> Accidental;
    std::optional<MusicXml::TimeModification> TimeModification;
    std::optional<std::string> Stem;
    int Staff = -1;
    std::optional<std::vector<Beam>> Beams;
    std::optional<MusicXml::Notations> Notations;
    // Where the note stands among all child elements of its measure, from 0 (the reader's
    // note number in messages is this + 1).
    int IndexInMeasure = 0;

    // Text forms for writing XML out: empty text when the flag holds, else absent.
    std::optional<std::string> IsChordTone_Surrogate() const { return Flag(IsChordTone); }
    std::optional<std::string> IsRest_Surrogate() const { return Flag(IsRest); }
    std::optional<std::string> IsDotted_Surrogate() const { return Flag(NDots > 0); }

private:
    static std::optional<std::string> Flag(bool on) { return on ? std::optional<std::string>("") : std::nullopt; }
};

struct Backup {
    int Duration = 0;
};
struct Forward {
    int Duration = 0;
};

enum class Syllabic { None = 0, Begin = 1, Single = 2, End = 3, Middle = 4 };
// Declared for the sheet music, which compares lyrics; the reader makes none.
struct Lyric {
    MusicXml::Syllabic Syllabic = MusicXml::Syllabic::None;
    std::optional<std::string> Text;
};
struct Unpitched {
    char Step = '\0';
    int Octave = 0;
};

}  // namespace tovrik::MusicXml
