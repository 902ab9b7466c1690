#pragma once
// The magnitude spectrum of a block of samples, by a real FFT (KissFFT) under a window.
#include <vector>

namespace engine {

enum class FFTWindow { Rectangular = 0, Triangle = 1, Hamming = 2, Hanning = 3, Blackman = 4, BlackmanHarris = 5 };

class Spectrum {
public:
    static constexpr int kMinBins = 64;
    static constexpr int kMaxBins = 8192;

    // True for a bin count the spectrum takes: a power of two from 64 to 8192.
    static bool IsValidBinCount(int n);

    // 2n samples in, n bins out: bin k covers k times the sample rate over 2n. A sine of
    // amplitude a at a bin's frequency reads a in that bin, whatever the window.
    static void Compute(const float* samples, int n, FFTWindow window, float* bins);

    // The window's weight at i of size samples.
    static float Weight(FFTWindow window, int i, int size);
};

}  // namespace engine
