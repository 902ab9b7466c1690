// The recorder note clips: each loop clip picks up where its start clip ends and wraps
// onto itself, so a held note sounds as one unbroken tone. Also the other sounds that
// the game asks for by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioAssets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "music/notes/Flute.h"

namespace tovrik {
namespace {

// Loads the recorder's clips by the names of note indices 0 to 26 and judges them by arithmetic on
// their samples. Mono() averages the channels of each frame into one value, so the measures of
// level, step and pitch work alike for one channel or several. The largest step within a loop's
// steady part becomes the yardstick for the jumps at its two junctions, start to loop and loop to
// itself. The last test asks only that each named sound loads and is longer than 0.02 seconds.
std::vector<float> Mono(const engine::AudioClip& clip) {
    std::vector<float> interleaved(static_cast<size_t>(clip.samples()) * clip.channels());
    clip.GetData(interleaved.data(), interleaved.size(), 0);
    std::vector<float> mono(clip.samples());
    for (size_t f = 0; f < mono.size(); ++f) {
        float sum = 0;
        for (int c = 0; c < clip.channels(); ++c) sum += interleaved[f * clip.channels() + c];
        mono[f] = sum / clip.channels();
    }
    return mono;
}

// The root of the mean square over `count` samples. The caller must keep from + count within the
// vector and count above zero, as neither is checked. The sum is a double so that many small
// squares do not get lost in rounding.
float Rms(const std::vector<float>& v, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += double(v[i]) * v[i];
    return static_cast<float>(std::sqrt(sum / count));
}

// The largest step between neighbouring samples inside a steady stretch of the tone.
float LargestStep(const std::vector<float>& v, size_t from, size_t count) {
    float largest = 0;
    // Both samples of a pair lie inside the stretch, so `count` samples give count - 1 steps.
    for (size_t i = from; i + 1 < from + count; ++i) largest = std::max(largest, std::abs(v[i + 1] - v[i]));
    return largest;
}

class RecorderSoundsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Resources::SetRoot(TOVRIK_RESOURCES_DIR);
        engine::RegisterAudioAssetLoaders();
    }
    static void TearDownTestSuite() { engine::Resources::UnloadUnusedAssets(); }
};

// One junction: the samples of `before` end where `after` begins.
void ExpectSeamless(const std::vector<float>& before, const std::vector<float>& after, float steadyStep,
                    const std::string& what) {
    const size_t window = 441;  // 10 ms
    ASSERT_GE(before.size(), window) << what;
    ASSERT_GE(after.size(), window) << what;
    const float jump = std::abs(after.front() - before.back());
    // The junction may step half as far again as the tone itself does: with a steady step of 0.04,
    // a jump of 0.05 passes and one of 0.07 fails.
    EXPECT_LE(jump, 1.5f * steadyStep) << what << ": the wave jumps at the junction";
    const float levelBefore = Rms(before, before.size() - window, window);
    const float levelAfter = Rms(after, 0, window);
    // Has to come before the division below, which a silent ending would make meaningless. A level
    // going from 0.20 to 0.22 gives a ratio of 1.1 and passes; 0.25 gives 1.25 and fails.
    ASSERT_GT(levelBefore, 0.01f) << what << ": silent before the junction";
    EXPECT_NEAR(levelAfter / levelBefore, 1.0f, 0.15f) << what << ": the level jumps at the junction";
}

TEST_F(RecorderSoundsTest, EveryLoopContinuesItsStartAndWrapsWithoutAClick) {
    for (int index = 0; index < 27; ++index) {
        const std::string name = Flute::FluteIndexToName(index, true, '#');
        SCOPED_TRACE(name);
        auto start = engine::Resources::Load<engine::AudioClip>("Sounds/Flute Notes/Loopable/" + name + " Start");
        auto loop = engine::Resources::Load<engine::AudioClip>("Sounds/Flute Notes/Loopable/" + name + " Loop");
        ASSERT_TRUE(start && loop);
        // The junction is compared sample by sample, which only makes sense when both clips share
        // one rate and channel count.
        EXPECT_EQ(start->frequency(), loop->frequency());
        EXPECT_EQ(start->channels(), loop->channels());
        const std::vector<float> a = Mono(*start), b = Mono(*loop);
        // Guards the measurement below, which reads samples 1000 to 2999.
        ASSERT_GT(b.size(), 4000u);
        const float steadyStep = LargestStep(b, 1000, 2000);
        ExpectSeamless(a, b, steadyStep, "start to loop");
        // Passing the loop as both sides compares its last sample with its own first one, as
        // happens on each repeat.
        ExpectSeamless(b, b, steadyStep, "loop to loop");
    }
}

TEST_F(RecorderSoundsTest, LoopsSoundAtTheirNotesPitch) {
    // Count upward zero crossings over the loop: one per period of the fundamental.
    for (int index : {0, 11, 12, 26}) {
        const std::string name = Flute::FluteIndexToName(index, true, '#');
        auto loop = engine::Resources::Load<engine::AudioClip>("Sounds/Flute Notes/Loopable/" + name + " Loop");
        ASSERT_TRUE(loop) << name;
        const std::vector<float> v = Mono(*loop);
        int crossings = 0;
        // A sample of exactly zero counts as having arrived above, so the run -1, 0, 1 is one
        // crossing and not two.
        for (size_t i = 1; i < v.size(); ++i)
            if (v[i - 1] < 0 && v[i] >= 0) ++crossings;
        const float hz = crossings / loop->length();
        // Equal temperament from A at 440 Hz, which is MIDI note 69. Index 0 is note 72, so 440 *
        // 2^(3/12) gives about 523 Hz; index 11 is note 83, about 988 Hz.
        const float expected = 440.0f * std::pow(2.0f, (72 + index - 69) / 12.0f);
        // Two percent is well under a semitone, which is about six, so a clip of the neighbouring
        // note fails.
        EXPECT_NEAR(hz / expected, 1.0f, 0.02f) << name;
    }
}

TEST_F(RecorderSoundsTest, NamedSoundsExist) {
    std::vector<std::string> paths = {
        "Sounds/Song End Screen/Medal 1 FX", "Sounds/Song End Screen/Medal 2 FX",
        "Sounds/Song End Screen/Medal 3 FX", "Sounds/Song End Screen/FX Victory",
        "Sounds/Song End Screen/FX Game Over", "Sounds/Song End Screen/FX Training Mode",
        "Sounds/Song End Screen/Counting FX END", "Sounds/Song End Screen/Counting FX Loop",
        "Sounds/Unlock", "Sounds/Buttons/Click", "Sounds/Buttons/Down", "Sounds/Buttons/Up",
        "Sounds/Music/Menu", "Sounds/Music/Credits"};
    // Adds the plain clip of each note, whose name has neither the "Start" nor the "Loop" ending.
    for (int index = 0; index < 27; ++index)
        paths.push_back("Sounds/Flute Notes/" + Flute::FluteIndexToName(index, true, '#'));
    for (const std::string& path : paths) {
        auto clip = engine::Resources::Load<engine::AudioClip>(path);
        ASSERT_TRUE(clip) << path;
        EXPECT_GT(clip->length(), 0.02f) << path;
    }
}

}  // namespace
}  // namespace tovrik
