/*
 * Writes a chord symbol as text by joining root, kind suffix, degrees and bass in that order, each
 * left out when absent. The kind is translated through a fixed table, and the other parts format
 * themselves.
 */
#include "music/musicxml/Harmony.h"

#include <array>
#include <string_view>

namespace tovrik::MusicXml {
namespace {
// Both views point at string literals, so the table can be built at compile time and needs no
// ownership.
struct KindRow {
    std::string_view kind;
    std::string_view suffix;
};
// clang-format off
constexpr std::array<KindRow, 33> KindSuffixes = {{
    {"major", ""},                 {"minor", "m"},
    {"augmented", "aug"},          {"diminished", "dim"},
    {"dominant", "7"},             {"major-seventh", "maj7"},
    {"minor-seventh", "m7"},       {"diminished-seventh", "dim7"},
    {"augmented-seventh", "aug7"}, {"half-diminished", "m7(b5)"},
    {"major-minor", "m(maj7)"},    {"major-sixth", "6"},
    {"minor-sixth", "m6"},         {"dominant-ninth", "9"},
    {"major-ninth", "maj9"},       {"minor-ninth", "m9"},
    {"dominant-11th", "11"},       {"major-11th", "maj11"},
    {"minor-11th", "m11"},         {"dominant-13th", "13"},
    {"major-13th", "maj13"},       {"minor-13th", "m13"},
    {"suspended-second", "(sus2)"},{"suspended-fourth", "(sus4)"},
    {"power", "5"},                {"pedal", ""},
    {"other", ""},                 {"none", "none"},
    {"Neapolitan", "Neapolitan"},  {"Italian", "Italian"},
    {"French", "French"},          {"German", "German"},
    {"Tristan", "Tristan"},
}};
// clang-format on
}  // namespace

std::string Semitone::ToString() const {
    std::string text;
    if (Step != '\0') text += Step;
    if (Alter > 0) text += '#';
    if (Alter < 0) text += 'b';
    return text;
}

// A degree without a type gives nothing. An added 9 gives "(add9)", an added 4 gives "(sus4)".
std::string HarmonyDegree::ToString() const {
    if (!Type || *Type != "add") return {};
    return (Value > 7 ? "(add" : "(sus") + std::to_string(Value) + ")";
}

// A plain search by exact, case-sensitive name. "major", "pedal" and "other" give an empty suffix
// just as an unknown kind does, so the result cannot tell them apart.
std::string Harmony::KindSuffix(const std::string& kind) {
    for (const KindRow& row : KindSuffixes)
        if (row.kind == kind) return std::string(row.suffix);
    return {};
}

// Root A with Alter -1, kind "minor-seventh" and bass E give "Ab", "m7" and "/E", so "Abm7/E".
std::string Harmony::ToString() const {
    std::string text;
    if (Root) text += Root->ToString();
    if (Kind) text += KindSuffix(*Kind);
    if (Degrees)
        for (const HarmonyDegree& d : *Degrees) text += d.ToString();
    if (Bass) text += "/" + Bass->ToString();
    return text;
}

}  // namespace tovrik::MusicXml
