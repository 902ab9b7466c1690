// tovrik-score run as a player runs it: a whole process, its output, its exit code, and the
// shared libraries it loads.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/localization/Language.h"
#include "music/songs/SongFilesReader.h"
#include "music/songs/SongReader.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are; a file that can't be opened reads as an empty string.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ToolRun {
    int exitCode = -1;
    std::string out, err;
};

// Gives each test a fresh folder for its score files and for the captured output. Score quotes one
// file name and passes it to Start, which runs the tool through the shell and waits for it to end.
class ScoreTool : public ::testing::Test {
protected:
    test::TempDir dir;

    fs::path Write(const std::string& name, const std::string& text) {
        fs::path file = dir.path() / name;
        // The stream is a temporary, so the file is complete and closed before the tool is started
        // on it.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    // The tool with the given arguments, in the given locale.
    ToolRun Start(const std::string& args, const std::string& locale = "en_GB.UTF-8") {
        // Each run overwrites the same two files; their text is copied into the result before
        // Start returns.
        const fs::path out = dir.path() / "out.txt", err = dir.path() / "err.txt";
        // LC_ALL and LC_MESSAGES take precedence over LANG, so they are unset to let `locale`
        // decide. `args` goes in unquoted and may hold several arguments.
        const std::string command = "env -u LC_ALL -u LC_MESSAGES LANG=" + locale + " '" TOVRIK_SCORE_TOOL "' " + args +
                                    " >'" + out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        ToolRun r;
        // A normal exit gives its own code; an end by signal 11 gives 139, the way shells report
        // it.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = ReadText(out);
        r.err = ReadText(err);
        return r;
    }
    ToolRun Score(const fs::path& file, const std::string& locale = "en_GB.UTF-8") {
        return Start("'" + file.string() + "'", locale);
    }
};

// What the game itself makes of a score, in the tool's format.
std::string AsTheGameReadsIt(const std::string& xml) {
    // The parse result is dereferenced directly, so this takes scores that are known to parse.
    Song song = SongReader::LoadSong(*SongFilesReader::ParseScoreXML(xml));
    char line[128];
    std::snprintf(line, sizeof line, "tempo %g\n", song.bpm);
    std::string out = line;
    for (const SongNote& n : song.notes) {
        // A note at 0.5 s lasting 0.25 s with index 9 becomes "0.5000 0.2500 9".
        std::snprintf(line, sizeof line, "%.4f %.4f %d\n", n.time, n.length, n.fluteIndex);
        out += line;
    }
    return out;
}

TEST_F(ScoreTool, PrintsTheTempoAndEveryNoteAsTheGameConvertsThem) {
    Language::Load(LanguageZone::en_gb, true);
    for (const fs::path file : {fs::path(TOVRIK_TEST_DATA_DIR) / "musicxml/valid.xml",
                                fs::path(TOVRIK_TEST_DATA_DIR) / "musicxml/tied.xml",
                                fs::path(TOVRIK_RESOURCES_DIR) / "Songs/Main/greensleeves/score.xml"}) {
        SCOPED_TRACE(file.string());
        ToolRun r = Score(file);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, AsTheGameReadsIt(ReadText(file)));
        // Searching backwards from position 0 can match only at the very start of the output.
        EXPECT_EQ(r.out.rfind("tempo ", 0), 0u);
    }
}

// A refusal must leave the standard output empty, so nothing that reads the tool's notes gets half
// a song. The messages are looked for as fragments of the error output.
TEST_F(ScoreTool, RefusedScoresPrintTheReadersMessageInTheLocalesLanguageAndExitWithOne) {
    const std::string noClef =
        "<score-partwise><part-list><score-part id=\"P1\"/></part-list><part id=\"P1\"><measure number=\"1\">"
        "<attributes><divisions>1</divisions></attributes></measure></part></score-partwise>";
    struct Case {
        const char* name;
        std::string text;
        const char* locale;
        std::string message;
    };
    // The explicit lengths 11 and 8 keep the zero bytes, at which a plain C string would end. The
    // cut-off score's second line is 32 characters long, hence column 32. The bar-rest case takes
    // out the first "<type>quarter</type>", which is 20 characters; if the file had none, replace
    // would throw.
    const Case cases[] = {
        {"no clef, English", noClef, "en_GB.UTF-8",
         "Part P1, bar 1: the clef is missing."},
        {"no clef, German", noClef, "de_DE.UTF-8", "Stimme P1, Takt 1: Der Notenschlüssel fehlt."},
        {"an unknown locale falls back to English", noClef, "xx_XX.UTF-8", "Part P1, bar 1: the clef is missing."},
        {"time-wise", ReadText(fs::path(TOVRIK_TEST_DATA_DIR) / "musicxml/timewise.xml"), "en_GB.UTF-8",
         "MusicXml.Domain.ScoreTimeWise not supported"},
        {"empty file", "", "en_GB.UTF-8", "The file is not well-formed MusicXML (line 1, column 1)."},
        {"not XML", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), "en_GB.UTF-8", "The file is not well-formed MusicXML"},
        {"cut off", "<score-partwise>\n<part-list><score-part id=\"P1\"/>", "en_GB.UTF-8", "(line 2, column 32)"},
        {"compressed", std::string("PK\x03\x04\x14\0\0\0", 8), "fr_FR.UTF-8", "Le fichier est un MusicXML compressé (.mxl)."},
        {"a bar rest without a note value", ReadText(fs::path(TOVRIK_TEST_DATA_DIR) / "musicxml/valid.xml").replace(
             ReadText(fs::path(TOVRIK_TEST_DATA_DIR) / "musicxml/valid.xml").find("<type>quarter</type>"), 20, ""),
         "en_GB.UTF-8", "Part P1, bar 1, note 5: the note or rest has no note value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun r = Score(Write("score.xml", c.text), c.locale);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(r.err.empty());
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// Exit code 1 stands for a file that can't be read, 2 for a wrong command line.
TEST_F(ScoreTool, FileAndUsageErrors) {
    ToolRun missing = Score(dir.path() / "nothing-here.xml");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("nothing-here.xml"), std::string::npos) << missing.err;
    EXPECT_EQ(Start("").exitCode, 2);
    // Neither file exists, yet the code is 2: the number of arguments is refused before a file is
    // looked for.
    EXPECT_EQ(Start("a.xml b.xml").exitCode, 2);
    EXPECT_NE(Start("--help").err.find("usage: tovrik-score FILE.xml"), std::string::npos);
}

// Reading a score needs no window, sound device, fonts or network: the tool must not load
// their libraries (they cost most of its start-up).
TEST_F(ScoreTool, LoadsNoWindowSoundFontOrNetworkLibrary) {
    // readelf lists the libraries the program names itself, without running it; what those
    // libraries load in turn is not in the list.
    const fs::path out = dir.path() / "dynamic.txt";
    ASSERT_EQ(std::system(("readelf -d '" TOVRIK_SCORE_TOOL "' >'" + out.string() + "'").c_str()), 0);
    std::istringstream lines(ReadText(out));
    int needed = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("(NEEDED)") == std::string::npos) continue;
        ++needed;
        // The names are matched as parts of the line, so "SDL" covers any version suffix.
        for (const char* library : {"SDL", "curl", "freetype", "harfbuzz", "png", "vorbis", "ogg", "SoundTouch", "zip",
                                    "avcodec", "avformat", "webkit", "glib"})
            EXPECT_EQ(line.find(library), std::string::npos) << line;
    }
    // Without this, output with no NEEDED line at all would pass the test.
    EXPECT_GT(needed, 0);
}

}  // namespace
}  // namespace tovrik
