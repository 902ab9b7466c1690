#pragma once
// Recursive digital filter designed from a Butterworth or Chebyshev analog prototype by the
// bilinear transform with pre-warping. Blocks of float samples are filtered in double with a
// 32-entry history, so consecutive blocks filter as one stream.
#include <cstdint>
#include <span>
#include <vector>

namespace tovrik::PitchTrackerNamespace {

class IIRFilter {
public:
    enum class FilterType : int { None = 0, LP = 1, HP = 2, BP = 3 };
    enum class ProtoType : int { None = 0, Butterworth = 1, Chebyshev = 2 };

    static constexpr int kHistSize = 32;
    static constexpr int kHistMask = 31;
    static constexpr int kMaxOrder = 16;

    // Every setter stores its value and redesigns when the settings are complete.
    ProtoType Proto() const { return m_protoType; }
    void SetProto(ProtoType value);
    FilterType Type() const { return m_filterType; }
    void SetType(FilterType value);
    int Order() const { return m_order; }
    // |value| clamped to 1..16; an odd band-pass order is raised by one.
    void SetOrder(int value);
    float FreqLow() const { return m_fp1; }
    void SetFreqLow(float value);
    float FreqHigh() const { return m_fp2; }
    void SetFreqHigh(float value);
    float Ripple() const { return m_ripple; }
    void SetRipple(float value);
    float SampleRate() const { return m_sampleRate; }
    void SetSampleRate(float value);

    bool FilterValid() const;
    bool IsDesigned() const { return !m_aCoeff.empty(); }

    void Design();
    // Response in dB at freqPoints frequencies from 0 to Nyquist; scales the numerator so the
    // peak gain is 0 dB.
    std::vector<float> FilterGain(int freqPoints);

    // Filters nLen samples of src from srcPos into dst at dstPos; src and dst may be the
    // same array. Throws std::out_of_range when a range lies outside its array and
    // std::logic_error before a completed design.
    void FilterBuffer(std::span<const float> srcBuf, int64_t srcPos, std::span<float> dstBuf, int64_t dstPos,
                      int64_t nLen);

    void Reset();
    void Reset(double startValue);

    const std::vector<double>& ACoefficients() const { return m_aCoeff; }
    const std::vector<double>& BCoefficients() const { return m_bCoeff; }
    const std::vector<double>& PoleReal() const { return m_real; }
    const std::vector<double>& PoleImag() const { return m_imag; }
    const std::vector<double>& Zeros() const { return m_z; }
    const std::vector<double>& InHistory() const { return m_inHistory; }
    const std::vector<double>& OutHistory() const { return m_outHistory; }

    static int Odd(int n) { return n & 1; }
    static float Sqr(float v) { return v * v; }
    static double Sqr(double v) { return v * v; }

private:
    void LocatePolesAndZeros();
    void LocateBandPassPoles();

    int m_order = 0;
    ProtoType m_protoType = ProtoType::None;
    FilterType m_filterType = FilterType::None;
    float m_fp1 = 0;
    float m_fp2 = 0;
    float m_fN = 0;
    float m_ripple = 0;
    float m_sampleRate = 0;
    std::vector<double> m_real;
    std::vector<double> m_imag;
    std::vector<double> m_z;
    std::vector<double> m_aCoeff;
    std::vector<double> m_bCoeff;
    std::vector<double> m_inHistory;
    std::vector<double> m_outHistory;
    int m_histIdx = 0;
    bool m_invertDenormal = false;
};

}  // namespace tovrik::PitchTrackerNamespace
