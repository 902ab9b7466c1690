/*
 * Checks IIRFilter from two sides: the coefficients it designs and the samples it produces. The
 * shared helpers build a filter through its setters, compute an independent fifth-order
 * Butterworth reference with polynomial arithmetic, and evaluate a finished filter's gain at a
 * given frequency. Throughout, A holds the numerator taps applied to inputs and B the denominator
 * taps applied to past outputs, with B[0] equal to 1. The streaming tests depend on the history a
 * filter carries from call to call, so the order and lengths of their FilterBuffer calls matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "music/pitch/IIRFilter.h"

namespace tovrik::PitchTrackerNamespace {
namespace {

using Poly = std::vector<double>;
using FilterType = IIRFilter::FilterType;
using ProtoType = IIRFilter::ProtoType;

// Multiplies by convolution: the coefficient of power i+j collects each product a[i]*b[j]. Both
// inputs must hold at least one coefficient, or the size a+b-1 is wrong. {1,1} times {1,-1} gives
// {1,0,-1}.
Poly Multiply(const Poly& a, const Poly& b) {
    Poly r(a.size() + b.size() - 1, 0.0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j) r[i + j] += a[i] * b[j];
    return r;
}

// Starts from the constant polynomial 1, so n = 0 returns {1.0}. The k = 0 and k = 5 terms of
// Butterworth5 need that.
Poly Power(const Poly& p, int n) {
    Poly r{1.0};
    for (int i = 0; i < n; ++i) r = Multiply(r, p);
    return r;
}

// Coefficients in ascending powers of z^-1, index 0 being the current sample, to line up with the
// filter's A and B taps.
struct Reference {
    Poly numerator, denominator;
};

// Order-5 Butterworth by the bilinear transform of the textbook analog polynomial
// s^5 + (1+sqrt5) s^4 + (3+sqrt5) s^3 + (3+sqrt5) s^2 + (1+sqrt5) s + 1, in powers of z^-1.
Reference Butterworth5(FilterType type, double corner, double sampleRate) {
    const double r5 = std::sqrt(5.0);
    const double c[6] = {1, 1 + r5, 3 + r5, 3 + r5, 1 + r5, 1};
    // Prewarps the corner: the bilinear transform bends the frequency axis, and the tangent makes
    // the digital response hit -3 dB exactly at the corner. At a quarter of the sample rate, wp =
    // tan(pi/4) = 1.
    const double wp = std::tan(std::numbers::pi * corner / sampleRate);
    const Poly plus{1, 1}, minus{1, -1};
    Reference ref{Poly(6, 0.0), Poly(6, 0.0)};
    for (int k = 0; k <= 5; ++k) {
        // The low-pass puts (1 - z^-1) / (wp (1 + z^-1)) in place of s, and the high-pass puts its
        // reciprocal there. Multiplying through by the fifth power of the fraction's bottom leaves
        // a polynomial of degree 5 for each k, which is why the two exponents add up to 5.
        Poly term = type == FilterType::LP ? Multiply(Power(minus, k), Power(plus, 5 - k))
                                           : Multiply(Power(plus, k), Power(minus, 5 - k));
        // The power of wp is what clearing the fractions leaves on term k: 5-k for low-pass, k for
        // high-pass. The k = 5 low-pass term therefore has scale 1.
        const double scale = c[k] * (type == FilterType::LP ? std::pow(wp, 5 - k) : std::pow(wp, k));
        for (int i = 0; i <= 5; ++i) ref.denominator[i] += scale * term[i];
    }
    // The five zeros sit at z = -1 (Nyquist) for low-pass and at z = 1 (0 Hz) for high-pass. Only
    // the low-pass numerator also carries wp^5, which gives it unit gain at 0 Hz.
    ref.numerator = type == FilterType::LP ? Power(plus, 5) : Power(minus, 5);
    if (type == FilterType::LP)
        for (double& v : ref.numerator) v *= std::pow(wp, 5);
    // Saved before the division, because the first step of the loop turns denominator[0] into 1
    // and the remaining taps would then be divided by 1.
    const double d0 = ref.denominator[0];
    for (double& v : ref.denominator) v /= d0;
    for (double& v : ref.numerator) v /= d0;
    return ref;
}

// Low-pass cases pass their corner as high and high-pass cases as low; the unused one is 0. Ripple
// matters to the Chebyshev cases, so the Butterworth ones leave it at 0.
IIRFilter Make(ProtoType proto, FilterType type, int order, float low, float high, float sampleRate,
               float ripple = 0.0f) {
    IIRFilter f;
    f.SetProto(proto);
    f.SetType(type);
    f.SetOrder(order);
    f.SetRipple(ripple);
    f.SetFreqLow(low);
    f.SetFreqHigh(high);
    f.SetSampleRate(sampleRate);
    return f;
}

// Evaluates the transfer function on the unit circle at z = e^(jw), so tap j is turned by -w*j. It
// uses the coefficients alone and leaves the filter's history untouched. At an exact zero of the
// numerator the result is minus infinity.
double ResponseDb(const IIRFilter& f, double freq) {
    const double w = 2.0 * std::numbers::pi * freq / f.SampleRate();
    std::complex<double> num, den;
    for (size_t j = 0; j < f.ACoefficients().size(); ++j) {
        const std::complex<double> e = std::polar(1.0, -w * static_cast<double>(j));
        num += f.ACoefficients()[j] * e;
        den += f.BCoefficients()[j] * e;
    }
    return 20.0 * std::log10(std::abs(num) / std::abs(den));
}

TEST(IIRFilter, ButterworthCoefficientsMatchTheAnalogPrototype) {
    struct Case {
        FilterType type;
        float corner;
        float sampleRate;
    };
    const Case cases[] = {
        {FilterType::LP, 660, 44100},  {FilterType::LP, 1250, 44100}, {FilterType::LP, 660, 48000},
        {FilterType::LP, 1250, 48000}, {FilterType::HP, 490, 44100},  {FilterType::HP, 490, 48000},
        {FilterType::LP, 12000, 48000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.type == FilterType::LP ? "LP " : "HP ") << c.corner << " @ "
                                        << c.sampleRate);
        IIRFilter f = c.type == FilterType::LP ? Make(ProtoType::Butterworth, c.type, 5, 0, c.corner, c.sampleRate)
                                               : Make(ProtoType::Butterworth, c.type, 5, c.corner, 0, c.sampleRate);
        ASSERT_TRUE(f.IsDesigned());
        const Reference ref = Butterworth5(c.type, c.corner, c.sampleRate);
        ASSERT_EQ(f.ACoefficients().size(), 6u);
        // Exact equality, since the difference equation assumes a leading denominator tap of 1 and
        // never divides by it.
        EXPECT_EQ(f.BCoefficients()[0], 1.0);
        for (int j = 0; j <= 5; ++j) {
            EXPECT_NEAR(f.BCoefficients()[j], ref.denominator[j], 1e-9 * (1 + std::fabs(ref.denominator[j]))) << j;
            // The gain is found in float decibels, which leaves about 1e-6 of scale error.
            EXPECT_NEAR(f.ACoefficients()[j], ref.numerator[j], 5e-6 * std::fabs(ref.numerator[j])) << j;
        }
        // Half the power at the corner is 10*log10(0.5) = -3.0103 dB, whatever the order.
        EXPECT_NEAR(ResponseDb(f, c.corner), -3.0103, 1e-3);
    }
}

TEST(IIRFilter, HalfBandLowPassHasTheKnownTaps) {
    // Order 5 at a quarter of the sample rate: odd denominator taps vanish.
    IIRFilter f = Make(ProtoType::Butterworth, FilterType::LP, 5, 0, 12000, 48000);
    // With wp = 1 and the symmetric analog coefficients, swapping z^-1 for -z^-1 only exchanges
    // terms k and 5-k, so the denominator is even.
    const double b[6] = {1.0, 0.0, 0.6334368540, 0.0, 0.0557280900, 0.0};
    // The taps are the binomials 1, 5, 10, 10, 5, 1 divided by the sum of the analog coefficients:
    // 1 / 18.944 = 0.05279, and five times that is 0.2639.
    const double a[6] = {0.0527864045, 0.2639320225, 0.5278640450, 0.5278640450, 0.2639320225, 0.0527864045};
    for (int j = 0; j < 6; ++j) {
        EXPECT_NEAR(f.BCoefficients()[j], b[j], 1e-9) << j;
        EXPECT_NEAR(f.ACoefficients()[j], a[j], 1e-7) << j;
    }
}

TEST(IIRFilter, PolesZerosAndGainOfTheTrackerFilters) {
    IIRFilter lp = Make(ProtoType::Butterworth, FilterType::LP, 5, 0, 1250, 48000);
    // Poles and zeros are read from index 1 up to the order. An odd order has one real pole, found
    // here at index 1, followed by conjugate pairs.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(lp.Zeros()[i], -1.0);
    EXPECT_EQ(lp.PoleImag()[1], 0.0);
    EXPECT_GT(lp.PoleImag()[2], 0.0);
    EXPECT_EQ(lp.PoleImag()[3], -lp.PoleImag()[2]);
    // A pole on or outside the unit circle would make the recursion ring on or grow without end.
    for (int i = 1; i <= 5; ++i) EXPECT_LT(std::hypot(lp.PoleReal()[i], lp.PoleImag()[i]), 1.0);
    std::vector<float> gain = lp.FilterGain(1000);
    ASSERT_EQ(gain.size(), 1000u);
    EXPECT_NEAR(gain.front(), 0.0f, 1e-4f);  // peak at the lowest grid point
    EXPECT_LT(gain.back(), -150.0f);          // zero at Nyquist

    IIRFilter hp = Make(ProtoType::Butterworth, FilterType::HP, 5, 490, 0, 48000);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(hp.Zeros()[i], 1.0);
    gain = hp.FilterGain(1000);
    EXPECT_LT(gain.front(), -150.0f);  // zero at 0 Hz
    EXPECT_NEAR(gain.back(), 0.0f, 1e-4f);
}

TEST(IIRFilter, OrderIsClampedAndEvenForBandPass) {
    IIRFilter f;
    // A negative order counts by its magnitude before the limit of 16 applies.
    f.SetOrder(-7);
    EXPECT_EQ(f.Order(), 7);
    f.SetOrder(20);
    EXPECT_EQ(f.Order(), 16);
    // The lowest int has no positive counterpart, so a plain negation would overflow; the order
    // must still land on the limit.
    f.SetOrder(std::numeric_limits<int>::min());
    EXPECT_EQ(f.Order(), 16);
    f.SetType(FilterType::BP);
    // A band-pass built from a low-pass prototype has twice the prototype's order, so odd requests
    // go up to the next even number, 5 to 6.
    f.SetOrder(5);
    EXPECT_EQ(f.Order(), 6);
}

TEST(IIRFilter, IncompleteOrBrokenSettingsDesignNothing) {
    struct Case {
        const char* what;
        ProtoType proto;
        FilterType type;
        float low, high, rate, ripple;
    };
    // Each row breaks one setting. The rows without a corner fill in the other frequency, so 500
    // in the field a low-pass ignores must not count as its corner.
    const Case cases[] = {
        {"no prototype", ProtoType::None, FilterType::LP, 0, 1000, 48000, 0},
        {"no type", ProtoType::Butterworth, FilterType::None, 0, 1000, 48000, 0},
        {"no rate", ProtoType::Butterworth, FilterType::LP, 0, 1000, 0, 0},
        {"low-pass without corner", ProtoType::Butterworth, FilterType::LP, 500, 0, 48000, 0},
        {"high-pass without corner", ProtoType::Butterworth, FilterType::HP, 0, 500, 48000, 0},
        {"band upside down", ProtoType::Butterworth, FilterType::BP, 1000, 500, 48000, 0},
        {"corner past Nyquist", ProtoType::Butterworth, FilterType::LP, 0, 1250, 2000, 0},
        {"Chebyshev without ripple", ProtoType::Chebyshev, FilterType::LP, 0, 1000, 48000, 0},
        {"NaN corner", ProtoType::Butterworth, FilterType::HP, NAN, 0, 48000, 0},
    };
    for (const Case& c : cases) {
        IIRFilter f = Make(c.proto, c.type, 5, c.low, c.high, c.rate, c.ripple);
        EXPECT_FALSE(f.FilterValid()) << c.what;
        EXPECT_FALSE(f.IsDesigned()) << c.what;
        float x[4] = {1, 2, 3, 4};
        // The four samples fit the array, so the refusal comes from the undesigned filter and not
        // from the range.
        EXPECT_THROW(f.FilterBuffer(x, 0, x, 0, 4), std::logic_error) << c.what;
    }
}

TEST(IIRFilter, ChebyshevRipplesWithinItsBand) {
    IIRFilter f = Make(ProtoType::Chebyshev, FilterType::LP, 4, 0, 1000, 48000, 1.0f);
    ASSERT_TRUE(f.IsDesigned());
    // Starting values lie on the far side of what is expected, so the sweep has to move both:
    // lowest down to -1 dB and highest up to 0 dB.
    double lowest = 0, highest = -100;
    for (double freq = 1; freq <= 1000; freq += 5) {
        const double db = ResponseDb(f, freq);
        lowest = std::min(lowest, db);
        highest = std::max(highest, db);
    }
    EXPECT_NEAR(highest, 0.0, 0.01);
    EXPECT_NEAR(lowest, -1.0, 0.02);
    // A Chebyshev corner is where the response leaves the ripple band, so it lies at -1 dB here
    // and not at the Butterworth -3 dB.
    EXPECT_NEAR(ResponseDb(f, 1000), -1.0, 0.02);
    EXPECT_LT(ResponseDb(f, 4000), -40.0);
}

TEST(IIRFilter, BandPassPassesItsBandOnly) {
    IIRFilter f = Make(ProtoType::Butterworth, FilterType::BP, 6, 500, 1000, 48000);
    ASSERT_TRUE(f.IsDesigned());
    EXPECT_NEAR(ResponseDb(f, 500), -3.01, 0.05);
    EXPECT_NEAR(ResponseDb(f, 1000), -3.01, 0.05);
    // 707 Hz is the geometric centre of the band, sqrt(500 * 1000), where the gain peaks.
    EXPECT_NEAR(ResponseDb(f, 707), 0.0, 0.05);
    EXPECT_LT(ResponseDb(f, 100), -40.0);
    EXPECT_LT(ResponseDb(f, 5000), -40.0);
}

TEST(IIRFilter, BlocksFilterAsOneStream) {
    std::vector<float> input(700);
    for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<float>(std::sin(0.07 * i) + 0.3 * std::sin(0.9 * i));
    IIRFilter whole = Make(ProtoType::Butterworth, FilterType::HP, 5, 490, 0, 44100);
    // Copied before either filter has run, so both start from equal histories. The copy must then
    // keep a history of its own.
    IIRFilter split = whole;
    std::vector<float> a(input.size()), b = input;
    whole.FilterBuffer(input, 0, a, 0, 700);
    split.FilterBuffer(b, 0, b, 0, 333);  // in place
    split.FilterBuffer(b, 333, b, 333, 367);
    // Nearly equal rather than identical: the tiny denormal offset changes sign with each call,
    // and the split run makes two calls where the whole run makes one.
    for (size_t i = 0; i < input.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-6f) << i;
    // 600 + 101 = 701 passes the 700 input samples by one, while the output range would fit.
    EXPECT_THROW(split.FilterBuffer(input, 600, a, 0, 101), std::out_of_range);
}

// The filters of every order give exactly the difference equation's samples, summed in one
// order, across calls (each call nudges its input by 1e-15 of alternating sign against
// denormals).
TEST(IIRFilter, FiltersExactlyAsTheDifferenceEquation) {
    struct Case {
        FilterType type;
        int order;
        float low, high;
    };
    for (const Case c : {Case{FilterType::HP, 5, 490, 0}, Case{FilterType::LP, 5, 0, 2450}, Case{FilterType::LP, 3, 0, 660},
                         Case{FilterType::BP, 6, 490, 1250}}) {
        SCOPED_TRACE(c.order);
        IIRFilter f = Make(ProtoType::Butterworth, c.type, c.order, c.low, c.high, 48000);
        ASSERT_TRUE(f.IsDesigned());
        const std::vector<double>& a = f.ACoefficients();
        const std::vector<double>& b = f.BCoefficients();
        const int n = f.Order();
        std::vector<float> input(900), output(900);
        for (size_t i = 0; i < input.size(); ++i)
            input[i] = static_cast<float>(0.5 * std::sin(0.11 * i) + 0.2 * std::sin(0.013 * i * i));
        // The padding lets the look-back reach before the first sample: the highest order here is
        // 6, so the lowest index read is 8 - 6 = 2. Outputs stay in double, since feeding back
        // values rounded to float would drift from the filter.
        std::vector<double> x(input.size() + 8, 0.0), y(input.size() + 8, 0.0);  // 8 leading zeros
        size_t at = 0;
        double offset = 1e-15;
        // The lengths add up to 900. The single-sample call is shorter than any order tested, so
        // most of its history must survive from the call before.
        for (size_t len : {300u, 1u, 599u}) {
            f.FilterBuffer(input, static_cast<int64_t>(at), output, static_cast<int64_t>(at), static_cast<int64_t>(len));
            for (size_t k = at; k < at + len; ++k) {
                const size_t t = k + 8;
                x[t] = offset + static_cast<double>(input[k]);
                double v = a[0] * x[t];
                // Lags run from the oldest down to 2, and lag 1 is added last with its two
                // products apart. Floating-point sums depend on their order, so regrouping could
                // break the exact comparison below.
                for (int j = n; j >= 2; --j) v += a[static_cast<size_t>(j)] * x[t - static_cast<size_t>(j)] - b[static_cast<size_t>(j)] * y[t - static_cast<size_t>(j)];
                v += a[1] * x[t - 1];
                v -= b[1] * y[t - 1];
                y[t] = v;
                ASSERT_EQ(output[k], static_cast<float>(v)) << k;
            }
            at += len;
            offset = -offset;
        }
    }
}

TEST(IIRFilter, ResetWithStartValue) {
    IIRFilter lp = Make(ProtoType::Butterworth, FilterType::LP, 5, 0, 660, 44100);
    // A low-pass passes a constant unchanged, so its past outputs equal the level; a high-pass
    // blocks it, so its past outputs are 0.
    lp.Reset(0.25);
    for (double v : lp.InHistory()) EXPECT_EQ(v, 0.25);
    for (double v : lp.OutHistory()) EXPECT_EQ(v, 0.25);
    IIRFilter hp = Make(ProtoType::Butterworth, FilterType::HP, 5, 490, 0, 44100);
    hp.Reset(0.25);
    for (double v : hp.InHistory()) EXPECT_EQ(v, 0.25);
    for (double v : hp.OutHistory()) EXPECT_EQ(v, 0.0);
    // A low-pass started at a level continues at that level.
    std::vector<float> dc(64, 0.25f);
    lp.FilterBuffer(dc, 0, dc, 0, 64);
    // 64 samples last 1.45 ms, about one period of 660 Hz, so a filter started from zero would
    // still be settling here.
    EXPECT_NEAR(dc[63], 0.25f, 1e-4f);
    IIRFilter fresh;
    fresh.Reset(1.0);  // no history yet: nothing to do
    EXPECT_TRUE(fresh.InHistory().empty());
}

}  // namespace
}  // namespace tovrik::PitchTrackerNamespace
