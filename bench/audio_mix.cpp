// Mixing cost: 32 sources with the speed change (rate plus pitch shifter) for
// 10 s of 48 kHz stereo output, rendered in device-sized blocks of 512 frames.
// "percent_of_real_time" is the mixing time over the 10 s of audio it made.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/null/NullAudioDevice.h"

namespace {

constexpr int kSources = 32;
constexpr int kOutputRate = 48000;
constexpr int kSeconds = 10;
constexpr int kBlock = 512;

// A 16-bit stereo song-like clip at 44.1 kHz (so the mix also resamples).
engine::AudioClipPtr MakeClip(int index) {
    constexpr int rate = 44100;
    constexpr int frames = rate * 12;
    std::vector<int16_t> pcm(2 * frames);
    // One pitch per source, from 220 Hz for index 0 to 840 Hz for index 31.
    const double hz = 220.0 + 20.0 * index;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double v = 0.4 * std::sin(2 * std::numbers::pi * hz * t) + 0.2 * std::sin(2 * std::numbers::pi * 3 * hz * t);
        // The two sines peak below 0.6, so a sample stays under 0.6 * 32767 * 0.1, about 1966.
        // Even 32 such voices at volume 0.5 add up to less than 16-bit full scale before effects.
        pcm[2 * i] = static_cast<int16_t>(v * 32767 * 0.1);
        pcm[2 * i + 1] = static_cast<int16_t>(-v * 32767 * 0.1);
    }
    return engine::AudioClip::FromPcm16("clip", std::move(pcm), 2, rate);
}

void MixWithSpeedChange(benchmark::State& state) {
    const int groupCount = static_cast<int>(state.range(0));
    const float speed = 1.25f;
    engine::Audio::Init(engine::AudioBackend::Null, kOutputRate);
    engine::NullAudioDevice* device = engine::Audio::Null();
    std::vector<engine::AudioMixerGroupPtr> groups;
    for (int g = 0; g < groupCount; ++g) {
        auto group = engine::AudioMixerGroup::Create("Speed");
        // Playing 1.25 times as fast raises the pitch by the same factor; shifting by 1 / 1.25 =
        // 0.8 brings it back.
        group->SetFloat("Pitch", speed);
        group->SetFloat("Pitch Shift", 1.0f / speed);
        group->SetFloat("FFT size", 1024.0f);
        groups.push_back(group);
    }
    std::vector<std::unique_ptr<engine::AudioVoice>> voices;
    for (int i = 0; i < kSources; ++i) {
        auto voice = std::make_unique<engine::AudioVoice>();
        voice->setClip(MakeClip(i));
        // Ten seconds of output at speed 1.25 use 12.5 s of source, more than the 12 s clip holds,
        // so without looping the voices would fall silent during the run.
        voice->setLoop(true);
        voice->setVolume(0.5f);
        // Deals the sources out in turn: with 8 groups each gets 4, with 1 group all 32 share it.
        voice->setOutputAudioMixerGroup(groups[i % groupCount]);
        voice->Play();
        voices.push_back(std::move(voice));
    }
    double seconds = 0.0;
    int64_t iterations = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Only whole blocks are rendered: 480000 / 512 = 937.5 becomes 938 blocks, 256 frames past
        // the ten seconds.
        for (int done = 0; done < kOutputRate * kSeconds; done += kBlock) device->RenderFrames(kBlock);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++iterations;
    }
    // For example, 0.5 s of mixing per iteration gives 100 * 0.5 / 10 = 5 percent.
    state.counters["percent_of_real_time"] = 100.0 * seconds / iterations / kSeconds;
    // Voices go before the groups they are routed to, and both before the audio system shuts down.
    voices.clear();
    groups.clear();
    engine::Audio::Shutdown();
}

BENCHMARK(MixWithSpeedChange)->Arg(1)->Arg(8)->ArgName("speed_groups")->Unit(benchmark::kMillisecond);

}  // namespace
