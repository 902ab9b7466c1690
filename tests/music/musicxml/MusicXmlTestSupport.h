/*
 * Builds MusicXML text from small string helpers and gives tests a private, generated localization
 * sheet to run against. The fixture points the global resources root at its own temporary folder,
 * writes the sheet there, loads English and then collects log lines of error level or above. Its
 * setup order matters, because the sheet has to be on disk before the language is loaded. The
 * builders nest: notes, metronome marks and attributes form the body of a measure, and measures
 * joined together form the content of the score. They paste their arguments in without XML
 * escaping, so callers pass text that is already valid inside an element.
 */
#pragma once
// Shared by the MusicXML and song tests: a temporary resources root with an English
// sheet holding the reader's messages, captured log lines, and score builders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "framework/localization/Language.h"
#include "tests/support/TestHost.h"

namespace tovrik::music_test {

// Binary mode keeps the bytes as stored, carriage returns included. A file that cannot be opened
// gives an empty string, not an exception.
inline std::string ReadFixture(const std::string& relative) {
    std::ifstream in(std::filesystem::path(TOVRIK_TEST_DATA_DIR) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates missing parent folders first and replaces an existing file. The stream is a temporary,
// so it is flushed and closed at the end of its statement and the file can be read as soon as this
// returns.
inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The message keys of the reader: each text shows its arguments so tests can read them back.
inline std::string ParserSheet() {
    // These keys take no arguments, so each one simply serves as its own text.
    const char* keys[] = {
        "msg-error-parser-score-parts-list-node-missing", "msg-error-parser-score-part-missing",
        "msg-error-parser-score-part-attributes-missing", "msg-error-parser-score-part-nodes-missing",
        "msg-error-parser-score-part-nodes-attributes-missing", "msg-error-parser-score-part-ids-dont-match-part-list",
        "msg-error-parser-score-measure-nodes-missing",
    };
    std::string sheet = "key,en-GB\n";
    for (const char* k : keys) sheet += std::string(k) + "," + k + "\n";
    sheet += "msg-error-parser-measure-nodes-missing,\"No measures in part {0}.\"\n";
    sheet += "msg-error-parser-part-nodes-missing,No parts in measure {0}.\n";
    sheet += "msg-error-parser-part-nodes-attributes-missing,Part without id in measure {0}.\n";
    const char* partMeasure[] = {
        "msg-error-parser-measure-nodes-attributes-missing", "msg-error-parser-divisions-node-missing",
        "msg-error-parser-time-signature-nbeats-node-missing", "msg-error-parser-time-signature-beat-type-node-missing",
        "msg-error-parser-clef-node-missing", "msg-error-parser-clef-symbol-node-missing",
        "msg-error-parser-clef-line-node-missing",
    };
    // The quotes are needed because the text contains a comma, which would otherwise start another
    // CSV column. A finished row reads
    // msg-error-parser-clef-node-missing,"msg-error-parser-clef-node-missing (part {0}, measure
    // {1})".
    for (const char* k : partMeasure) sheet += std::string(k) + ",\"" + k + " (part {0}, measure {1})\"\n";
    const char* note[] = {
        "msg-error-parser-note-duration-missing", "msg-error-parser-note-pitch-missing",
        "msg-error-parser-note-pitch-step-missing", "msg-error-parser-note-pitch-octave-missing",
    };
    // Note messages put the note first, so part and measure move to slots 1 and 2 here, unlike in
    // the rows above.
    for (const char* k : note) sheet += std::string(k) + ",\"" + k + " (note {0}, part {1}, measure {2})\"\n";
    // The general errors and the conversion's, each showing every argument.
    const std::pair<const char*, const char*> more[] = {
        {"msg-error-parser-number-invalid", "part {0}, measure {1}, text {2}, element {3}"},
        {"msg-error-parser-note-number-invalid", "note {0}, part {1}, measure {2}, text {3}, element {4}"},
        {"msg-error-parser-measure-number-missing", "part {0}, measure {1}"},
        {"msg-error-parser-alter-microtone", "note {0}, part {1}, measure {2}, alter {3}"},
        {"msg-error-parser-time-signature-composite", "part {0}, measure {1}, time {2}/{3}"},
        {"msg-error-parser-xml-malformed", "line {0}, column {1}"},
        {"msg-error-parser-xml-compressed", "compressed"},
        {"msg-error-convert-note-type-missing", "note {0}, part {1}, measure {2}"},
        {"msg-error-convert-note-type-unknown", "note {0}, part {1}, measure {2}, type {3}"},
        {"msg-error-convert-beat-unit-missing", "part {0}, measure {1}"},
        {"msg-error-convert-beat-unit-unknown", "part {0}, measure {1}, unit {2}"},
        {"msg-error-convert-pitch-step-invalid", "note {0}, part {1}, measure {2}, step {3}"},
        {"msg-error-convert-pitch-out-of-range", "note {0}, part {1}, measure {2}, pitch {3}"},
    };
    for (const auto& [k, args] : more) sheet += std::string(k) + ",\"" + k + " (" + args + ")\"\n";
    sheet += "msg-import-failed,Import failed.\n";
    sheet += "track tune,Tune (en)\n";
    sheet += "Pack1/song,Pack song title\n";
    // The last row has no line end, so the sheet also covers a file that stops without a final
    // newline.
    sheet += "album Pack1,Album One";
    return sheet;
}

// Resources root, language and log sinks are global, so whatever SetUp changes TearDown has to
// undo, or later tests in the same process would inherit it.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resources = tempRoot / "resources";
        // Read before SetRoot replaces it; TearDown puts this value back.
        previousRoot = engine::Resources::Root();
        engine::Resources::SetRoot(resources);
        WriteFile(resources / "Localization" / "Localization en-GB.csv", ParserSheet());
        Language::ResetForTests();
        Language::Load(LanguageZone::en_gb);
        // The sink is added after the language has loaded, so errors logged while loading do not
        // reach the list. The callback holds this fixture's address and must be removed before the
        // fixture is destroyed.
        sink = engine::Log::AddSink([this](const engine::LogLine& line) {
            if (line.level >= engine::LogLevel::Error) errors.push_back(line.text);
        });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        Language::ResetForTests();
        engine::Resources::SetRoot(previousRoot);
    }

    // Declared before tempRoot on purpose: members are initialised in declaration order, and
    // tempRoot reads its path from this one.
    test::TempDir temp;
    const std::filesystem::path tempRoot = temp.path();
    std::filesystem::path resources, previousRoot;
    std::vector<std::string> errors;
    // Handle returned by AddSink, needed to remove exactly this callback again.
    int sink = 0;
};

// A part-wise score of one part "P1" around the given measures.
inline std::string PartWise(const std::string& measures, const std::string& workTitle = "Test") {
    // The id P1 appears in the part list and on the part itself; the two must stay equal for the
    // part to match its list entry.
    return "<score-partwise><work><work-title>" + workTitle +
           "</work-title></work><part-list><score-part id=\"P1\"/></part-list><part id=\"P1\">" + measures +
           "</part></score-partwise>";
}

// A first measure's attributes: divisions, 4/4, treble clef (with an octave change when given).
inline std::string FirstAttributes(int divisions = 1, int octaveChange = 0, const std::string& time = "4/4") {
    // Splits at the first slash, so "6/8" gives beats 6 and beat type 8. Without a slash both
    // halves become the whole text, because npos + 1 wraps to 0.
    std::string beats = time.substr(0, time.find('/')), beatType = time.substr(time.find('/') + 1);
    // An octave change of 0 leaves the element out altogether, while -1 writes it with the text
    // -1.
    std::string clef = "<clef><sign>G</sign><line>2</line>" +
                       (octaveChange ? "<clef-octave-change>" + std::to_string(octaveChange) + "</clef-octave-change>"
                                     : std::string()) +
                       "</clef>";
    return "<attributes><divisions>" + std::to_string(divisions) + "</divisions><time><beats>" + beats +
           "</beats><beat-type>" + beatType + "</beat-type></time>" + clef + "</attributes>";
}

inline std::string Metronome(const std::string& unit, int perMinute) {
    return "<direction><direction-type><metronome><beat-unit>" + unit + "</beat-unit><per-minute>" +
           std::to_string(perMinute) + "</per-minute></metronome></direction-type></direction>";
}

// Writes neither a duration nor an alter element. The extra text lands after the type but still
// inside the note, which is where a caller adds further child elements.
inline std::string NoteXml(const std::string& step, int octave, const std::string& type, const std::string& extra = "") {
    return "<note><pitch><step>" + step + "</step><octave>" + std::to_string(octave) + "</octave></pitch><type>" +
           type + "</type>" + extra + "</note>";
}

inline std::string Measure(int number, const std::string& body) {
    return "<measure number=\"" + std::to_string(number) + "\">" + body + "</measure>";
}

}  // namespace tovrik::music_test
