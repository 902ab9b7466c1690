/*
 * Uses WAV files as the microphone and checks the samples that reach the capture clip, a ring
 * buffer read back through GetData. Tests write a file, select it with SetFile, start a capture
 * and advance it with Microphone::Update, except in the real-time case, where the wall clock moves
 * it. The base fixture sets up audio, and this one adds a temporary folder for the files. With
 * frames of 1/60 second each position can be worked out exactly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <unistd.h>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/WavFile.h"
#include "engine/mic/Microphone.h"
#include "engine/mic/file/FileCaptureDevice.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace engine {
namespace {

// 16-bit values, so the ring must hold exactly value / 32768.
std::vector<float> NoiseSamples(size_t count) {
    // The fixed seed makes failures repeatable. The values fit in 16 bits, and dividing by 32768,
    // a power of two, is exact in a float, so tests may compare with equality.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(-30000, 30000);
    std::vector<float> samples(count);
    for (auto& s : samples) s = value(random) / 32768.0f;
    return samples;
}

class MicrophoneTest : public testing::NullAudioTest {
protected:
    void SetUp() override {
        NullAudioTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = std::filesystem::temp_directory_path() / ("tovrik-mic-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // Undone in reverse order: the capture stops first, then its files are removed, and audio
        // goes last.
        Microphone::Shutdown();
        std::filesystem::remove_all(dir_);
        NullAudioTest::TearDown();
    }
    // Samples are interleaved, so the frame count is the sample count divided by the channels. A
    // failed write marks the test as failed but still returns the path, because a fatal assertion
    // cannot be used in a function that returns a value.
    std::string WriteWav(const std::string& name, const std::vector<float>& samples, int channels, int rate) {
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(WavFile::Write16(path, samples.data(), samples.size() / channels, channels, rate));
        return path;
    }
    // Copies the whole ring from its physical start, not from the oldest sample. The buffer has
    // room for one channel, so this is for mono clips.
    static std::vector<float> Ring(const AudioClipPtr& clip) {
        std::vector<float> data(static_cast<size_t>(clip->samples()));
        clip->GetData(data.data(), data.size(), 0);
        return data;
    }

    std::filesystem::path dir_;
};

TEST_F(MicrophoneTest, FileComesBackFromTheRingSampleForSampleThenSilence) {
    constexpr int kRate = 44100;
    // 1.5 seconds, or 66150 samples: longer than the ring of one second, so it wraps, and shorter
    // than the run, so the end of the file is reached too.
    const std::vector<float> wav = NoiseSamples(kRate * 3 / 2);
    const std::string path = WriteWav("song.wav", wav, 1, kRate);
    Microphone::SetFile(path);
    ASSERT_EQ(Microphone::devices(), std::vector<std::string>{"File: song.wav"});
    int minF = -1, maxF = -1;
    Microphone::GetDeviceCaps("", minF, maxF);
    EXPECT_EQ(minF, 0);
    EXPECT_EQ(maxF, 0);

    auto clip = Microphone::Start("", true, 1, kRate);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), kRate);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_TRUE(Microphone::IsRecording(""));
    // Nothing has been captured before the first Update, so no positive position may be reported
    // yet.
    EXPECT_LE(Microphone::GetPosition(""), 0);

    // What the file holds, as the ring must hold it: 16-bit samples over 32768.
    std::string error;
    const auto bytes = ReadFileBytes(path);
    const auto decoded = WavFile::Decode(*bytes, error);
    ASSERT_TRUE(decoded);
    // The expected values are decoded from the written file, so any rounding done while writing is
    // on both sides of the comparison. Past the end the capture must go on with zeros.
    auto fileSample = [&](int64_t k) { return k < decoded->Frames() ? decoded->pcm16[k] / 32768.0f : 0.0f; };

    int64_t written = 0;
    for (int frame = 0; frame < 150; ++frame) {  // 2.5 s: past the file's end and round the ring
        Microphone::Update(1.0f / 60.0f);
        // 44100 / 60 = 735 samples a frame. The ring wraps after 60 frames, where the position
        // reads 0 again, and the file ends after frame 90.
        const int64_t now = written + 735;
        ASSERT_EQ(Microphone::GetPosition(""), now % kRate) << frame;
        const auto ring = Ring(clip);
        // Just the samples new in this frame are compared, while they are still in the ring; a
        // second later they are overwritten.
        for (int64_t k = written; k < now; ++k) ASSERT_EQ(ring[k % kRate], fileSample(k)) << "sample " << k;
        written = now;
    }
}

TEST_F(MicrophoneTest, FileAtAnotherRateIsConvertedToTheCaptureRate) {
    std::vector<float> stereo(2 * 48000);
    for (int i = 0; i < 48000; ++i)
        stereo[2 * i] = stereo[2 * i + 1] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * i / 48000));
    Microphone::SetFile(WriteWav("tone.wav", stereo, 2, 48000));
    auto clip = Microphone::Start("any name", true, 1, 16000);
    ASSERT_TRUE(clip);
    for (int i = 0; i < 60; ++i) Microphone::Update(1.0f / 60.0f);
    const auto ring = Ring(clip);
    // Unconverted samples would come out three times too slow, at about 147 Hz. A sine with a peak
    // of 0.5 has an RMS of about 0.354, so the level must survive as well.
    EXPECT_NEAR(testing::MeasureFrequency(ring, 16000), 440.0, 1.0);
    EXPECT_NEAR(testing::Rms(ring), 0.5 / std::sqrt(2.0), 0.01);
}

TEST_F(MicrophoneTest, CaptureWithoutLoopStopsWhenTheRingIsFull) {
    Microphone::SetFile(WriteWav("short.wav", NoiseSamples(8000), 1, 8000));
    auto clip = Microphone::Start("", false, 1, 8000);
    ASSERT_TRUE(clip);
    // 90 frames are 1.5 seconds for a ring of one second. The position stays at the full 8000 and
    // does not wrap to 0, so it is one past the last valid sample index.
    for (int i = 0; i < 90; ++i) Microphone::Update(1.0f / 60.0f);
    EXPECT_FALSE(Microphone::IsRecording(""));
    EXPECT_EQ(Microphone::GetPosition(""), 8000);
}

TEST_F(MicrophoneTest, EndStopsTheCaptureAndKeepsTheClip) {
    Microphone::SetFile(WriteWav("a.wav", NoiseSamples(8000), 1, 8000));
    auto clip = Microphone::Start("", true, 1, 8000);
    Microphone::Update(0.1f);
    Microphone::End("");
    EXPECT_FALSE(Microphone::IsRecording(""));
    // An explicit End resets the position to 0, unlike a capture that ran full, so read the
    // position before ending. The clip in the caller's hands stays valid.
    EXPECT_EQ(Microphone::GetPosition(""), 0);
    EXPECT_EQ(clip->samples(), 8000);
}

TEST_F(MicrophoneTest, BadStartsReturnNoClipAndSayWhy) {
    testing::LogCapture log;
    // No file, a folder, a sample rate whose conversion would take gigabytes, not a WAV.
    std::ofstream(dir_ / "text.wav") << "hello";
    const std::pair<std::string, const char*> files[] = {
        {(dir_ / "missing.wav").string(), "does not exist"},
        {dir_.string(), "not a file"},
        {WriteWav("slow.wav", NoiseSamples(1000), 1, 1), "sample rate of 1 Hz"},
        {(dir_ / "text.wav").string(), "not a usable WAV"},
    };
    for (const auto& [file, why] : files) {
        SCOPED_TRACE(file);
        Microphone::SetFile(file);
        // Each failure is checked twice: Start returns null and logs the reason, and reading the
        // file directly gives the same reason in its error text.
        EXPECT_EQ(Microphone::Start("", true, 1, 44100), nullptr);
        EXPECT_TRUE(log.Contains(why));
        EXPECT_FALSE(Microphone::IsRecording(""));
        std::string error;
        EXPECT_FALSE(FileCaptureDevice::Read(file, error));
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
    // The file is usable this time, so the failures must come from the arguments: a length of 0
    // seconds, then a negative rate.
    Microphone::SetFile(WriteWav("ok.wav", NoiseSamples(100), 1, 8000));
    EXPECT_EQ(Microphone::Start("", true, 0, 44100), nullptr);
    EXPECT_EQ(Microphone::Start("", true, 1, -5), nullptr);
    EXPECT_TRUE(log.Contains("out of range"));
}

TEST_F(MicrophoneTest, RealTimeFileAdvancesWithTheWallClock) {
    Microphone::SetFile(WriteWav("rt.wav", NoiseSamples(16000), 1, 16000), MicFileClock::RealTime);
    ASSERT_TRUE(Microphone::Start("", true, 1, 16000));
    // There is no Update call, so just passing time can move the position. The deadline makes a
    // stuck clock fail after 5 seconds instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Microphone::GetPosition("") <= 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GT(Microphone::GetPosition(""), 0);
}

TEST_F(MicrophoneTest, CaptureClipPlaysThroughASourceIntoAMutedGroup) {
    const std::vector<float> wav = NoiseSamples(48000);
    const std::string path = WriteWav("play.wav", wav, 1, 48000);
    std::string error;
    const auto decoded = WavFile::Decode(*ReadFileBytes(path), error);
    Microphone::SetFile(path);
    auto group = AudioMixerGroup::Create("Microphone");
    group->setMute(true);
    AudioVoice source;
    source.setLoop(true);
    source.setOutputAudioMixerGroup(group);
    source.setClip(Microphone::Start("", true, 1, 48000));

    const float dt = 1.0f / 60.0f;  // 800 samples a frame
    // One frame is captured before Play, so the source starts with 800 samples ready and stays
    // that far behind the capture.
    Microphone::Update(dt);
    Audio::Update(dt);
    ASSERT_GT(Microphone::GetPosition(""), 0);
    source.Play();
    for (int frame = 0; frame < 10; ++frame) {
        Microphone::Update(dt);
        Audio::Update(dt);
    }
    // The source reads one frame behind the capture.
    std::vector<float> out(800);
    source.GetOutputData(out.data(), 800, 0);
    // Ten frames have been played since Play, samples 0 to 7999, so the last block of 800 begins
    // at 9 * 800 = 7200.
    for (int i = 0; i < 800; ++i) ASSERT_EQ(out[i], decoded->pcm16[9 * 800 + i] / 32768.0f) << i;
    // The group's mute silences the final output but not what the source itself reports, so a
    // captured voice can be analysed without being heard.
    EXPECT_EQ(testing::Rms(Left()), 0.0);
}

}  // namespace
}  // namespace engine
