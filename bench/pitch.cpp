// Pitch tracking cost: one second of 44.1 kHz audio fed in the game's per-frame blocks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "music/pitch/PitchTracker.h"

using tovrik::PitchTrackerNamespace::PitchTracker;

namespace {

// A fundamental with two weaker overtones. The amplitudes add up to 0.51, so samples stay well
// inside the range from -1 to 1.
std::vector<float> RecorderTone(double hz, double sampleRate, int samples) {
    std::vector<float> out(static_cast<size_t>(samples));
    for (int n = 0; n < samples; ++n) {
        const double ph = 2 * std::numbers::pi * hz * n / sampleRate;
        out[static_cast<size_t>(n)] =
            static_cast<float>(0.3 * std::sin(ph) + 0.12 * std::sin(2 * ph + 0.5) + 0.09 * std::sin(3 * ph + 1));
    }
    return out;
}

void TrackOneSecond(benchmark::State& state, double hz) {
    constexpr double kRate = 44100;
    // One second is not a whole number of blocks: 23 full ones cover 43263 samples and a 24th
    // brings the last 837.
    constexpr int kBlock = 1881;
    const std::vector<float> audio = RecorderTone(hz, kRate, static_cast<int>(kRate));
    PitchTracker tracker(false);
    tracker.SetSampleRate(kRate);
    // At 44.1 kHz this asks for one record per 441 samples.
    tracker.SetPitchRecordsPerSecond(100);
    tracker.DetectLevelThreshold(0.005f);
    int records = 0;
    // The handler counts through a reference, so records must stay alive while buffers are fed.
    tracker.AddPitchDetected([&](PitchTracker&, const PitchTracker::PitchRecord&) { ++records; });
    tracker.Setup();
    // The tracker is set up once and keeps its state between iterations; each pass starts the same
    // second of audio again from its first sample.
    for (auto _ : state) {
        for (size_t offset = 0; offset < audio.size(); offset += kBlock) {
            const size_t len = std::min<size_t>(kBlock, audio.size() - offset);
            tracker.ProcessBuffer(std::span<const float>(audio.data() + offset, len));
        }
    }
    // An iteration feeds exactly one second, so the average per iteration is also the rate per
    // second of audio.
    state.counters["records/s-audio"] = benchmark::Counter(static_cast<double>(records) / state.iterations());
    // Items are samples, so the reported rate reads as samples per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(audio.size()));
}

void BM_TrackOneSecondC5(benchmark::State& state) { TrackOneSecond(state, 523.25); }
void BM_TrackOneSecondD7(benchmark::State& state) { TrackOneSecond(state, 2349.32); }
void BM_TrackOneSecondSilence(benchmark::State& state) { TrackOneSecond(state, 0.0); }

}  // namespace

BENCHMARK(BM_TrackOneSecondC5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackOneSecondD7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackOneSecondSilence)->Unit(benchmark::kMillisecond);
