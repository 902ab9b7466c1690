/*
 * Checks level, sample and spectrum calculations against signals whose results can be worked out
 * by hand, then the reporting of audio route changes. The level tests use plain arrays, while the
 * sample and spectrum tests play a looping clip and read back what the source puts out. That
 * source has to play for some steps before it is read. The route test feeds the callback directly
 * and expects its handlers to run only from Update.
 */
#include "framework/audio/AudioProcessingUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

TEST(AudioProcessingUtils, LevelOfBlocks) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> zeros(512, 0.0f);
    std::vector<float> square(512);
    std::vector<float> sine(4800);
    // Swings between -1 and 1, so every square is 1 and the root mean square is exactly 1.
    for (size_t i = 0; i < square.size(); ++i) square[i] = i % 2 ? 1.0f : -1.0f;
    // 4800 samples are 0.1 s, or 44 whole cycles of 440 Hz, so no part of a cycle upsets the mean.
    for (size_t i = 0; i < sine.size(); ++i) sine[i] = 0.5f * std::sin(2.0 * M_PI * 440.0 * i / 48000.0);

    // Silence has a root mean square of 0, whose logarithm is minus infinity; an empty block must
    // give the same and not a division by zero.
    EXPECT_EQ(AudioProcessingUtils::CalculateAmplitudeOfSamples(zeros, 1.0f), -inf);
    EXPECT_EQ(AudioProcessingUtils::CalculateAmplitudeOfSamples({}, 1.0f), -inf);
    EXPECT_EQ(AudioProcessingUtils::CalculateRmsOfSamples({}), 0.0f);
    EXPECT_FLOAT_EQ(AudioProcessingUtils::CalculateRmsOfSamples(square), 1.0f);
    EXPECT_FLOAT_EQ(AudioProcessingUtils::CalculateAmplitudeOfSamples(square, 1.0f), 0.0f);
    // Levels are 20 * log10(rms / reference): 1 against 0.5 gives 6.0206, and 0.35355 against 1
    // gives -9.0309.
    EXPECT_NEAR(AudioProcessingUtils::CalculateAmplitudeOfSamples(square, 0.5f), 6.0206f, 1e-4);
    EXPECT_NEAR(AudioProcessingUtils::CalculateRmsOfSamples(sine), 0.5f / std::sqrt(2.0f), 1e-4);
    EXPECT_NEAR(AudioProcessingUtils::CalculateAmplitudeOfSamples(sine, 1.0f), -9.0309f, 1e-3);
}

TEST(AudioProcessingUtils, CreateStereoArraysReplacesOnlyWrongSizes) {
    std::vector<float> a(10, 1.0f), b;
    AudioProcessingUtils::CreateStereoArrays(a, b, 10);
    EXPECT_EQ(a, std::vector<float>(10, 1.0f)) << "an array of the right length is kept as it is";
    EXPECT_EQ(b, std::vector<float>(10, 0.0f));
    AudioProcessingUtils::CreateStereoArrays(a, b, 4);
    EXPECT_EQ(a.size(), 4u);
    EXPECT_EQ(b.size(), 4u);
    // A negative length counts as zero.
    AudioProcessingUtils::CreateStereoArrays(a, b, -1);
    EXPECT_TRUE(a.empty());
}

class FillSamplesTest : public ::testing::Test {
protected:
    // Takes one value for each channel and repeats it for a second of interleaved sound. The clip
    // loops so the source cannot run out, and the steps let sound come through before a test reads
    // it.
    engine::AudioSource* Play(int channels, std::vector<float> frame) {
        auto clip = engine::AudioClip::Create("const", 48000, channels, 48000);
        std::vector<float> data;
        for (int i = 0; i < 48000; ++i) data.insert(data.end(), frame.begin(), frame.end());
        clip->SetData(data.data(), data.size(), 0);
        auto* source = engine::GameObject::Create("Source")->AddComponent<engine::AudioSource>();
        source->setClip(clip);
        source->setLoop(true);
        source->Play();
        host.Step(5);
        return source;
    }
    test::TestHost host;
};

TEST_F(FillSamplesTest, StereoIsAveragedOverItsChannels) {
    auto* source = Play(2, {0.2f, 0.6f});
    std::vector<float> s0(256), s1(256);
    AudioProcessingUtils::FillSamples(source, s0, s1);
    // The first array holds the mean, (0.2 + 0.6) / 2 = 0.4; the second keeps the other channel as
    // it is, 0.6.
    for (float x : s0) ASSERT_NEAR(x, 0.4f, 1e-6);
    for (float x : s1) ASSERT_NEAR(x, 0.6f, 1e-6);
}

TEST_F(FillSamplesTest, MonoReadsChannelZeroOnly) {
    auto* source = Play(1, {0.3f});
    // The nines are a marker: with a mono clip the second array must be left untouched.
    std::vector<float> s0(256), s1(256, 9.0f);
    AudioProcessingUtils::FillSamples(source, s0, s1);
    for (float x : s0) ASSERT_NEAR(x, 0.3f, 1e-6);
    EXPECT_EQ(s1, std::vector<float>(256, 9.0f));
}

