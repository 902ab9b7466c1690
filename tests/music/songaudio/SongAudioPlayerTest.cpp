/*
 * Checks SongAudioPlayer, which drives a melody and a backing AudioSource as one song. A table of
 * scripts covers play, pause, stop and seeking, with the state of both sources compared after each
 * script. Further tests cover length, construction and the mixer parameters behind SetSpeed, and a
 * 440 Hz tone is measured in the recorded output to show that a changed speed alters duration but
 * not pitch. The sources are created after the host and handed to a player built inside each test.
 */
#include "music/songaudio/SongAudioPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "engine/audio/AudioMixerGroup.h"
#include "tests/music/songaudio/SongAudioTestSupport.h"

namespace tovrik::test {
namespace {

// The melody is a second shorter than the backing, so the cases can reach the stretch where the
// backing plays alone and can tell the two lengths apart.
constexpr int kMelodyFrames = 2 * kRate;   // 2 s
constexpr int kBackingFrames = 3 * kRate;  // 3 s
constexpr int kHalfSecond = 30;            // frames

class SongAudioPlayerTest : public ::testing::Test {
protected:
    SongAudioHost env;
    // Members are initialized in the order they are declared, so env has to stay above the sources
    // for the host to exist when they are made.
    engine::AudioSource* melody = MakeSource("Melody", Constant(0.25f, kMelodyFrames));
    engine::AudioSource* backing = MakeSource("Backing", Constant(0.25f, kBackingFrames));
};

// State of the two sources once the script has run; times are in seconds.
struct Expect {
    bool melodyPlaying, backingPlaying;
    float melodyTime, backingTime;
};

// One row of the table. The script starts from a new, stopped player, and its own checks cover
// return values that the final state would not show.
struct SemanticsCase {
    const char* name;
    bool withBacking;
    std::function<void(SongAudioPlayer&, TestHost&)> script;
    Expect expect;
};

void PlayHalfASecond(SongAudioPlayer& p, TestHost& h) {
    p.Play();
    h.Step(kHalfSecond);
}

const SemanticsCase kCases[] = {
    {"PlayStartsBoth", true, PlayHalfASecond, {true, true, 0.5f, 0.5f}},
    {"PauseHoldsBoth", true,
     [](SongAudioPlayer& p, TestHost& h) {
         PlayHalfASecond(p, h);
         EXPECT_TRUE(p.Pause());
         // Time passes while paused, and the expected position stays at 0.5 s.
         h.Step(kHalfSecond);
     },
     {false, false, 0.5f, 0.5f}},
    {"PlayAfterPauseResumesBoth", true,
     [](SongAudioPlayer& p, TestHost& h) {
         PlayHalfASecond(p, h);
         p.Pause();
         // The five paused frames must not count: 0.5 s before and 0.5 s after give 1.0 s.
         h.Step(5);
         PlayHalfASecond(p, h);
     },
     {true, true, 1.0f, 1.0f}},
    {"PauseWhenNotPlayingIsFalse", true,
     [](SongAudioPlayer& p, TestHost&) { EXPECT_FALSE(p.Pause()); }, {false, false, 0.0f, 0.0f}},
    {"PauseWithoutBackingClipIsTrue", false,
     [](SongAudioPlayer& p, TestHost& h) {
         PlayHalfASecond(p, h);
         // Without a backing clip the melody alone decides the result, so a missing clip does not
         // make Pause report failure.
         EXPECT_TRUE(p.Pause());
     },
     {false, false, 0.5f, 0.0f}},
    {"SeekWhilePausedThenPlayResumesThere", true,
     [](SongAudioPlayer& p, TestHost& h) {
         PlayHalfASecond(p, h);
         p.Pause();
         // The position set during the pause replaces the one held: 1.25 + 0.5 = 1.75 s.
         p.SetAudioTime(1.25f);
         PlayHalfASecond(p, h);
     },
     {true, true, 1.75f, 1.75f}},
    {"PercentageIsOfEachClip", true,
     [](SongAudioPlayer& p, TestHost&) {
         // Half of 2 s is 1.0 s for the melody and half of 3 s is 1.5 s for the backing, so the
         // sources stand at different times. GetAudioTime reports the backing's.
         p.SetAudioTimeAtPercentage(0.5f);
         EXPECT_FLOAT_EQ(p.GetAudioTime(), 1.5f);
     },
     {false, false, 1.0f, 1.5f}},
    {"PercentageOfOneChangesNothing", true,
     [](SongAudioPlayer& p, TestHost&) {
         p.SetAudioTimeAtPercentage(0.25f);
         // A value of 1 is ignored, so both stay at a quarter of their lengths: 0.5 s and 0.75 s.
         p.SetAudioTimeAtPercentage(1.0f);
     },
     {false, false, 0.5f, 0.75f}},
    {"StopRewindsAndPlayStartsBothAgain", true,
     [](SongAudioPlayer& p, TestHost& h) {
         PlayHalfASecond(p, h);
         EXPECT_TRUE(p.Stop());
         // Playing starts from zero again, so the time is 0.5 s and not 1.0 s.
         PlayHalfASecond(p, h);
     },
     {true, true, 0.5f, 0.5f}},
    {"SeekPastTheMelodyLeavesOnlyTheBacking", true,
     [](SongAudioPlayer& p, TestHost& h) {
         // 2.25 s lies beyond the 2 s melody, which therefore stays stopped at 0 while the backing
         // runs on to 2.75 s.
         p.SetAudioTime(2.25f);
         PlayHalfASecond(p, h);
         EXPECT_NEAR(p.GetAudioTime(), 2.75f, 1e-4);
     },
     {false, true, 0.0f, 2.75f}},
    {"ResumeAfterTheMelodyEndedPlaysOnlyTheBacking", true,
     [](SongAudioPlayer& p, TestHost& h) {
         // The melody has 0.25 s left and ends halfway through the step. The backing is then at
         // 2.25 s, and the second half second takes it to 2.75 s.
         p.SetAudioTime(1.75f);
         PlayHalfASecond(p, h);  // the melody ends on the way
         // IsPlaying follows the melody, so it is false here although the backing still sounds.
         // Pause and Play must nevertheless carry the backing on without starting the melody
         // again.
         EXPECT_TRUE(!p.IsPlaying());
         p.Pause();
         p.Play();
         h.Step(kHalfSecond);
     },
     {false, true, 0.0f, 2.75f}},
};

class SongAudioPlayerSemantics : public SongAudioPlayerTest, public ::testing::WithParamInterface<SemanticsCase> {};

TEST_P(SongAudioPlayerSemantics, PlayPauseAndTime) {
    const auto& c = GetParam();
    // The clip is removed before the player is built, so the player never sees a backing clip.
    if (!c.withBacking) backing->setClip(nullptr);
    SongAudioPlayer player(melody, backing);
    c.script(player, env.host);
    EXPECT_EQ(melody->isPlaying(), c.expect.melodyPlaying);
    EXPECT_EQ(backing->isPlaying(), c.expect.backingPlaying);
    EXPECT_EQ(player.IsPlaying(), c.expect.melodyPlaying);
    EXPECT_NEAR(melody->time(), c.expect.melodyTime, 1e-4);
    EXPECT_NEAR(backing->time(), c.expect.backingTime, 1e-4);
}

// The row name becomes part of the test name, so it must be unique and consist of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SongAudioPlayerSemantics, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SongAudioPlayerTest, LengthIsTheLongerClipAndAudioNeedsOneClip) {
    SongAudioPlayer player(melody, backing);
    EXPECT_FLOAT_EQ(player.GetAudioLength(), 3.0f);
    EXPECT_TRUE(player.HasAudio());

