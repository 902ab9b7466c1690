#pragma once
// A recorder-like performance for tests: near-sine tones with a little 2nd and 3rd
// harmonic, a breathy chiff at each tongued onset, slow vibrato, breath noise throughout
// and short gaps between notes. Deterministic for a given seed.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"

namespace tovrik::test {

struct SynthNote {
    int midi;        // 0: a rest
    double seconds;  // including the gap after it
};

struct Performance {
    std::vector<float> samples;
    int sampleRate = 0;
    // Start and end (seconds) of each sounding note, with its MIDI number.
    struct Span {
        int midi;
        double start, end;
    };
    std::vector<Span> spans;
};

inline Performance SynthesiseRecorder(const std::vector<SynthNote>& melody, int sampleRate, double leadIn,
                                      double tail, float noiseLevel = 0.004f, uint32_t seed = 7) {
    Performance p;
    p.sampleRate = sampleRate;
    double total = leadIn + tail;
    for (const SynthNote& n : melody) total += n.seconds;
    p.samples.assign(static_cast<size_t>(total * sampleRate), 0.0f);
    std::mt19937 rng(seed);
    std::normal_distribution<float> gauss(0.0f, 1.0f);

    // Breath noise everywhere: white noise through a gentle one-pole low-pass.
    float lp = 0.0f;
    for (float& s : p.samples) {
        lp += 0.3f * (gauss(rng) - lp);
        s = noiseLevel * lp * 2.0f;
    }

    constexpr double kGap = 0.05;
    constexpr double kAttack = 0.02;
    constexpr double kRelease = 0.02;
    constexpr double kChiff = 0.025;
    double t0 = leadIn;
    for (const SynthNote& n : melody) {
        if (n.midi > 0) {
            const double f = 440.0 * std::pow(2.0, (n.midi - 69) / 12.0);
            const double sound = n.seconds - kGap;
            p.spans.push_back({n.midi, t0, t0 + sound});
            const size_t begin = static_cast<size_t>(t0 * sampleRate);
            const size_t count = static_cast<size_t>(sound * sampleRate);
            double phase = 0.0;
            float chiffLp = 0.0f;
            for (size_t i = 0; i < count && begin + i < p.samples.size(); ++i) {
                const double t = static_cast<double>(i) / sampleRate;
                double env = 1.0;
                if (t < kAttack) env = 0.5 - 0.5 * std::cos(M_PI * t / kAttack);
                if (t > sound - kRelease) env = std::max(0.0, (sound - t) / kRelease);
                // Vibrato of +-6 cents at 5 Hz, a slightly sharp start settling in 40 ms.
                const double cents = 6.0 * std::sin(2.0 * M_PI * 5.0 * t) + 15.0 * std::exp(-t / 0.04);
                phase += 2.0 * M_PI * f * std::pow(2.0, cents / 1200.0) / sampleRate;
                const double tone = std::sin(phase) + 0.12 * std::sin(2.0 * phase + 0.3) + 0.18 * std::sin(3.0 * phase + 1.1);
                float chiff = 0.0f;
                if (t < kChiff) {
                    chiffLp += 0.6f * (gauss(rng) - chiffLp);
                    chiff = 0.08f * chiffLp * static_cast<float>(1.0 - t / kChiff);
                }
                const float breath = 0.01f * gauss(rng);
                p.samples[begin + i] += static_cast<float>(0.25 * env * tone) + chiff + breath * static_cast<float>(env);
            }
        }
        t0 += n.seconds;
    }
    return p;
}

inline bool WriteWav(const std::string& path, const Performance& p) {
    return engine::WavFile::Write16(path, p.samples.data(), p.samples.size(), 1, p.sampleRate);
}

}  // namespace tovrik::test
