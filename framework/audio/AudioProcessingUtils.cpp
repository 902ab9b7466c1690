#include "framework/audio/AudioProcessingUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioSource.h"

namespace tovrik {

void AudioProcessingUtils::FillSamples(const engine::AudioSource* source, std::vector<float>& samples0,
                                       std::vector<float>& samples1) {
    const int n = static_cast<int>(samples0.size());
    FillSamplesAt(source, source ? source->outputFrames() - n : 0, n, samples0, samples1);
}

void AudioProcessingUtils::FillSamplesAt(const engine::AudioSource* source, int64_t from, int count,
                                         std::vector<float>& samples0, std::vector<float>& samples1) {
    const int n = std::min(count, static_cast<int>(samples0.size()));
    if (n <= 0) return;
    if (!source) {
        std::fill_n(samples0.begin(), n, 0.0f);
        return;
    }
    source->GetOutputDataAt(from, samples0.data(), n, 0);
    const engine::AudioClipPtr clip = source->clip();
    if (!clip || clip->channels() < 2) return;
    if (samples1.size() < static_cast<size_t>(n)) samples1.assign(static_cast<size_t>(n), 0.0f);
    source->GetOutputDataAt(from, samples1.data(), n, 1);
    for (int i = 0; i < n; ++i) samples0[i] = (samples0[i] + samples1[i]) / 2.0f;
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
