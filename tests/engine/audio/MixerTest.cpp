/*
 * Verifies voices, mixer groups and the audio clock by comparing rendered samples with values
 * worked out in advance. Tests set up voices and groups, then advance time either in game frames
 * with RunFrames or in exact sample counts with RenderFrames, and read the recording or the
 * voice's own output history. Constant clips make gaps and overlaps visible, ramps identify single
 * samples, and tones reveal changes of pitch. Everything runs on the test's own thread, so sample
 * positions are predictable.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioVoice.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace engine {
namespace {

using testing::ConstantClip;

using testing::NullAudioTest;
using testing::ToneClip;

class MixerTest : public NullAudioTest {};

// The frame times cut the blocks at different places relative to the clip ends.
class ScheduledLoopTest : public NullAudioTest, public ::testing::WithParamInterface<float> {};

// Runs once per frame time. The join between the two clips must land on the same sample wherever
// the update blocks happen to be cut.
TEST_P(ScheduledLoopTest, LoopPartFollowsStartPartWithNoGapAndNoOverlap) {
    device_->RenderFrames(1237);  // the start lands off any frame boundary
    constexpr int kStartFrames = 1000;
    auto startClip = ConstantClip(0.25f, kStartFrames);
    auto loopClip = ConstantClip(0.5f, 300);
    AudioVoice start, loop;
    start.setClip(startClip);
    loop.setClip(loopClip);
    loop.setLoop(true);

    const double t = Audio::dspTime();
    start.Play();
    // The clock stands at 1237 samples, and 1000 / 48000 s later is sample 2237, the first one
    // after the start clip.
    loop.PlayScheduled(t + static_cast<double>(startClip->samples()) / startClip->frequency());
    EXPECT_TRUE(loop.isPlaying());
    // Even at 1/144 s, eight updates render about 2667 samples, enough for the start clip and
    // several passes of the 300-frame loop.
    RunFrames(8, GetParam());

    const std::vector<float> out = Left();
    const size_t t0 = 1237;
    ASSERT_GT(out.size(), t0 + kStartFrames + 600);
    for (size_t i = 0; i < t0; ++i) ASSERT_EQ(out[i], 0.0f) << i;
    // Exact comparison works because the clips are constant: a gap would read 0 and an overlap
    // 0.75.
    for (size_t i = t0; i < t0 + kStartFrames; ++i) ASSERT_EQ(out[i], 0.25f) << i;
    for (size_t i = t0 + kStartFrames; i < out.size(); ++i) ASSERT_EQ(out[i], 0.5f) << i;
    EXPECT_FALSE(start.isPlaying());
    EXPECT_TRUE(loop.isPlaying());
}

// Names come from the rounded frame rate: Fps60, Fps144 and, for 0.05 s, Fps20.
INSTANTIATE_TEST_SUITE_P(FrameTimes, ScheduledLoopTest, ::testing::Values(1.0f / 60.0f, 1.0f / 144.0f, 0.05f),
                         [](const auto& info) { return "Fps" + std::to_string(std::lround(1.0f / info.param)); });

TEST_F(MixerTest, FadeIsLinearToTheSample) {
    // A fade run the way a game script runs it: a new volume every frame.
    AudioVoice voice;
    voice.setClip(ConstantClip(1.0f, kRate));
    voice.setLoop(true);
    voice.Play();
    RunFrames(2);
    const size_t fadeStart = Left().size();
    const float dt = 1.0f / 60.0f;
    // Full volume to silence in half a second: each frame takes off 2 / 60, so the fade needs 30
    // frames, or 24000 samples.
    const float rate = -1.0f / 0.5f;
    int frames = 0;
    // The frame cap ends the loop even if the volume never reaches zero.
    while (voice.volume() > 0.0f && frames < 100) {
        // Clamping makes the last step land on exactly zero, which is what the loop condition
        // waits for.
        voice.setVolume(std::max(0.0f, voice.volume() + rate * dt));
        Audio::Update(dt);
        ++frames;
    }
    EXPECT_EQ(frames, 30);
    RunFrames(2);

    const std::vector<float> out = Left();
    const size_t fadeLength = 24000;
    ASSERT_GT(out.size(), fadeStart + fadeLength + 100);
    for (size_t j = 0; j < fadeLength; ++j) {
        // Each block ramps to its new volume and reaches it on the block's last sample. At j = 799
        // this gives 1 - 800 / 24000 = 0.9667, the volume set in the first frame.
        const float expected = 1.0f - static_cast<float>(j + 1) / fadeLength;
        ASSERT_NEAR(out[fadeStart + j], expected, 2e-4) << j;
    }
    // No steps at the frame boundaries: the slope is the same from sample to sample.
    for (size_t j = fadeStart + 1; j + 1 < fadeStart + fadeLength; ++j)
        ASSERT_NEAR(out[j + 1] - 2 * out[j] + out[j - 1], 0.0f, 1e-5) << j;
    for (size_t j = fadeStart + fadeLength + 1; j < out.size(); ++j) ASSERT_NEAR(out[j], 0.0f, 1e-6) << j;
}

// One playback speed together with the FFT size used to undo its effect on pitch.
struct SpeedCase {
    float speed;
    float fftSize;
};

// Gives the test framework readable text for a failing case instead of raw bytes.
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << "speed " << c.speed << ", FFT size " << c.fftSize; }

class SpeedChangeTest : public NullAudioTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedChangeTest, PositionFollowsSpeedWhileToneKeepsItsPitch) {
    const auto [speed, fft] = GetParam();
    auto group = AudioMixerGroup::Create("Speed");
    ASSERT_TRUE(group->SetFloat("Pitch", speed));
    // The shift cancels what the speed does to the tone: at 1.25 the 440 Hz tone rises to 550 Hz,
    // and 550 * 0.8 is 440 again.
    ASSERT_TRUE(group->SetFloat("Pitch Shift", 1.0f / speed));
    ASSERT_TRUE(group->SetFloat("FFT size", fft));
    AudioVoice voice;
    voice.setClip(ToneClip(440.0, 4 * kRate));  // 1760 whole cycles: the loop is seamless
    voice.setLoop(true);
    voice.setOutputAudioMixerGroup(group);
    voice.Play();

    device_->RenderFrames(2 * kRate);
    // Position follows the speed alone: two seconds at 1.25 reach 2.5 s in the clip. Even 3 * 1.25
    // = 3.75 s stays below the 4 s length, so the loop never wraps the value.
    EXPECT_NEAR(voice.time(), 2.0f * speed, 1e-4);
    // Only the third second is measured, well away from the start of playback.
    device_->ClearRecorded();
    device_->RenderFrames(kRate);
    EXPECT_NEAR(voice.time(), 3.0f * speed, 1e-4);

    const std::vector<float> out = Left();
    // The source tone has an RMS near 0.354. This bound catches a pitch shifter that keeps the
    // frequency but loses most of the level.
    EXPECT_GT(testing::Rms(out), 0.2);
    EXPECT_NEAR(testing::MeasureFrequency(out, kRate), 440.0, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SpeedChangeTest,
                         ::testing::Values(SpeedCase{0.75f, 2048.0f}, SpeedCase{1.25f, 1024.0f}),
                         [](const auto& info) { return info.param.speed < 1.0f ? "Slower" : "Faster"; });

TEST_F(MixerTest, GroupPitchAloneChangesTempoAndPitchTogether) {
    auto group = AudioMixerGroup::Create("Rate");
    // With no matching pitch shift the tone moves along with the speed: 440 * 1.25 = 550 Hz.
    ASSERT_TRUE(group->SetFloat("Pitch", 1.25f));
    AudioVoice voice;
    voice.setClip(ToneClip(440.0, 4 * kRate));
    voice.setLoop(true);
    voice.setOutputAudioMixerGroup(group);
    voice.Play();
    device_->RenderFrames(kRate);
    EXPECT_NEAR(testing::MeasureFrequency(Left(), kRate), 550.0, 1.0);
}

TEST_F(MixerTest, PauseAndUnPauseKeepThePosition) {
    AudioVoice voice;
    voice.setClip(ToneClip(440.0, 2 * kRate));
    voice.Play();
    RunFrames(30);
    EXPECT_NEAR(voice.time(), 0.5f, 1e-3);
    voice.Pause();
    EXPECT_FALSE(voice.isPlaying());
    // From here the recording covers only the paused time, so its RMS must be exactly zero.
    device_->ClearRecorded();
    // Rendering goes on for another half second, yet the position must stay where the pause left
    // it.
    RunFrames(30);
    EXPECT_NEAR(voice.time(), 0.5f, 1e-3);
    EXPECT_EQ(testing::Rms(Left()), 0.0);
    voice.UnPause();
    EXPECT_TRUE(voice.isPlaying());
    // Fifteen more frames add 0.25 s to the held 0.5 s, which shows that playback resumed rather
    // than restarted.
    RunFrames(15);
    EXPECT_NEAR(voice.time(), 0.75f, 1e-3);
    // Play on a paused voice resumes as well.
    voice.Pause();
    voice.Play();
    RunFrames(15);
    EXPECT_NEAR(voice.time(), 1.0f, 1e-3);
}

TEST_F(MixerTest, GlobalPauseHoldsEverySourceButNotTheClock) {
    AudioVoice voice;
    voice.setClip(ToneClip(440.0, 2 * kRate));
    voice.Play();
    RunFrames(30);
    Audio::setPause(true);
    const double clock = Audio::dspTime();
    device_->ClearRecorded();
    RunFrames(30);
    EXPECT_NEAR(voice.time(), 0.5f, 1e-3);
    // Unlike a pause of the voice itself, the global pause leaves isPlaying true.
    EXPECT_TRUE(voice.isPlaying());
    // The clock still counts the 30 rendered frames, half a second, while the voices stand still.
    EXPECT_NEAR(Audio::dspTime() - clock, 0.5, 1e-3);
    EXPECT_EQ(testing::Rms(Left()), 0.0);
    Audio::setPause(false);
    RunFrames(30);
    EXPECT_NEAR(voice.time(), 1.0f, 1e-3);
}

TEST_F(MixerTest, DelayedStartIsPlayingWhilePendingAndStartsOnItsSample) {
    AudioVoice voice;
    voice.setClip(ConstantClip(0.5f, 1000));
    voice.PlayDelayed(0.1f);
    EXPECT_TRUE(voice.isPlaying());
    RunFrames(3);
    EXPECT_TRUE(voice.isPlaying());
    // Three frames are about 2400 samples, short of the 4800-sample delay, so the clip has not
    // begun to move.
    EXPECT_EQ(voice.timeSamples(), 0);
    RunFrames(10);
    const auto out = Left();
    // A delay of 0.1 s is 4800 samples at 48 kHz, so the 1000-frame clip fills samples 4800 to
    // 5799, and the samples on either side must be silent.
    EXPECT_EQ(out[4799], 0.0f);
    EXPECT_EQ(out[4800], 0.5f);
    EXPECT_EQ(out[5799], 0.5f);
    EXPECT_EQ(out[5800], 0.0f);
    // A clip that does not loop stops at its end and rewinds.
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_EQ(voice.timeSamples(), 0);
}

TEST_F(MixerTest, PausedPendingStartKeepsItsRemainingDelay) {
    AudioVoice voice;
    voice.setClip(ConstantClip(0.5f, 1000));
    voice.PlayDelayed(0.1f);  // 4800 samples
    device_->RenderFrames(1000);
    voice.Pause();
    EXPECT_FALSE(voice.isPlaying());
    // This wait is longer than the remaining delay, so a start bound to a fixed clock time would
    // come due during the pause.
    device_->RenderFrames(10000);
    voice.UnPause();
    device_->RenderFrames(5000);
    const auto out = Left();
    // The 1000 samples before the pause leave 3800 of the delay. Playback resumes at sample 11000,
    // so the first sound is at 14800.
    EXPECT_EQ(out[11000 + 3799], 0.0f);
    EXPECT_EQ(out[11000 + 3800], 0.5f);
}

TEST_F(MixerTest, PositionSetsInSecondsAndSamplesAndResamplesOtherRates) {
    AudioVoice voice;
    voice.setClip(ToneClip(440.0, 44100 * 2, 44100));
    voice.setTime(0.5f);
    // Sample positions count in the clip's own rate: 0.5 s * 44100 = 22050, not 24000.
    EXPECT_EQ(voice.timeSamples(), 22050);
    voice.Play();
    RunFrames(60);
    // One second rendered at 48 kHz moves the 44.1 kHz clip on by one second as well, from 0.5 to
    // 1.5.
    EXPECT_NEAR(voice.time(), 1.5f, 1e-3);
    voice.setTimeSamples(0);
    EXPECT_EQ(voice.timeSamples(), 0);
    voice.setPitch(2.0f);
    device_->ClearRecorded();
    device_->RenderFrames(kRate / 4);
    // A quarter second at double pitch covers half a second of the clip, and the tone rises to 880
    // Hz.
    EXPECT_NEAR(voice.time(), 0.5f, 1e-3);
    EXPECT_NEAR(testing::MeasureFrequency(Left(), kRate), 880.0, 1.0);
}

TEST_F(MixerTest, OutOfRangePositionIsClampedWithAWarning) {
    testing::LogCapture log;
    AudioVoice voice;
    voice.setClip(ConstantClip(0.5f, 1000));
    voice.setTimeSamples(5000);
    // The position is held at the last frame, 999 of 1000, rather than wrapped or ignored.
    EXPECT_EQ(voice.timeSamples(), 999);
    EXPECT_TRUE(log.Contains("outside clip"));
}

TEST_F(MixerTest, OutputDataIsTheNewestSamplesPerChannel) {
    constexpr int kFrames = 4000;
    auto clip = AudioClip::Create("ramp", kFrames, 2, kRate);
    std::vector<float> data(2 * kFrames);
    // Each value gives away its frame number, and the right channel is the negated left, so
    // shifted or swapped data shows. Dividing by a power of two keeps the values exact in float.
    for (int i = 0; i < kFrames; ++i) {
        data[2 * i] = i / 8192.0f;
        data[2 * i + 1] = -i / 8192.0f;
    }
    clip->SetData(data.data(), data.size(), 0);
    AudioVoice voice;
    voice.setClip(clip);
    voice.setVolume(0.5f);
    voice.Play();
    device_->RenderFrames(3000);
    std::vector<float> left(256), right(256);
    voice.GetOutputData(left.data(), 256, 0);
    voice.GetOutputData(right.data(), 256, 1);
    for (int i = 0; i < 256; ++i) {
        // After 3000 frames the newest 256 are frames 2744 to 2999. The factor 0.5 shows that the
        // voice's volume is already applied.
        ASSERT_FLOAT_EQ(left[i], 0.5f * (3000 - 256 + i) / 8192.0f) << i;
        ASSERT_FLOAT_EQ(right[i], -left[i]) << i;
    }
    // More than ever played: the oldest part reads as silence.
    std::vector<float> all(4000);
    voice.GetOutputData(all.data(), 4000, 0);
    // Only 3000 of the 4000 requested frames were played, so the first 1000 are padding. Index
    // 1000 is the ramp's own zero, which makes index 1001 the first value that proves the
    // alignment.
    EXPECT_EQ(all[999], 0.0f);
    EXPECT_FLOAT_EQ(all[1000], 0.0f);
    EXPECT_FLOAT_EQ(all[1001], 0.5f / 8192.0f);
}

TEST_F(MixerTest, OutputDataByPositionJoinsWithoutGapsOrRepeats) {
    constexpr int kFrames = 5000;
    auto clip = AudioClip::Create("ramp", kFrames, 1, kRate);
    std::vector<float> ramp(kFrames);
    // Starting at 1 / 8192 instead of 0 means no sample of the clip can be mistaken for silence.
    for (int i = 0; i < kFrames; ++i) ramp[i] = (i + 1) / 8192.0f;
    clip->SetData(ramp.data(), ramp.size(), 0);
    AudioVoice voice;
    voice.setClip(clip);
    // Taken before Play, so the first read begins exactly where the clip does.
    const int64_t before = voice.outputFrames();
    voice.Play();

    // Read what is new after each block, whatever the block sizes: one unbroken stream.
    std::vector<float> stream, chunk;
    int64_t read = before;
    const auto readNew = [&] {
        const int64_t end = voice.outputFrames();
        // Neither the ramp nor silence contains -1, so a sample the call fails to write breaks the
        // comparison below.
        chunk.assign(static_cast<size_t>(end - read), -1.0f);
        voice.GetOutputDataAt(read, chunk.data(), static_cast<int>(chunk.size()), 0);
        stream.insert(stream.end(), chunk.begin(), chunk.end());
        // The end of this read is the start of the next, which is what joins the chunks without a
        // gap or repeat.
        read = end;
    };
    // Besides ordinary sizes, the list has a single-frame block and one that runs past the end of
    // the clip.
    for (int block : {800, 1, 799, 1234, 3000}) {
        device_->RenderFrames(block);
        readNew();
    }
    // 800 + 1 + 799 + 1234 + 3000 = 5834 frames, which is 834 more than the clip holds.
    ASSERT_EQ(stream.size(), 5834u);
    for (int i = 0; i < kFrames; ++i) ASSERT_EQ(stream[i], ramp[i]) << i;
    for (size_t i = kFrames; i < stream.size(); ++i) ASSERT_EQ(stream[i], 0.0f) << i;  // the clip ended

    // A long silence still counts, and the global pause stops the count.
    device_->RenderFrames(3 * AudioVoice::OutputHistoryFrames());
    EXPECT_EQ(voice.outputFrames(), read + 3 * AudioVoice::OutputHistoryFrames());
    Audio::setPause(true);
    device_->RenderFrames(500);
    EXPECT_EQ(voice.outputFrames(), read + 3 * AudioVoice::OutputHistoryFrames());
    Audio::setPause(false);
    // The cursor is moved up to the present, so the next read covers only the second playback.
    read = voice.outputFrames();
    // The clip ran to its end and rewound, so this plays from the first ramp value again.
    voice.Play();
    device_->RenderFrames(100);
    stream.clear();
    readNew();
    ASSERT_EQ(stream.size(), 100u);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(stream[i], ramp[i]) << i;
    // Older than the history, and not made yet, read as silence.
    float far[2] = {-1.0f, -1.0f};
    voice.GetOutputDataAt(before, far, 1, 0);
    // outputFrames() is the index of the next frame to be made, so reading there asks for one that
    // does not exist yet.
    voice.GetOutputDataAt(voice.outputFrames(), far + 1, 1, 0);
    EXPECT_EQ(far[0], 0.0f);
    EXPECT_EQ(far[1], 0.0f);
}

TEST_F(MixerTest, GroupVolumeAndMuteScaleTheSumOfTheirSources) {
    auto group = AudioMixerGroup::Create("Sfx");
    AudioVoice a, b;
    a.setClip(ConstantClip(0.25f, kRate));
    b.setClip(ConstantClip(0.25f, kRate));
    a.setOutputAudioMixerGroup(group);
    b.setOutputAudioMixerGroup(group);
    group->setVolume(0.5f);
    a.Play();
    b.Play();
    device_->RenderFrames(100);
    // The group scales the sum: (0.25 + 0.25) * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(Left()[50], 0.25f);
    group->setMute(true);
    device_->RenderFrames(100);  // ramps down over this block
    device_->RenderFrames(100);
    // Index 250 lies in the third block, after the ramp has finished in the second.
    EXPECT_EQ(Left()[250], 0.0f);
    std::vector<float> sourceOut(10);
    a.GetOutputData(sourceOut.data(), 10, 0);
    // A voice's own output is taken before its group's volume and mute, so it reads 0.25, neither
    // halved nor silenced.
    EXPECT_FLOAT_EQ(sourceOut[9], 0.25f);  // the source itself still plays
}

TEST_F(MixerTest, UnknownOrBadParametersAreRefusedAndChangeNothing) {
    testing::LogCapture log;
    auto group = AudioMixerGroup::Create("Speed");
    EXPECT_FALSE(group->SetFloat("Tempo", 2.0f));
    EXPECT_TRUE(log.Contains("no exposed parameter \"Tempo\""));
    EXPECT_FALSE(group->SetFloat("Pitch", 0.0f));
    EXPECT_FALSE(group->SetFloat("FFT size", std::nanf("")));
    // The variable starts at 0, so reading 1 shows that GetFloat wrote it and that the refused 0
    // was not stored.
    float value = 0.0f;
    ASSERT_TRUE(group->GetFloat("Pitch", value));
    EXPECT_EQ(value, 1.0f);
    ASSERT_TRUE(group->GetFloat("FFT size", value));
    EXPECT_EQ(value, AudioMixerGroup::kDefaultFftSize);
}

TEST_F(MixerTest, ClockCountsRenderedSamples) {
    EXPECT_EQ(Audio::outputSampleRate(), kRate);
    EXPECT_EQ(Audio::dspTime(), 0.0);
    RunFrames(60);
    // The frame time is a rounded float, so the total may be off by one sample.
    EXPECT_NEAR(Audio::dspTime(), 1.0, 1.0 / kRate);
    device_->RenderFrames(480);
    EXPECT_NEAR(Audio::dspTime(), 1.01, 1.0 / kRate);
}

}  // namespace
}  // namespace engine