    auto* empty1 = MakeSource("Empty melody");
    auto* empty2 = MakeSource("Empty backing");
    SongAudioPlayer none(empty1, empty2);
    EXPECT_FLOAT_EQ(none.GetAudioLength(), 0.0f);
    EXPECT_FALSE(none.HasAudio());
    none.Play();
    // With no clips at all Pause returns true, unlike the table case where both clips exist but
    // neither is playing.
    EXPECT_TRUE(none.Pause());
    EXPECT_FALSE(none.IsPlaying());
}

TEST_F(SongAudioPlayerTest, ConstructionStopsBothSources) {
    melody->Play();
    backing->Play();
    // Two frames move the sources away from zero, so the position check below shows a rewind and
    // not an untouched source.
    env.host.Step(2);
    SongAudioPlayer player(melody, backing);
    EXPECT_FALSE(melody->isPlaying());
    EXPECT_FALSE(backing->isPlaying());
    EXPECT_EQ(melody->timeSamples(), 0);
}

TEST_F(SongAudioPlayerTest, SpeedSetsTheGroupParametersAndOneDetaches) {
    auto group = engine::AudioMixerGroup::Create("Music Speed");
    SongAudioPlayer player(melody, backing);
    struct Row {
        float speed, fft;
    };
    // Pitch Shift is the inverse of Pitch: 0.75 goes with 1.333 and 1.25 with 0.8, so the product
    // is 1 and the tone keeps its height. The FFT size also depends on whether the speed is below
    // or above 1.
    for (Row row : {Row{0.75f, 2048.0f}, Row{1.25f, 1024.0f}}) {
        player.SetSpeed(group, row.speed);
        float pitch = 0, shift = 0, fft = 0;
        ASSERT_TRUE(group->GetFloat("Pitch", pitch));
        ASSERT_TRUE(group->GetFloat("Pitch Shift", shift));
        ASSERT_TRUE(group->GetFloat("FFT size", fft));
        EXPECT_FLOAT_EQ(pitch, row.speed);
        EXPECT_FLOAT_EQ(shift, 1.0f / row.speed);
        EXPECT_FLOAT_EQ(fft, row.fft);
        EXPECT_EQ(melody->outputAudioMixerGroup(), group);
        EXPECT_EQ(backing->outputAudioMixerGroup(), group);
    }
    // At normal speed no correction is needed, so both sources leave the group and bypass it.
    player.SetSpeed(group, 1.0f);
    EXPECT_EQ(melody->outputAudioMixerGroup(), nullptr);
    EXPECT_EQ(backing->outputAudioMixerGroup(), nullptr);
}

// Frequency from rising zero crossings, interpolated between samples.
double MeasureFrequency(const std::vector<float>& x, size_t from, size_t to) {
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            // Places the crossing on the straight line between two samples: for -0.1 and 0.3 it is
            // -0.1 / -0.4 = 0.25, a quarter of a sample after i - 1.
            const double t = (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0.0) first = t;
            last = t;
            ++crossings;
        }
    }
    // n crossings enclose n - 1 periods: three of them 218.18 samples apart give 2 * 48000 /
    // 218.18, about 440 Hz. Fewer than two enclose no period and would divide by zero, so the
    // result is 0.
    return crossings < 2 ? 0.0 : (crossings - 1) * static_cast<double>(kRate) / (last - first);
}