TEST_F(FillSamplesTest, SpectrumFindsASineInItsBinUnderEveryWindowAndAveragesChannels) {
    // A sine on the left only, at the middle of bin 40 of 1024 (48 kHz, 2048 samples a block).
    constexpr int kBins = 1024, kBin = 40;
    // 40 * 48000 / 2048 = 937.5 Hz, exactly on the bin, so the peak does not spread evenly over
    // two neighbours.
    constexpr double kFrequency = kBin * 48000.0 / (2 * kBins);
    auto clip = engine::AudioClip::Create("sine", 48000, 2, 48000);
    std::vector<float> data;
    for (int i = 0; i < 48000; ++i) {
        data.push_back(0.5f * static_cast<float>(std::sin(2.0 * M_PI * kFrequency * i / 48000.0)));
        data.push_back(0.0f);
    }
    clip->SetData(data.data(), data.size(), 0);
    auto* source = engine::GameObject::Create("Source")->AddComponent<engine::AudioSource>();
    source->setClip(clip);
    source->setLoop(true);
    source->Play();
    // A block of 2048 samples is about 43 ms of sound, so the source plays for a while first.
    host.Step(10);

    using W = engine::FFTWindow;
    for (W window : {W::Rectangular, W::Triangle, W::Hamming, W::Hanning, W::Blackman, W::BlackmanHarris}) {
        std::vector<float> s0(kBins), s1(kBins);
        AudioProcessingUtils::FillSpectrum(source, s0, s1, window);
        const int w = static_cast<int>(window);
        EXPECT_EQ(std::max_element(s0.begin(), s0.end()) - s0.begin(), kBin) << w;
        // The left channel peaks at 0.5 and the right is silent, so the mean is 0.25, within 3
        // percent for every window.
        EXPECT_NEAR(s0[kBin], 0.25f, 0.25f * 0.03f) << w << ": the mean of the two channels";
        // Windows widen the peak by differing amounts, so four bins on either side are left out.
        for (int k = 0; k < kBins; ++k)
            if (std::abs(k - kBin) > 4) ASSERT_LT(s0[k], 0.01f) << w << " bin " << k;
        EXPECT_LT(*std::max_element(s1.begin(), s1.end()), 1e-4f) << w << ": the silent right channel";
    }

    // 100 is not a power of two: the array must come back zeroed, with an error in the log.
    std::vector<float> wrong(100, 1.0f), unused(100);
    AudioProcessingUtils::FillSpectrum(source, wrong, unused, W::Hanning);
    EXPECT_EQ(wrong, std::vector<float>(100, 0.0f));
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "power of two"));
}

// The ones must be overwritten, so a null source cannot leave old samples behind.
TEST_F(FillSamplesTest, NoSourceIsSilence) {
    std::vector<float> s0(16, 1.0f), s1(16);
    AudioProcessingUtils::FillSamples(nullptr, s0, s1);
    EXPECT_EQ(s0, std::vector<float>(16, 0.0f));
}

}  // namespace
}  // namespace tovrik

#include "framework/audio/iOSAudioHelpers.h"

namespace tovrik {
namespace {

TEST(iOSAudioHelpers, RouteChangeIsReportedOnceOnTheNextStep) {
    using Reason = iOSAudioHelpers::AudioRouteChangeReason;
    std::vector<std::pair<Reason, bool>> routes;
    std::vector<Reason> bluetooth;
    const int a = iOSAudioHelpers::AudioRouteChanged.Add([&](Reason r, bool b) { routes.push_back({r, b}); });
    const int b = iOSAudioHelpers::BluetoothDeviceChanged.Add([&](Reason r) { bluetooth.push_back(r); });
    // With nothing reported yet, an update must not call the handlers.
    iOSAudioHelpers::Update();
    EXPECT_TRUE(routes.empty());
    iOSAudioHelpers::AudioRouteChangedCallback(1, true);
    iOSAudioHelpers::Update();
    // The second update proves that a change is handed out once and then forgotten.
    iOSAudioHelpers::Update();
    iOSAudioHelpers::AudioRouteChangedCallback(3, true);
    iOSAudioHelpers::Update();
    // Code 1 arrives as NewDeviceAvailable and code 3 as CategoryChange. Both reach the route
    // handlers, but only the first reaches the Bluetooth ones.
    EXPECT_EQ(routes, (std::vector<std::pair<Reason, bool>>{{Reason::NewDeviceAvailable, true}, {Reason::CategoryChange, true}}));
    EXPECT_EQ(bluetooth, std::vector<Reason>{Reason::NewDeviceAvailable});
    EXPECT_FALSE(iOSAudioHelpers::AnyOutputConnected());
    // The events are static and the handlers hold references to local vectors, so they must be
    // removed before the test returns.
    iOSAudioHelpers::AudioRouteChanged.Remove(a);
    iOSAudioHelpers::BluetoothDeviceChanged.Remove(b);
}

}  // namespace
}  // namespace tovrik
