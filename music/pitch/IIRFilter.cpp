/*
 * Designs a recursive digital filter from its settings and runs sample blocks through it. Each
 * setter calls Design, which checks the settings, places poles and zeros in the z-plane,
 * multiplies them out into the coefficients m_aCoeff (input side) and m_bCoeff (output side), and
 * scales the peak gain to 1. FilterBuffer then applies these, keeping past inputs and outputs in
 * two rings that share m_histIdx, so consecutive blocks join without a seam. A redesign zeroes
 * both rings, so changing a setting in mid-stream restarts the filter from silence.
 */
#include "music/pitch/IIRFilter.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <stdexcept>
#include <string>

namespace tovrik::PitchTrackerNamespace {

void IIRFilter::SetProto(ProtoType value) {
    m_protoType = value;
    Design();
}

void IIRFilter::SetType(FilterType value) {
    m_filterType = value;
    Design();
}

void IIRFilter::SetOrder(int value) {
    // Widened before taking the magnitude, because the lowest int has no positive counterpart. -5
    // gives 5 and 0 gives 1.
    int64_t magnitude = std::llabs(static_cast<int64_t>(value));
    m_order = static_cast<int>(std::clamp<int64_t>(magnitude, 1, kMaxOrder));
    // A band-pass needs an even order, since each prototype pole becomes two: 3 turns into 4. The
    // rounding happens only here, so an odd order set before the type becomes BP stays odd and
    // FilterValid refuses it.
    if (m_filterType == FilterType::BP && Odd(m_order)) m_order += 1;
    Design();
}

void IIRFilter::SetFreqLow(float value) {
    m_fp1 = value;
    Design();
}

void IIRFilter::SetFreqHigh(float value) {
    m_fp2 = value;
    Design();
}

void IIRFilter::SetRipple(float value) {
    m_ripple = value;
    Design();
}

void IIRFilter::SetSampleRate(float value) {
    m_sampleRate = value;
    m_fN = 0.5f * value;
    Design();
}

// Tells whether the settings describe a filter that can be designed. The tests are written as !(x
// > 0) so that NaN fails them too. A high-pass looks only at m_fp1 and a low-pass only at m_fp2;
// the other corner may hold anything.
bool IIRFilter::FilterValid() const {
    if (m_order < 1 || m_order > kMaxOrder) return false;
    if (m_protoType == ProtoType::None || m_filterType == FilterType::None) return false;
    if (!(m_sampleRate > 0) || !(m_fN > 0) || !std::isfinite(m_sampleRate)) return false;
    // A Chebyshev prototype without ripple is degenerate (epsilon = 0).
    if (m_protoType == ProtoType::Chebyshev && !(m_ripple > 0 && std::isfinite(m_ripple))) return false;
    // Corners at or past Nyquist would pre-warp through tan's pole into nonsense coefficients.
    auto inBand = [this](float f) { return f > 0 && f < m_fN; };
    switch (m_filterType) {
        case FilterType::BP: return inBand(m_fp1) && inBand(m_fp2) && m_fp1 < m_fp2 && !Odd(m_order);
        case FilterType::HP: return inBand(m_fp1);
        case FilterType::LP: return inBand(m_fp2);
        case FilterType::None: break;
    }
    return false;
}

void IIRFilter::LocatePolesAndZeros() {
    // Slots are counted from 1, to match the coefficient powers, so index 0 is unused. For an odd
    // order slot 1 holds the single real pole and the conjugate pairs follow from slot 2; for an
    // even order the pairs start at slot 1.
    const size_t size = static_cast<size_t>(m_order) + 1;
    m_real.assign(size, 0.0);
    m_imag.assign(size, 0.0);
    m_z.assign(size, 0.0);

    double fp = 0;
    switch (m_filterType) {
        case FilterType::BP: fp = static_cast<double>(m_fp2) - m_fp1; break;
        case FilterType::HP: fp = static_cast<double>(m_fN) - m_fp1; break;  // the low-pass mirrored about fs/4
        default: fp = m_fp2; break;
    }
    if (m_filterType == FilterType::BP) {
        LocateBandPassPoles();
        return;
    }
    // Pre-warps the cutoff, because the bilinear transform squeezes the whole analog axis into 0
    // to Nyquist. At a 48000 Hz rate a cutoff of 12000 Hz gives tan(pi/4) = 1.
    const double wp = std::tan(fp * (std::numbers::pi / 2.0) / m_fN);

    const int n = m_order;
    const int c = n % 2;
    double sh = 0;
    if (m_protoType == ProtoType::Chebyshev) {
        // The ripple in dB sets epsilon, and sh and ch are the half-axes of the ellipse on which
        // the analog Chebyshev poles lie; Butterworth poles lie on a circle.
        const double eps = std::sqrt(std::pow(10.0, m_ripple / 10.0) - 1.0);
        const double g = std::pow(1.0 / eps + std::sqrt(1.0 / (eps * eps) + 1.0), 1.0 / n);
        sh = (g - 1.0 / g) / 2.0;
        const double ch = (g + 1.0 / g) / 2.0;
        int f = 2 * n + c + 1;
        // Visits one pole of each conjugate pair. For order 5, i runs from 6 to 7 with angles of
        // 216 and 252 degrees, in the left half-plane where poles are stable, and m is 5, then 3:
        // the pairs fill slots 4 and 5, then 2 and 3.
        for (int i = n + c; i <= (3 * n + c) / 2 - 1; ++i, f += 2) {
            const double theta = f * std::numbers::pi / (2.0 * n);
            const double t = 1.0 - std::cos(theta) * wp * sh;
            const double u = std::sin(theta) * wp * ch;
            const double w = u * u + t * t;
            const double re = 2.0 * t / w - 1.0;
            const double im = std::fabs(2.0 * u / w);
            const int m = c + 2 * ((3 * n + c) / 2) - 2 * i;
            m_real[m - 1] = re;
            m_imag[m - 1] = im;
            m_real[m] = re;
            m_imag[m] = -im;
        }
    } else {
        int f = 2 * n + c + 1;
        for (int i = n + c; i <= (3 * n + c) / 2 - 1; ++i, f += 2) {
            const double theta = f * std::numbers::pi / (2.0 * n);
            // The bilinear transform z = (1 + s) / (1 - s) of the analog pole s at radius wp and
            // angle theta, split into real and imaginary parts; d is the squared magnitude of 1 -
            // s.
            const double d = wp * wp + 1.0 - 2.0 * wp * std::cos(theta);
            const double re = (1.0 - wp * wp) / d;
            const double im = std::fabs(2.0 * wp * std::sin(theta) / d);
            const int m = c + 2 * ((3 * n + c) / 2) - 2 * i;
            m_real[m - 1] = re;
            m_imag[m - 1] = im;
            m_real[m] = re;
            m_imag[m] = -im;
        }
    }
    // The pole left over in an odd order lies at 180 degrees, so it is real and has no partner.
    if (Odd(n)) {
        m_real[1] = m_protoType == ProtoType::Chebyshev ? 2.0 / (wp * sh + 1.0) - 1.0
                                                        : (1.0 - wp * wp) / (1.0 + 2.0 * wp + wp * wp);
        m_imag[1] = 0.0;
    }

    if (m_filterType == FilterType::LP) {
        for (int i = 1; i <= n; ++i) m_z[i] = -1.0;
    } else {  // HP
        // Negating the real parts swaps low and high frequencies, which undoes the mirrored cutoff
        // chosen above. The zeros move from Nyquist (z = -1) to DC (z = 1), so a constant input is
        // blocked.
        for (int i = 1; i <= n; ++i) {
            m_real[i] = -m_real[i];
            m_z[i] = 1.0;
        }
    }
}

// Low-pass prototype of half the order, mapped to the band by z^-1 -> -z^-1 (z^-1 - a) / (1 - a z^-1).
// Each prototype pole p gives the two roots of z^2 - 2a(1 + p) z + p with a = alpha below.
void IIRFilter::LocateBandPassPoles() {
    // The fields are set directly, not through the setters, so that no coefficients are designed
    // for the prototype: only its poles are needed.
    IIRFilter prototype;
    prototype.m_protoType = m_protoType;
    prototype.m_filterType = FilterType::LP;
    prototype.m_order = m_order / 2;
    prototype.m_ripple = m_ripple;
    prototype.m_sampleRate = m_sampleRate;
    prototype.m_fN = m_fN;
    prototype.m_fp2 = m_fp2 - m_fp1;  // same pre-warped cutoff as the band's width
    prototype.LocatePolesAndZeros();

    const double w1 = m_fp1 * (std::numbers::pi / 2.0) / m_fN;
    const double w2 = m_fp2 * (std::numbers::pi / 2.0) / m_fN;
    // Half of the usual band-pass constant cos(w1 + w2) / cos(w2 - w1), so b in roots below is
    // already half the linear term and the quadratic formula needs no further division.
    const double alpha = std::cos(w1 + w2) / (2.0 * std::cos(w2 - w1));

    const int n = prototype.m_order;
    int slot = 1;
    // Both slots get the very same real part and opposite imaginary parts, as Design recognises a
    // pair by exact comparison.
    auto storeConjugate = [&](std::complex<double> z) {
        m_real[slot] = z.real();
        m_imag[slot] = std::fabs(z.imag());
        m_real[slot + 1] = z.real();
        m_imag[slot + 1] = -std::fabs(z.imag());
        slot += 2;
    };
    auto roots = [&](std::complex<double> p) {
        std::complex<double> b = alpha * (1.0 + p);
        std::complex<double> r = std::sqrt(b * b - p);
        return std::pair{b + r, b - r};
    };
    // Order 6 has a prototype of order 3: its real pole fills slots 1 and 2, and its conjugate
    // pair fills slots 3 to 6.
    for (int i = 1; i <= n;) {
        std::complex<double> p(prototype.m_real[i], prototype.m_imag[i]);
        auto [z1, z2] = roots(p);
        if (std::fabs(p.imag()) < 1e-4) {
            if (std::fabs(z1.imag()) < 1e-4) {  // two real poles share one slot pair
                m_real[slot] = z1.real();
                m_real[slot + 1] = z2.real();
                m_imag[slot] = m_imag[slot + 1] = 0.0;
                slot += 2;
            } else {
                storeConjugate(z1);
            }
            i += 1;
        } else {  // p and its conjugate (next slot) give z1, z2 and their conjugates
            storeConjugate(z1);
            storeConjugate(z2);
            i += 2;
        }
    }
    // One zero at DC and one at Nyquist for each pair, so both ends of the spectrum are blocked.
    for (int i = 1; i + 1 <= m_order; i += 2) {
        m_z[i] = 1.0;
        m_z[i + 1] = -1.0;
    }
}

// Rebuilds the coefficients from the current settings. While FilterValid refuses them nothing is
// touched, so a filter being set up piece by piece has no coefficients until its settings are
// complete.
void IIRFilter::Design() {
    if (!FilterValid()) return;
    const size_t size = static_cast<size_t>(m_order) + 1;
    m_aCoeff.assign(size, 0.0);
    m_bCoeff.assign(size, 0.0);
    m_inHistory.assign(kHistSize, 0.0);
    m_outHistory.assign(kHistSize, 0.0);
    std::vector<double> newA(size, 0.0), newB(size, 0.0);

    LocatePolesAndZeros();

    m_aCoeff[0] = 1.0;
    m_bCoeff[0] = 1.0;
    int k = 0;
    // An odd order starts from the first-order factor in slot 1, and k moves the pairs up by one
    // slot.
    if (Odd(m_order)) {
        m_aCoeff[1] = -m_z[1];
        m_bCoeff[1] = -m_real[1];
        k = 1;
    }
    for (int i = 1; i <= m_order / 2; ++i) {
        const int i1 = 2 * i - 1 + k;
        const int i2 = 2 * i + k;
        const double z1 = m_z[i1];
        const double z2 = m_z[i2];
        const double numer1 = -(z1 + z2);
        const double numer2 = z1 * z2;
        double denom1, denom2;
        if (m_real[i1] == m_real[i2] && m_imag[i1] == -m_imag[i2]) {  // conjugate pair
            const double re = m_real[i1];
            const double im = m_imag[i1];
            denom1 = -2.0 * re;
            denom2 = re * re + im * im;
        } else {  // two real poles (band-pass only)
            denom1 = -(m_real[i1] + m_real[i2]);
            denom2 = m_real[i1] * m_real[i2];
        }
        // Multiplies both polynomials by one second-order factor. The results go to newA and newB
        // first, because each power needs the old values of the two below it. A second-order
        // low-pass has two zeros at -1, so its input side goes from 1, 0, 0 to 1, 2, 1. Index 0
        // stays 1 throughout.
        for (int j = 1; j <= m_order; ++j) {
            newA[j] = m_aCoeff[j] + numer1 * m_aCoeff[j - 1];
            newB[j] = m_bCoeff[j] + denom1 * m_bCoeff[j - 1];
            if (j >= 2) {
                newA[j] += numer2 * m_aCoeff[j - 2];
                newB[j] += denom2 * m_bCoeff[j - 2];
            }
        }
        for (int j = 1; j <= m_order; ++j) {
            m_aCoeff[j] = newA[j];
            m_bCoeff[j] = newB[j];
        }
    }
    // Called for its side effect, the scaling of m_aCoeff; the returned curve is dropped.
    FilterGain(1000);
}

// Returns the gain in dB relative to its peak at evenly spaced frequencies from 0 to Nyquist, and
// scales m_aCoeff so that this peak becomes 1. The peak is the highest of the sampled points, so
// it is as exact as the grid is fine.
std::vector<float> IIRFilter::FilterGain(int freqPoints) {
    if (m_aCoeff.empty() || freqPoints < 2) return {};
    std::vector<float> gain(static_cast<size_t>(freqPoints), 0.0f);
    float peak = -100.0f;
    for (int i = 0; i < freqPoints; ++i) {
        double omega;
        // The end points are moved slightly inward: a zero lying exactly at DC or Nyquist would
        // make the ratio 0 and its logarithm minus infinity.
        if (i == 0) omega = std::numbers::pi * 0.0001;
        else if (i == freqPoints - 1) omega = std::numbers::pi * (1.0 - 0.0001);
        else omega = std::numbers::pi * i / (freqPoints - 1);
        double aCos = 0, aSin = 0, bCos = 0, bSin = 0;
        for (int j = 0; j <= m_order; ++j) {
            const double c = std::cos(omega * j);
            const double s = std::sin(omega * j);
            aCos += m_aCoeff[j] * c;
            aSin += m_aCoeff[j] * s;
            bCos += m_bCoeff[j] * c;
            bSin += m_bCoeff[j] * s;
        }
        const double ratio = (aCos * aCos + aSin * aSin) / (bCos * bCos + bSin * bSin);
        // The ratio is one of squared magnitudes, so 10 times its base-10 logarithm is the level;
        // the factor is 10 / ln 10.
        const float level = static_cast<float>(std::log(ratio)) * 4.3429446f;
        gain[static_cast<size_t>(i)] = level;
        peak = std::max(peak, level);
    }
    for (float& level : gain) level -= peak;
    // A peak of about 6.02 dB gives a scale of 0.5. Only the input side is scaled, which changes
    // the loudness but not the poles.
    const float scale = static_cast<float>(std::pow(10.0, -peak / 20.0));
    for (double& a : m_aCoeff) a *= scale;
    return gain;
}

namespace {

// The same sums in the same order as the general loop below, with the last five inputs and
// outputs held in registers: the general loop waits on a store and a load of the output just
// made at every sample. For the game's 5th-order filters.
int FilterOrder5(const double* a, const double* b, double* in, double* out, int h, const float* src, float* dst,
                 int64_t nLen, double offset) {
    constexpr int kMask = IIRFilter::kHistMask;
    // h is the slot of the next sample, so h - 1 is the newest one held. The mask wraps an index
    // that falls below 0 to the ring's end.
    double x1 = in[(h - 1) & kMask], x2 = in[(h - 2) & kMask], x3 = in[(h - 3) & kMask], x4 = in[(h - 4) & kMask],
           x5 = in[(h - 5) & kMask];
    double y1 = out[(h - 1) & kMask], y2 = out[(h - 2) & kMask], y3 = out[(h - 3) & kMask],
           y4 = out[(h - 4) & kMask], y5 = out[(h - 5) & kMask];
    for (int64_t n = 0; n < nLen; ++n) {
        const double x0 = offset + static_cast<double>(src[n]);
        double acc = a[0] * x0;
        acc += a[5] * x5 - b[5] * y5;
        acc += a[4] * x4 - b[4] * y4;
        acc += a[3] * x3 - b[3] * y3;
        acc += a[2] * x2 - b[2] * y2;
        acc += a[1] * x1;
        acc -= b[1] * y1;
        // Moves the history along by one, oldest first; in the other order x0 would be copied into
        // every place.
        x5 = x4, x4 = x3, x3 = x2, x2 = x1, x1 = x0;
        y5 = y4, y4 = y3, y3 = y2, y2 = y1, y1 = acc;
        dst[n] = static_cast<float>(acc);
    }
    const int end = static_cast<int>((h + nLen) & kMask);
    const double xs[] = {x1, x2, x3, x4, x5}, ys[] = {y1, y2, y3, y4, y5};
    // Puts the last five values back where the next call looks for them. This holds for blocks
    // shorter than five too: after 2 samples, x3 is the former x1 and returns to its own slot, end
    // - 3 = h - 1.
    for (int j = 1; j <= 5; ++j) {
        in[(end - j) & kMask] = xs[j - 1];
        out[(end - j) & kMask] = ys[j - 1];
    }
    return end;
}

}  // namespace

// Filters nLen samples and carries the history on to the next call, so a stream must be passed in
// order and without gaps. Each source sample is read before its output is written, so filtering a
// range onto itself works. Throws if no design has succeeded yet or if a range leaves its buffer;
// a length of zero or less does nothing.
void IIRFilter::FilterBuffer(std::span<const float> srcBuf, int64_t srcPos, std::span<float> dstBuf, int64_t dstPos,
                             int64_t nLen) {
    if (m_aCoeff.empty()) throw std::logic_error("IIRFilter::FilterBuffer called before the filter was designed");
    if (nLen <= 0) return;
    if (srcPos < 0 || dstPos < 0 || srcPos + nLen > static_cast<int64_t>(srcBuf.size()) ||
        dstPos + nLen > static_cast<int64_t>(dstBuf.size()))
        throw std::out_of_range("IIRFilter::FilterBuffer: range of " + std::to_string(nLen) +
                                " samples lies outside the buffers");

    const double offset = m_invertDenormal ? -1e-15 : 1e-15;  // keeps decaying tails out of denormals
    // The sign changes from call to call, so the tiny offset does not build up as a constant in
    // one direction.
    m_invertDenormal = !m_invertDenormal;
    const double* a = m_aCoeff.data();
    const double* b = m_bCoeff.data();
    double* in = m_inHistory.data();
    double* out = m_outHistory.data();
    int h = m_histIdx;
    if (m_order == 5) {
        m_histIdx = FilterOrder5(a, b, in, out, h, srcBuf.data() + srcPos, dstBuf.data() + dstPos, nLen, offset);
        return;
    }
    for (int64_t n = 0; n < nLen; ++n) {
        in[h] = offset + static_cast<double>(srcBuf[static_cast<size_t>(srcPos + n)]);
        // The terms of older samples first and the newest output last: only one product and
        // one sum then wait for the sample before, so the next sample's terms overlap them.
        double y = a[0] * in[h];
        for (int j = m_order; j >= 2; --j) {
            const int p = (h - j) & kHistMask;
            y += a[j] * in[p] - b[j] * out[p];
        }
        const int p1 = (h - 1) & kHistMask;
        y += a[1] * in[p1];
        y -= b[1] * out[p1];
        out[h] = y;
        h = (h + 1) & kHistMask;
        dstBuf[static_cast<size_t>(dstPos + n)] = static_cast<float>(y);
    }
    m_histIdx = h;
}

// Forgets the signal but keeps the coefficients, for starting on a new stream.
void IIRFilter::Reset() {
    std::fill(m_inHistory.begin(), m_inHistory.end(), 0.0);
    std::fill(m_outHistory.begin(), m_outHistory.end(), 0.0);
    m_histIdx = 0;
}

// Starts as if the input had long been at startValue, which avoids a jump at the first sample. A
// low-pass is taken to have settled at that value, while the high-pass and band-pass block a
// constant and so have settled at 0.
void IIRFilter::Reset(double startValue) {
    m_histIdx = 0;
    std::fill(m_inHistory.begin(), m_inHistory.end(), startValue);
    std::fill(m_outHistory.begin(), m_outHistory.end(), m_filterType == FilterType::LP ? startValue : 0.0);
}

}  // namespace tovrik::PitchTrackerNamespace