class SongAudioSpeed : public SongAudioPlayerTest, public ::testing::WithParamInterface<float> {};

TEST_P(SongAudioSpeed, KeepsThePitchAndScalesTheDuration) {
    const float speed = GetParam();
    auto tone = engine::AudioClip::Create("tone", kRate, 1, kRate);
    std::vector<float> data(kRate);
    for (int i = 0; i < kRate; ++i) data[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * i / kRate));
    tone->SetData(data.data(), data.size(), 0);
    melody->setClip(tone);
    backing->setClip(nullptr);

    auto group = engine::AudioMixerGroup::Create("Music Speed");
    SongAudioPlayer player(melody, backing);
    player.SetSpeed(group, speed);
    const size_t begin = env.RecordedFrames();
    player.Play();
    int frames = 0;
    // The limit of 600 frames ends the loop even if the player never stops.
    while (player.IsPlaying() && frames < 600) {
        env.host.Step(1);
        ++frames;
    }
    env.host.Step(30);  // the pitch shifter's tail
    const double seconds = frames / 60.0;
    // One second of tone should last 1.333 s (80 frames) at 0.75 and 0.8 s (48 frames) at 1.25.
    // The end is only noticed after a whole step, hence a tolerance of one frame.
    EXPECT_NEAR(seconds, 1.0 / speed, 1.0 / 60.0 + 1e-9);

    const auto out = env.Left();
    // Measures from 30 to 70 percent of the playing time, away from the onset and the end of the
    // tone; at 0.75 that is 0.4 s to 0.933 s.
    const size_t middleFrom = begin + static_cast<size_t>(0.3 / speed * kRate);
    const size_t middleTo = begin + static_cast<size_t>(0.7 / speed * kRate);
    // Without the pitch correction the tone would be at 330 Hz or 550 Hz, far outside the 4.4 Hz
    // allowed.
    EXPECT_NEAR(MeasureFrequency(out, middleFrom, middleTo), 440.0, 440.0 * 0.01);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SongAudioSpeed, ::testing::Values(0.75f, 1.25f),
                         [](const auto& info) { return info.param < 1.0f ? std::string("Slower") : std::string("Faster"); });

}  // namespace
}  // namespace tovrik::test
