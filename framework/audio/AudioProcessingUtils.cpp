/*
 * Copies a source's samples or spectrum into caller-owned arrays and measures the loudness of a
 * block. The sample and spectrum paths share ReadChannels, which takes the actual read as a
 * callable and does the stereo mixing. The length of the first array decides how much is read at
 * most, so callers size it beforehand.
 */
#include "framework/audio/AudioProcessingUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioSource.h"

namespace tovrik {

void AudioProcessingUtils::FillSamples(const engine::AudioSource* source, std::vector<float>& samples0,
                                       std::vector<float>& samples1) {
    const int n = static_cast<int>(samples0.size());
    // With 1024 entries and 48000 frames put out so far, this reads frames 46976 to 47999.
    FillSamplesAt(source, source ? source->outputFrames() - n : 0, n, samples0, samples1);
}

namespace {

// Channel 0 into the first n entries of a; for a clip of two or more channels channel 1 into b
// and the mean of the two into a.
template <typename Read>
void ReadChannels(const engine::AudioSource* source, int n, std::vector<float>& a, std::vector<float>& b, Read read) {
    if (n <= 0) return;
    if (!source) {
        std::fill_n(a.begin(), n, 0.0f);
        return;
    }
    read(a.data(), 0);
    const engine::AudioClipPtr clip = source->clip();
    // Without a second channel a stays unmixed and b is left as it was.
    if (!clip || clip->channels() < 2) return;
    // Only a too short b is resized; a longer one keeps its length and its entries past n.
    if (b.size() < static_cast<size_t>(n)) b.assign(static_cast<size_t>(n), 0.0f);
    read(b.data(), 1);
    for (int i = 0; i < n; ++i) a[i] = (a[i] + b[i]) / 2.0f;
}

}  // namespace

void AudioProcessingUtils::FillSamplesAt(const engine::AudioSource* source, int64_t from, int count,
                                         std::vector<float>& samples0, std::vector<float>& samples1) {
    const int n = std::min(count, static_cast<int>(samples0.size()));
    ReadChannels(source, n, samples0, samples1,
                 [&](float* out, int channel) { source->GetOutputDataAt(from, out, n, channel); });
}

void AudioProcessingUtils::FillSpectrum(const engine::AudioSource* source, std::vector<float>& spectrum0,
                                        std::vector<float>& spectrum1, engine::FFTWindow window) {
    const int n = static_cast<int>(spectrum0.size());
    ReadChannels(source, n, spectrum0, spectrum1,
                 [&](float* out, int channel) { source->GetSpectrumData(out, n, channel, window); });
}

// For {0.6, -0.8} the squares sum to 1.0, the mean is 0.5 and the result about 0.707.
float AudioProcessingUtils::CalculateRmsOfSamples(std::span<const float> samples) {
    if (samples.empty()) return 0.0f;
    float sum = 0.0f;
    for (float x : samples) sum += x * x;
    return std::sqrt(sum / static_cast<float>(samples.size()));
}

float AudioProcessingUtils::CalculateAmplitudeOfSamples(std::span<const float> samples, float dbReference) {
    const float rms = CalculateRmsOfSamples(samples);
    if (rms == 0.0f) return -std::numeric_limits<float>::infinity();
    // An RMS of 0.1 against a reference of 1 gives -20 dB.
    return 20.0f * std::log10(rms / dbReference);
}

}  // namespace tovrik
