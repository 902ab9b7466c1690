/*
 * Builds MusicXML text from small pieces and parses it into a score. Callers join the fragments in
 * the order they should stand inside a measure, and MakeScore wraps each joined string in a
 * measure of a single part. The strings are pasted in unescaped, so arguments have to be valid XML
 * content.
 */
#pragma once
// Small MusicXML scores for the sheet's tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "music/musicxml/MusicXmlParser.h"
#include "music/musicxml/Score.h"

namespace tovrik::test {

// Divisions are the duration units in one quarter; with 2, a quarter note needs duration 2.
inline std::string FirstAttributes(int divisions = 1, int beats = 4, int beatType = 4) {
    return "<attributes><divisions>" + std::to_string(divisions) + "</divisions><time><beats>" +
           std::to_string(beats) + "</beats><beat-type>" + std::to_string(beatType) +
           "</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>";
}

inline std::string Metronome(const std::string& unit, float perMinute) {
    return "<direction><direction-type><metronome><beat-unit>" + unit + "</beat-unit><per-minute>" +
           std::to_string(perMinute) + "</per-minute></metronome></direction-type></direction>";
}

// The extra text goes after the type, which is where the tests put ties; an alter of 0 writes no
// element.
inline std::string NoteXml(const std::string& step, int octave, int duration, const std::string& type,
                           const std::string& extra = "", int alter = 0) {
    std::string pitch = "<pitch><step>" + step + "</step>" +
                        (alter != 0 ? "<alter>" + std::to_string(alter) + "</alter>" : std::string()) + "<octave>" +
                        std::to_string(octave) + "</octave></pitch>";
    return "<note>" + pitch + "<duration>" + std::to_string(duration) + "</duration><voice>1</voice><type>" + type +
           "</type>" + extra + "</note>";
}

inline std::string RestXml(int duration, const std::string& type) {
    return "<note><rest/><duration>" + std::to_string(duration) + "</duration><voice>1</voice><type>" + type +
           "</type></note>";
}

inline std::string Barline(const std::string& location, const std::string& inner) {
    return "<barline location=\"" + location + "\">" + inner + "</barline>";
}

// A part-wise score of one part; each entry is the inside of one <measure>.
inline std::shared_ptr<MusicXml::ScorePartWise> MakeScore(const std::vector<std::string>& measures) {
    std::string xml =
        "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list><score-part "
        "id=\"P1\"><part-name>R</part-name></score-part></part-list><part id=\"P1\">";
    // Measure numbers start at 1, while the tests count measures from 0.
    for (size_t k = 0; k < measures.size(); ++k)
        xml += "<measure number=\"" + std::to_string(k + 1) + "\">" + measures[k] + "</measure>";
    xml += "</part></score-partwise>";
    auto base = MusicXml::MusicXmlParser::GetScore(xml);
    // The cast gives null if the parser returns another kind of score.
    return std::dynamic_pointer_cast<MusicXml::ScorePartWise>(base);
}

}  // namespace tovrik::test
