#include "framework/audio/AudioProcessingUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioSource.h"

namespace tovrik {

namespace {

// Channel 0 into a, and for a clip of two or more channels channel 1 into b and the mean into a.
template <typename Read>
void FillAveraged(const engine::AudioSource* source, std::vector<float>& a, std::vector<float>& b, Read read) {
    if (a.empty()) return;
    if (!source) {
        std::fill(a.begin(), a.end(), 0.0f);
        return;
    }
    const int n = static_cast<int>(a.size());
    read(a.data(), n, 0);
    const engine::AudioClipPtr clip = source->clip();
    if (!clip || clip->channels() < 2) return;
    if (b.size() < a.size()) b.assign(a.size(), 0.0f);
    read(b.data(), n, 1);
    for (int i = 0; i < n; ++i) a[i] = (a[i] + b[i]) / 2.0f;
}

}  // namespace

void AudioProcessingUtils::FillSamples(const engine::AudioSource* source, std::vector<float>& samples0,
                                       std::vector<float>& samples1) {
    FillAveraged(source, samples0, samples1,
                 [source](float* out, int n, int channel) { source->GetOutputData(out, n, channel); });
}

void AudioProcessingUtils::FillSpectrum(const engine::AudioSource* source, std::vector<float>& spectrum0,
                                        std::vector<float>& spectrum1, engine::FFTWindow window) {
    FillAveraged(source, spectrum0, spectrum1, [source, window](float* out, int n, int channel) {
        source->GetSpectrumData(out, n, channel, window);
    });
}

float AudioProcessingUtils::CalculateRmsOfSamples(std::span<const float> samples) {
    if (samples.empty()) return 0.0f;
    float sum = 0.0f;
    for (float x : samples) sum += x * x;
    return std::sqrt(sum / static_cast<float>(samples.size()));
}

float AudioProcessingUtils::CalculateAmplitudeOfSamples(std::span<const float> samples, float dbReference) {
    const float rms = CalculateRmsOfSamples(samples);
    if (rms == 0.0f) return -std::numeric_limits<float>::infinity();
    return 20.0f * std::log10(rms / dbReference);
}

}  // namespace tovrik
