/*
 * Exercises clips through each way of making one: an empty clip filled by hand, WAV and OGG bytes
 * decoded from memory, and files loaded from disk. Samples go in and out as interleaved floats, so
 * buffer lengths count floats while offsets and samples() count frames. Refused input comes back
 * as null or false, with the reason in the log, which the failure tests read through a log
 * capture. WAV input is built with the engine's own encoder and then damaged where needed, while
 * the OGG input is a tone file from the source tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace engine {
namespace {

const std::string kOggPath = std::string(TOVRIK_SOURCE_DIR) + "/tests/engine/audio/data/tone440.ogg";

TEST(AudioClipTest, DataWrapsAroundTheEndLikeARing) {
    auto clip = AudioClip::Create("ring", 4, 2, 8000);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 4);
    EXPECT_EQ(clip->channels(), 2);
    // Length comes from frames, not floats: 4 frames / 8000 Hz = 0.0005 s, although the clip holds
    // 8 floats.
    EXPECT_FLOAT_EQ(clip->length(), 0.0005f);
    const float in[6] = {1, 2, 3, 4, 5, 6};  // three frames from frame 3: the last two wrap
    ASSERT_TRUE(clip->SetData(in, 6, 3));
    float out[8];
    ASSERT_TRUE(clip->GetData(out, 8, 0));
    // Frame 3 receives 1, 2, then the write wraps: frame 0 gets 3, 4 and frame 1 gets 5, 6. Frame
    // 2 is never written and keeps the zeros of a new clip.
    const float expected[8] = {3, 4, 5, 6, 0, 0, 1, 2};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], expected[i]) << i;
    float tail[4];
    ASSERT_TRUE(clip->GetData(tail, 4, 3));  // reads wrap the same way
    EXPECT_EQ(tail[0], 1);
    EXPECT_EQ(tail[2], 3);
}

TEST(AudioClipTest, BadArgumentsAreRefusedWithAnError) {
    testing::LogCapture log;
    EXPECT_EQ(AudioClip::Create("none", 0, 1, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("none", 100, 0, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("none", 100, 1, 0), nullptr);
    auto clip = AudioClip::Create("ok", 10, 1, 44100);
    float v[2] = {0.5f, 0.5f};
    // A 10-frame clip has frames 0 to 9, so offset 10 is refused. Only the run of data may wrap,
    // not the starting offset.
    EXPECT_FALSE(clip->SetData(v, 2, 10));
    EXPECT_FALSE(clip->GetData(v, 2, -1));
    // Three failed creations, one write and one read make five refusals, and each should leave a
    // line.
    EXPECT_GE(log.Lines().size(), 5u);
    float back[1];
    clip->GetData(back, 1, 0);
    // The refused write must not have touched the clip, so frame 0 is still silent.
    EXPECT_EQ(back[0], 0.0f);
}

TEST(AudioClipTest, WavRoundTripKeeps16BitSamples) {
    std::vector<float> stereo(2 * 300);
    // Steps of 1/128 from -100/128 to 99/128 fall exactly on 16-bit levels and stay clear of
    // clipping. Neighbouring values differ, so swapped channels would show.
    for (size_t i = 0; i < stereo.size(); ++i) stereo[i] = static_cast<float>((static_cast<int>(i) % 200) - 100) / 128.0f;
    const auto bytes = WavFile::Encode16(stereo.data(), 300, 2, 22050);
    auto clip = AudioClip::LoadWav(bytes, "wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->GetStorage(), AudioClip::Storage::Int16);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), 300);
    std::vector<float> back(stereo.size());
    // The count is in floats: 600 for 300 stereo frames.
    clip->GetData(back.data(), back.size(), 0);
    for (size_t i = 0; i < back.size(); ++i) ASSERT_NEAR(back[i], stereo[i], 1.0 / 32768) << i;
}

TEST(AudioClipTest, BrokenWavIsRefusedWithTheReason) {
    testing::LogCapture log;
    std::vector<float> mono(100, 0.1f);
    auto bytes = WavFile::Encode16(mono.data(), 100, 1, 8000);
    auto noData = bytes;
    // The RIFF header takes 12 bytes and the format chunk 24, so 36 bytes end just before the data
    // chunk.
    noData.resize(36);  // header without the data chunk
    EXPECT_EQ(AudioClip::LoadWav(noData, "cut"), nullptr);
    EXPECT_TRUE(log.Contains("no data chunk"));
    auto badFormat = bytes;
    // Byte 20 is the low byte of the format tag, the first field after the format chunk's own
    // header. The RIFF signature stays intact, so the data is still recognised as WAV.
    badFormat[20] = 2;  // ADPCM
    EXPECT_EQ(AudioClip::LoadFromMemory(badFormat, "adpcm"), nullptr);
    EXPECT_TRUE(log.Contains("unsupported sample format"));
    const std::vector<uint8_t> junk = {'n', 'o', 'p', 'e', 0, 1, 2};
    EXPECT_EQ(AudioClip::LoadFromMemory(junk, "junk"), nullptr);
    EXPECT_TRUE(log.Contains("neither OGG Vorbis nor WAV"));
}

TEST(AudioClipTest, OggVorbisDecodesTo16BitWithItsFormat) {
    auto clip = AudioClip::LoadFile(kOggPath);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "tone440");
    EXPECT_EQ(clip->GetStorage(), AudioClip::Storage::Int16);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_NEAR(clip->length(), 0.25f, 0.01f);
    std::vector<float> data(static_cast<size_t>(clip->samples()) * 2);
    clip->GetData(data.data(), data.size(), 0);
    const auto left = testing::Channel(data, 0);
    EXPECT_NEAR(testing::MeasureFrequency(left, 22050), 440.0, 2.0);
    // A sine with peak 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. The tolerance leaves room for
    // lossy coding.
    EXPECT_NEAR(testing::Rms(left), 0.5 / std::sqrt(2.0), 0.05);
}

TEST(AudioClipTest, TruncatedOggIsRefused) {
    testing::LogCapture log;
    auto bytes = ReadFileBytes(kOggPath);
    ASSERT_TRUE(bytes);
    // Sixty bytes keep the start of the OGG stream but cannot hold all the Vorbis headers.
    bytes->resize(60);
    EXPECT_EQ(AudioClip::LoadOgg(*bytes, "cut"), nullptr);
    EXPECT_FALSE(log.Lines().empty());
    EXPECT_EQ(AudioClip::LoadFile("/nonexistent/clip.ogg"), nullptr);
    EXPECT_TRUE(log.Contains("Could not read audio file"));
}

TEST(AudioClipTest, WavWriteReplacesTheFileWhole) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("tovrik-wav-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "out.wav").string();
    std::vector<float> mono(480, 0.25f);
    ASSERT_TRUE(WavFile::Write16(path, mono.data(), mono.size(), 1, 48000));
    auto clip = AudioClip::LoadFile(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 480);
    // No temporary neighbour may be left beside the finished file.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
