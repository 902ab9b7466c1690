#pragma once
// Sample operations on an audio source's output, used every frame by the note analyser.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/Spectrum.h"

namespace engine {
class AudioSource;
}

namespace tovrik {

class AudioProcessingUtils {
public:
    // The source's newest output samples of channel 0 into samples0 (as many as it holds).
    // When the source's clip has two or more channels, channel 1 goes into samples1 and
    // samples0 becomes the mean of the two. A missing source gives silence.
    static void FillSamples(const engine::AudioSource* source, std::vector<float>& samples0,
                            std::vector<float>& samples1);
    // The same for the source's output frames [from, from + count) (by the source's count of
    // output frames) into the first count entries; count is cut to the arrays' length.
    static void FillSamplesAt(const engine::AudioSource* source, int64_t from, int count,
                              std::vector<float>& samples0, std::vector<float>& samples1);

    // The same with the source's spectrum (as many bins as spectrum0 holds) under the window.
    static void FillSpectrum(const engine::AudioSource* source, std::vector<float>& spectrum0,
                             std::vector<float>& spectrum1, engine::FFTWindow window);

    // sqrt(sum(x^2)/n) in single precision; 0 for an empty block.
    static float CalculateRmsOfSamples(std::span<const float> samples);
    // 20*log10(rms/dbReference); minus infinity when the RMS is 0.
    static float CalculateAmplitudeOfSamples(std::span<const float> samples, float dbReference);

    // Gives each array size elements when it is missing or has another length.
    template <typename T>
    static void CreateStereoArrays(std::vector<T>& a, std::vector<T>& b, int size) {
        const size_t n = size > 0 ? static_cast<size_t>(size) : 0;
        if (a.size() != n) a.assign(n, T{});
        if (b.size() != n) b.assign(n, T{});
    }
};

}  // namespace tovrik
