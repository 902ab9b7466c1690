/*
 * Builds the whole score in memory as one MusicXML string: a header, one measure per loop pass,
 * then the closing tags. Nothing is random, so a given measure count yields the same bytes on each
 * run and timings stay comparable. Pitches repeat every 7 measures and rhythms every 4, so apart
 * from the measure numbers and the opening attributes the music repeats every 28.
 */
#pragma once
// A long part-wise score as notation programs write one: 4/4 at quarter = 96, chord
// symbols, beams, ties, rests and voices. Shared by the reading benchmark and the
// whole-process measurement (bench/process/).
#include <string>

namespace tovrik::bench {

inline std::string LongScore(int measures = 2000) {
    static const char* steps[] = {"C", "D", "E", "F", "G", "A", "B"};
    // Durations count divisions, 4 to a quarter as the first measure declares: 2 is an eighth, 8 a
    // half, 16 a whole. Nothing checks that duration and type agree, so callers must pass matching
    // values. The extra text is inserted as it is and has to end with its own newline.
    auto note = [](const char* step, int octave, int duration, const char* type, const std::string& extra = "") {
        return std::string("      <note>\n        <pitch><step>") + step + "</step><octave>" + std::to_string(octave) +
               "</octave></pitch>\n        <duration>" + std::to_string(duration) +
               "</duration>\n        <voice>1</voice>\n        <type>" + type + "</type>\n" + extra +
               "        <stem>up</stem>\n      </note>\n";
    };
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Partwise//EN\" "
        "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
        "<score-partwise version=\"3.1\">\n  <work><work-title>Long Song</work-title></work>\n"
        "  <identification><creator type=\"composer\">Generated</creator><encoding><software>bench</software>"
        "</encoding></identification>\n"
        "  <part-list><score-part id=\"P1\"><part-name>Recorder</part-name></score-part></part-list>\n"
        "  <part id=\"P1\">\n";
    for (int m = 0; m < measures; ++m) {
        xml += "    <measure number=\"" + std::to_string(m + 1) + "\">\n";
        // Divisions, key, time, clef and tempo stay in force until changed, so only the first
        // measure carries them.
        if (m == 0)
            xml +=
                "      <attributes><divisions>4</divisions><key><fifths>0</fifths><mode>major</mode></key>"
                "<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef>"
                "</attributes>\n      <direction placement=\"above\"><direction-type><metronome><beat-unit>quarter"
                "</beat-unit><per-minute>96</per-minute></metronome></direction-type><sound tempo=\"96\"/></direction>\n";
        xml += "      <harmony><root><root-step>" + std::string(steps[m % 7]) + "</root-step></root><kind>major</kind></harmony>\n";
        // The chord's root, third and fifth by letter, wrapping at 7: m = 5 gives A, C, E.
        // Wrapping changes the letter only; the octave is fixed in each case below.
        const char* a = steps[m % 7];
        const char* b = steps[(m + 2) % 7];
        const char* c = steps[(m + 4) % 7];
        // Each pattern must add up to 16 divisions, a full 4/4 measure: 4+4+8, then 2+2+6+2+4 with
        // the rest, then 8+4+4, then 16.
        switch (m % 4) {
            case 0:
                xml += note(a, 4, 4, "quarter") + note(b, 4, 4, "quarter") + note(c, 5, 8, "half");
                break;
            case 1:
                xml += note(a, 5, 2, "eighth", "        <beam number=\"1\">begin</beam>\n") +
                       note(b, 5, 2, "eighth", "        <beam number=\"1\">end</beam>\n") +
                       note(c, 4, 6, "quarter", "        <dot/>\n") + note(a, 4, 2, "eighth") +
                       "      <note>\n        <rest/>\n        <duration>4</duration>\n        <voice>1</voice>\n"
                       "        <type>quarter</type>\n      </note>\n";
                break;
            case 2:
                // Both tied notes need the same pitch, here b in octave 5, and sound as one of 12
                // divisions. The tie element stands for the sound, tied for the drawn curve.
                xml += note(b, 5, 8, "half", "        <tie type=\"start\"/>\n        <notations><tied type=\"start\"/></notations>\n") +
                       note(b, 5, 4, "quarter", "        <tie type=\"stop\"/>\n        <notations><tied type=\"stop\"/></notations>\n") +
                       note(c, 4, 4, "quarter");
                break;
            default:
                xml += note(a, 4, 16, "whole");
                break;
        }
        xml += "    </measure>\n";
    }
    xml += "  </part>\n</score-partwise>\n";
    return xml;
}

}  // namespace tovrik::bench
