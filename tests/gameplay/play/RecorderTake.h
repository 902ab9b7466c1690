#pragma once
// Recorder takes for the microphone tests: FluidSynth's General MIDI recorder playing given
// notes, with a little noise, rendered by render_performance.py into a mono WAV.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tovrik::test {

struct TakeNote {
    int midi;
    float start;   // seconds from the start of the take
    float length;  // seconds sounding
};

inline bool HaveRecorderSynth() {
    return std::filesystem::exists("/usr/bin/fluidsynth") &&
           std::filesystem::exists("/usr/share/sounds/sf2/FluidR3_GM.sf2");
}

inline ::testing::AssertionResult RenderRecorderTake(const std::vector<TakeNote>& notes,
                                                     const std::filesystem::path& wav) {
    const std::filesystem::path list = wav.string() + ".notes";
    {
        std::ofstream out(list);
        for (const TakeNote& n : notes) out << n.midi << ' ' << n.start << ' ' << n.length << '\n';
    }
    const std::string script = std::string(TOVRIK_SOURCE_DIR) + "/tests/gameplay/play/render_performance.py";
    const std::string command = "python3 '" + script + "' '" + wav.string() + "' '" + list.string() + "'";
    if (std::system(command.c_str()) != 0) return ::testing::AssertionFailure() << command << " failed";
    return ::testing::AssertionSuccess();
}

}  // namespace tovrik::test
