// tovrik-pitch run as a whole process: the game's microphone path over a WAV file, one line
// a frame, and the libraries it loads.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "tests/support/TestHost.h"
#include "tests/tools/ToolProcess.h"

namespace tovrik {
namespace {

namespace fs = std::filesystem;

using test::ToolRun;

ToolRun RunTool(const fs::path& dir, const std::string& args) {
    return test::RunCommand("'" TOVRIK_PITCH_TOOL "' " + args, dir);
}

TEST(PitchTool, PrintsEveryFrameWithTheNoteHeard) {
    test::TempDir dir;
    // A5 from 0.5 s to 1.0 s of a 1.5 s file.
    constexpr int kRate = 44100;
    std::vector<float> samples(static_cast<size_t>(1.5 * kRate), 0.0f);
    for (size_t i = static_cast<size_t>(0.5 * kRate); i < static_cast<size_t>(1.0 * kRate); ++i)
        samples[i] = 0.3f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 880.0 * i / kRate));
    const fs::path wav = dir.path() / "a5.wav";
    ASSERT_TRUE(engine::WavFile::Write16(wav.string(), samples.data(), samples.size(), 1, kRate));

    // The game's 60 frames a second at either output rate; a faster frame clock measures how
    // much of a delay is the wait for the next frame.
    const struct {
        const char* options;
        double frameRate;
    } kRuns[] = {{"", 60.0}, {"--output-rate 44100 ", 60.0}, {"--frame-rate 240 ", 240.0}};
    for (const auto& run : kRuns) {
        SCOPED_TRACE(run.options);
        const ToolRun r = RunTool(dir.path(), std::string(run.options) + "'" + wav.string() + "'");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::istringstream lines(r.out);
        double last = 0.0;
        int frames = 0, noted = 0;
        for (double t; lines >> t;) {
            int note = -1;
            ASSERT_TRUE(lines >> note);
            ++frames;
            EXPECT_NEAR(t - last, 1.0 / run.frameRate, 1e-3) << "frame " << frames;
            last = t;
            if (t < 0.5 || t > 1.1) EXPECT_EQ(note, 0) << "at " << t;
            if (t > 0.56 && t < 1.0) EXPECT_EQ(note, 81) << "at " << t;
            noted += note == 81;
        }
        // The whole file is heard, a little past its end.
        EXPECT_GE(last, 1.5);
        EXPECT_GE(noted, 25 * run.frameRate / 60.0);
    }
}

TEST(PitchTool, RefusesBadArgumentsAndUnreadableFiles) {
    test::TempDir dir;
    const ToolRun none = RunTool(dir.path(), "");
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.err.find("usage: tovrik-pitch"), std::string::npos);
    EXPECT_EQ(RunTool(dir.path(), "--output-rate 12x a.wav").exitCode, 2);
    EXPECT_EQ(RunTool(dir.path(), "--frame-rate 5 a.wav").exitCode, 2);
    const ToolRun missing = RunTool(dir.path(), "'" + (dir.path() / "missing.wav").string() + "'");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot be read"), std::string::npos);
    std::ofstream(dir.path() / "text.wav") << "not a wave";
    const ToolRun broken = RunTool(dir.path(), "'" + (dir.path() / "text.wav").string() + "'");
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find("not a usable WAV"), std::string::npos);
}

// The microphone path needs no window, sound device or network.
TEST(PitchTool, LoadsNoWindowSoundDeviceOrNetworkLibrary) {
    test::TempDir dir;
    const std::vector<std::string> needed = test::NeededLibraries(TOVRIK_PITCH_TOOL, dir.path());
    for (const std::string& line : needed)
        for (const char* library : {"SDL", "curl", "freetype", "harfbuzz", "png", "avcodec", "avformat", "webkit", "glib"})
            EXPECT_EQ(line.find(library), std::string::npos) << line;
    EXPECT_FALSE(needed.empty());
}

}  // namespace
}  // namespace tovrik
