/*
 * Turns a block of samples into an amplitude per frequency bin. Compute weighs the samples by the
 * chosen window, runs a real FFT with a plan cached by size, and divides out the window's sum. The
 * plan cache is shared by the whole process.
 */
#include "engine/audio/Spectrum.h"

#include <kiss_fftr.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;

// One plan per size, made once and kept: planning costs more than a transform.
kiss_fftr_cfg Plan(int size) {
    struct Free {
        void operator()(void* p) const { kiss_fftr_free(p); }
    };
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<void, Free>> plans;
    std::lock_guard lock(mutex);
    auto& plan = plans[size];
    if (!plan) plan.reset(kiss_fftr_alloc(size, 0, nullptr, nullptr));
    return static_cast<kiss_fftr_cfg>(plan.get());
}

}  // namespace

// A power of two has a single bit set, so n & (n - 1) is 0: 64 & 63 gives 0, while 96 & 95 gives
// 64 and is refused.
bool Spectrum::IsValidBinCount(int n) { return n >= kMinBins && n <= kMaxBins && (n & (n - 1)) == 0; }

float Spectrum::Weight(FFTWindow window, int i, int size) {
    const double x = size > 1 ? double(i) / double(size - 1) : 0.0;
    switch (window) {
        case FFTWindow::Rectangular: return 1.0f;
        case FFTWindow::Triangle: return float(1.0 - std::fabs(2.0 * x - 1.0));
        case FFTWindow::Hamming: return float(0.54 - 0.46 * std::cos(2 * kPi * x));
        case FFTWindow::Hanning: return float(0.5 - 0.5 * std::cos(2 * kPi * x));
        case FFTWindow::Blackman: return float(0.42 - 0.5 * std::cos(2 * kPi * x) + 0.08 * std::cos(4 * kPi * x));
        case FFTWindow::BlackmanHarris:
            return float(0.35875 - 0.48829 * std::cos(2 * kPi * x) + 0.14128 * std::cos(4 * kPi * x) -
                         0.01168 * std::cos(6 * kPi * x));
    }
    return 1.0f;
}

void Spectrum::Compute(const float* samples, int n, FFTWindow window, float* bins) {
    const int size = 2 * n;
    std::vector<kiss_fft_scalar> in(size);
    double sum = 0;
    for (int i = 0; i < size; ++i) {
        const float w = Weight(window, i, size);
        in[i] = samples[i] * w;
        sum += w;
    }
    // A real FFT of 2n samples yields n + 1 bins; the last, at half the sample rate, needs room
    // here but is not returned.
    std::vector<kiss_fft_cpx> out(n + 1);
    kiss_fftr(Plan(size), in.data(), out.data());
    // Amplitude: twice the bin's magnitude over the window's sum.
    const double scale = sum > 0 ? 2.0 / sum : 0.0;
    // With 64 bins and a rectangular window sum is 128, so a sine of amplitude 0.5 has magnitude
    // 32 and reads 32 * 2 / 128 = 0.5.
    for (int k = 0; k < n; ++k) bins[k] = float(std::hypot(double(out[k].r), double(out[k].i)) * scale);
}

}  // namespace engine
