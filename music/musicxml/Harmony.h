#pragma once
// Chord symbols of a measure and their text ("Abm7/E", "D7(add9)").
#include <optional>
#include <string>
#include <vector>

namespace tovrik::MusicXml {

struct Semitone {
    char Step = '\0';
    int Alter = 0;
    // The step, then one "#" or "b" whatever the amount of the alteration.
    std::string ToString() const;
};
struct HarmonyRoot : Semitone {};
struct HarmonyBass : Semitone {};

struct HarmonyDegree {
    int Value = 0;
    int Alter = 0;
    std::optional<std::string> Type;
    // "(add<n>)" above 7, else "(sus<n>)", for an "add" degree; nothing for other types.
    std::string ToString() const;
};

struct Harmony {
    std::optional<HarmonyRoot> Root;
    std::optional<HarmonyBass> Bass;
    std::optional<std::string> Kind;
    std::optional<std::vector<HarmonyDegree>> Degrees;
    std::string ToString() const;
    // The suffix written for a chord kind; empty for an unknown kind.
    static std::string KindSuffix(const std::string& kind);
};

}  // namespace tovrik::MusicXml
