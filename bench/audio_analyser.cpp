// The note analyser's cost per frame as the game calls it: once a frame at 60 frames per
// second, on the microphone's audio source playing a recorder-like melody at 48 kHz. Only
// the analyser's step is timed, not the mixing of the frame's audio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/null/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "music/pitch/AudioAnalyser.h"

namespace {

constexpr int kRate = 48000;
constexpr int kFrameSamples = kRate / 60;

// Ten notes of 0.3 s with a 40 ms gap after each, C5 to D7, with a little breath noise.
engine::AudioClipPtr Melody() {
    const int notes[] = {72, 76, 79, 84, 88, 91, 96, 98, 81, 74};
    const int perNote = static_cast<int>(0.34 * kRate);
    const int sounding = static_cast<int>(0.30 * kRate);
    std::vector<float> data(static_cast<size_t>(perNote) * std::size(notes));
    uint32_t noise = 1;
    for (size_t k = 0; k < std::size(notes); ++k) {
        const double hz = 440.0 * std::pow(2.0, (notes[k] - 69) / 12.0);
        for (int n = 0; n < perNote; ++n) {
            noise = noise * 1664525u + 1013904223u;
            float x = 0.002f * (static_cast<float>(noise >> 8) / 8388608.0f - 1.0f);
            if (n < sounding) {
                const double ph = 2 * std::numbers::pi * hz * n / kRate;
                x += static_cast<float>(0.3 * std::sin(ph) + 0.1 * std::sin(2 * ph + 0.5) + 0.05 * std::sin(3 * ph));
            }
            data[k * static_cast<size_t>(perNote) + static_cast<size_t>(n)] = x;
        }
    }
    auto clip = engine::AudioClip::Create("melody", static_cast<int>(data.size()), 1, kRate);
    clip->SetData(data.data(), data.size(), 0);
    return clip;
}

void BM_AnalyserFrame(benchmark::State& state) {
    engine::EngineOptions options;
    options.video = "null";
    options.audio = "null";
    options.fixedDt = 1.0 / 60.0;
    std::string error;
    if (!engine::Engine::Get().Init(options, error) || !engine::Audio::Init(engine::AudioBackend::Null, kRate)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::NullAudioDevice* device = engine::Audio::Null();
    auto* source = engine::GameObject::Create("Microphone")->AddComponent<engine::AudioSource>();
    source->setClip(Melody());
    source->setLoop(true);
    source->Play();
    tovrik::AudioAnalyser analyser;
    analyser.Initialize(source, kRate);
    int notes = 0;
    analyser.OnPlayedNote.Add([&](int note) { notes += note != 0; });
    for (auto _ : state) {
        state.PauseTiming();
        device->RenderFrames(kFrameSamples);
        state.ResumeTiming();
        analyser.Update();
    }
    state.counters["frames with a note"] =
        benchmark::Counter(static_cast<double>(notes) / static_cast<double>(state.iterations()));
    engine::Engine::Get().Shutdown();
}

}  // namespace

BENCHMARK(BM_AnalyserFrame)->Unit(benchmark::kMicrosecond);
