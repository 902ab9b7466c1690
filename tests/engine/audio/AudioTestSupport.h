/*
 * Lets tests run the mixer by hand and examine the result sample by sample. A test fills a clip
 * with known values, advances the audio by frames or blocks, then takes a channel of the recording
 * and measures its level or frequency. The fixture starts the audio system before each test and
 * shuts it down afterwards, so the clock and the recording begin afresh.
 */
#pragma once
// Shared fixtures for the audio tests: a null device at 48 kHz that records
// everything it renders, clip makers and a log capture.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/null/NullAudioDevice.h"
#include "engine/core/Log.h"

namespace engine::testing {

inline AudioClipPtr ConstantClip(float value, int frames, int channels = 1, int frequency = 48000) {
    auto clip = AudioClip::Create("constant", frames, channels, frequency);
    // The cast comes before the product, so the multiplication is done in size_t rather than int.
    std::vector<float> data(static_cast<size_t>(frames) * channels, value);
    clip->SetData(data.data(), data.size(), 0);
    return clip;
}

inline AudioClipPtr ToneClip(double hz, int frames, int frequency = 48000, float amplitude = 0.5f) {
    auto clip = AudioClip::Create("tone", frames, 1, frequency);
    std::vector<float> data(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        data[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / frequency));
    clip->SetData(data.data(), data.size(), 0);
    return clip;
}

// Channel ch of interleaved stereo.
inline std::vector<float> Channel(const std::vector<float>& stereo, int ch) {
    std::vector<float> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i + ch];
    return out;
}

// Frequency from rising zero crossings, interpolated between samples.
inline double MeasureFrequency(const std::vector<float>& x, int rate) {
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < x.size(); ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            // The earlier sample is negative and the later one is not, so the divisor is never
            // zero. For -0.25 then 0.75 the quotient is 0.25, placing the crossing a quarter
            // sample after i - 1.
            const double t = (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0.0) first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    // N crossings enclose N - 1 periods. Three crossings at 10, 110 and 210 at 48000 Hz give 2 *
    // 48000 / 200 = 480 Hz.
    return (crossings - 1) * rate / (last - first);
}

inline double Rms(const std::vector<float>& x) {
    double sum = 0.0;
    for (float v : x) sum += static_cast<double>(v) * v;
    return x.empty() ? 0.0 : std::sqrt(sum / x.size());
}

class LogCapture {
public:
    LogCapture() {
        // The sink holds this object's address, so the destructor must remove it before the lines
        // go away.
        id_ = Log::AddSink([this](const LogLine& line) {
            // Lower levels are dropped, so an empty list means that no warning or error was
            // logged.
            if (line.level >= LogLevel::Warning) lines_.push_back(line.text);
        });
    }
    ~LogCapture() { Log::RemoveSink(id_); }
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(const std::string& part) const {
        for (const auto& l : lines_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

private:
    int id_ = 0;
    std::vector<std::string> lines_;
};

class NullAudioTest : public ::testing::Test {
protected:
    static constexpr int kRate = 48000;

    void SetUp() override {
        // A fatal failure here makes the framework skip the test body, so tests can use device_
        // without checking it.
        ASSERT_TRUE(Audio::Init(AudioBackend::Null, kRate));
        device_ = Audio::Null();
        ASSERT_NE(device_, nullptr);
        device_->SetRecording(true);
    }
    // Voices that are locals of a test body are already destroyed when this runs.
    void TearDown() override { Audio::Shutdown(); }

    // At the default dt and 48 kHz each step renders about 800 frames.
    void RunFrames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) Audio::Update(dt);
    }
    std::vector<float> Left() const { return Channel(device_->Recorded(), 0); }

    // Borrowed from Audio between SetUp and TearDown; the fixture never frees it.
    NullAudioDevice* device_ = nullptr;
};

}  // namespace engine::testing
