/*
 * Finds the pitch of a block of samples by comparing it with itself one candidate period later and
 * taking the period where the two agree best. The constructor lays out a table of periods from the
 * highest frequency down and works out how far the comparisons reach into a window. DetectPitch
 * checks level and length, DetectPitchLo walks the table and climbs to a local peak of the score,
 * and DetectPitchHi narrows that peak to a fraction of a step. Cached scores and the last step
 * found are members, so calls on one object must not overlap.
 */
#include "music/pitch/PitchDsp.h"

#include <array>
#include <cmath>
#include <numbers>

namespace tovrik::PitchTrackerNamespace {

// Turns a log10 into a log2: log10(8) * 3.3219 = 3 octaves.
const double PitchDsp::InverseLog2 = 1.0 / std::log10(2.0);

namespace {

// The climbs turn and halve their step whenever the score falls: 4 -> -2 -> 1 -> -1 -> 0.
constexpr int TurnStep(int step) { return (-step) >> 1; }

}  // namespace

PitchDsp::PitchDsp(double sampleRate, float minPitch, float maxPitch, float detectLevelThreshold)
    : m_minPitch(minPitch),
      m_maxPitch(maxPitch),
      m_sampleRate(sampleRate),
      m_detectLevelThreshold(detectLevelThreshold) {
    // The negated comparisons also refuse NaN. The limit of 1e6 samples for the longest period
    // bounds the table, the block length and the casts to int below.
    if (!(sampleRate >= 1.0) || !std::isfinite(sampleRate) || !(minPitch > 0) || !(maxPitch > minPitch) ||
        !std::isfinite(maxPitch) || sampleRate / minPitch > 1e6)
        throw std::invalid_argument("PitchDsp: sample rate " + std::to_string(sampleRate) + " or pitch range " +
                                    std::to_string(minPitch) + ".." + std::to_string(maxPitch) + " is unusable");

    // Both note limits round to the nearest note and then move two semitones inward: a minimum of
    // 55 Hz is note 33 and gives 35.
    m_minNote = static_cast<int>(PitchToMidiNote(minPitch) + 0.5f) + 2;
    m_maxNote = static_cast<int>(PitchToMidiNote(maxPitch) + 0.5f) - 2;
    // One period of the lowest pitch, in samples. It caps the coarse blocks and is the full block
    // length of the fine scan.
    m_blockLen44 = static_cast<int>(sampleRate / minPitch + 0.5);
    // 50 to 1600 Hz is 5 octaves, so 480 steps plus 3. Entry 0 lies one step above maxPitch and
    // entry 482 one step below minPitch.
    m_numCourseSteps =
        static_cast<int>(std::log(maxPitch / minPitch) / std::log(2.0) * kCourseOctaveSteps + 0.5) + 3;

    m_pCourseFreqOffset.assign(static_cast<size_t>(m_numCourseSteps), 0.0f);
    m_pCourseFreq.assign(static_cast<size_t>(m_numCourseSteps), 0.0f);
    m_detectCurve.assign(static_cast<size_t>(m_numCourseSteps), 0.0f);
    const double stepUp = std::pow(2.0, 1.0 / kCourseOctaveSteps);
    const double stepDown = std::pow(2.0, -1.0 / kCourseOctaveSteps);
    // Entry i is maxPitch * 2^((1 - i) / 96), so a higher index means a lower frequency and a
    // longer period. The product runs in double to keep rounding from building up over hundreds of
    // steps.
    double freq = maxPitch * stepUp;
    for (int i = 0; i < m_numCourseSteps; ++i) {
        m_pCourseFreq[static_cast<size_t>(i)] = static_cast<float>(freq);
        m_pCourseFreqOffset[static_cast<size_t>(i)] = static_cast<float>(sampleRate / freq);
        freq *= stepDown;
    }

    // Factors on a period: about 1.078 at index 0, exactly 1 at 15 and about 0.928 at 30. A higher
    // index therefore means a higher pitch, opposite to the coarse table.
    m_scanHiOffset.assign(kScanHiSize, 0.0f);
    m_peakBuf.assign(kScanHiSize, 0.0f);
    for (int j = 0; j < kScanHiSize; ++j)
        m_scanHiOffset[static_cast<size_t>(j)] =
            static_cast<float>(std::pow(static_cast<double>(kScanHiFreqStep), 15 - j));

    // Longest reach of the coarse scores and of the fine scan into a window.
    int required = 0;
    // The last linear read is s[blockLen + k] for a whole period k, which takes blockLen + k + 1
    // samples. The Hermite read goes one sample further, hence the 2.
    for (int i = 0; i < m_numCourseSteps; ++i) {
        const float period = m_pCourseFreqOffset[static_cast<size_t>(i)];
        const int blockLen = std::min(m_blockLen44, 2 * static_cast<int>(period));
        if (blockLen > 0) required = std::max(required, blockLen + static_cast<int>(period) + 1);
        const int fineReach = static_cast<int>(period * m_scanHiOffset[0]);
        required = std::max(required, m_blockLen44 + fineReach + 2);
    }
    m_requiredWindowLen = required;
}

// Either band may pass the level test, but only samplesHi is searched. These early returns leave
// m_prevPitchIdx alone, whereas a search that finds nothing sets it to 0.
float PitchDsp::DetectPitch(std::span<const float> samplesLo, std::span<const float> samplesHi, int numSamples) {
    if (!LevelIsAbove(samplesLo, numSamples, m_detectLevelThreshold) &&
        !LevelIsAbove(samplesHi, numSamples, m_detectLevelThreshold))
        return 0.0f;
    if (samplesHi.size() < static_cast<size_t>(m_requiredWindowLen)) return 0.0f;
    return DetectPitchLo(samplesHi, std::clamp(numSamples, 0, static_cast<int>(samplesHi.size())));
}

// Drops the older samples that a step has no use for, so short periods are judged on recent sound.
// The result still runs to the end of samples, beyond windowEnd if there are more.
std::span<const float> PitchDsp::NewestSegment(std::span<const float> samples, int windowEnd, int freqIdx,
                                               int blockLen) const {
    // The refinement climbs up to 11 steps away and compares 5 steps either side of its best.
    const int farthest = std::min(freqIdx + 16, m_numCourseSteps - 1);
    // Periods grow with the index, so the farthest step bounds the reach of the nearer ones as
    // well.
    const float period = m_pCourseFreqOffset[static_cast<size_t>(farthest)];
    const int reach = std::max(blockLen + static_cast<int>(period) + 2,
                               m_blockLen44 + static_cast<int>(period * m_scanHiOffset[0]) + 3);
    // On a grid of 16 samples, so that neighbouring steps share a segment (and their scores).
    const int offset = std::max(0, windowEnd - reach) & ~15;
    // Rounding down can only lengthen the segment: windowEnd 2000 and reach 1300 give 700, which
    // becomes 688.
    return samples.subspan(static_cast<size_t>(offset));
}

// Compares summed magnitudes of the block and of the block one period on. Sums of 10 and 20, a
// level that doubles in one period, give a gain of 0.5.
float PitchDsp::LevelGain(std::span<const float> samples, int freqIdx, int blockLen, int stepSize) const {
    const float period = m_pCourseFreqOffset[static_cast<size_t>(freqIdx)];
    // A period of 100.25 splits into 100 and 0.25, so the later sample is s[j + 100] * 0.75 + s[j
    // + 101] * 0.25.
    const int k = static_cast<int>(period);
    const float fr = period - static_cast<float>(k);
    float before = 0.0f, after = 0.0f;
    const float* s = samples.data();
    for (int j = 0; j < blockLen; j += stepSize) {
        before += Abs(s[j]);
        after += Abs(s[j + k] * (1.0f - fr) + s[j + k + 1] * fr);
    }
    // Silence on either side would make the quotient 0, infinite or NaN.
    if (!(before > 0.0f) || !(after > 0.0f)) return 1.0f;
    // Beyond a factor of 4 a period it is no longer one note's attack or decay.
    return std::clamp(before / after, 0.25f, 4.0f);
}

// The first step that passes all the tests wins. As the walk starts at short periods, a wave that
// also repeats at twice its period is met at the shorter one first.
float PitchDsp::DetectPitchLo(std::span<const float> window, int windowEnd) {
    // The refined scores are kept for one segment and its gain: the steps searched one after
    // the other mostly share both.
    std::span<const float> samples;
    float gain = 1.0f;
    // Eight steps are one semitone. The climb covers the steps in between.
    for (int i = 0; i < m_numCourseSteps; i += 8) {
        const int blockLen = std::min(m_blockLen44, 2 * static_cast<int>(m_pCourseFreqOffset[static_cast<size_t>(i)]));
        // At low sample rates blockLen / 10 reaches 0; a stride of 0 would never advance.
        const int coarseStride = std::max(1, blockLen / 10);
        // Since i stays below m_numCourseSteps, the stride runs from 1 for high pitches to 4 for
        // the lowest.
        const int fineStride = std::max(1, std::min(5, i * 5 / m_numCourseSteps));

        const std::span<const float> segment = NewestSegment(window, windowEnd, i, blockLen);
        const float r = RatioAbsDiffLinear(segment, i, blockLen, coarseStride, false);
        // Waveforms that do not match score near 100, because the differences cannot exceed the
        // summed magnitudes. This low bar merely admits a step to the climb.
        if (!(r > 120.0f)) continue;

        // Cached scores hold only for the samples and gain they were measured with. samples starts
        // out empty in each call, so scores of an earlier call are dropped here too.
        if (samples.data() != segment.data()) {
            samples = segment;
            gain = LevelGain(samples, i, blockLen, fineStride);
            std::fill(m_detectCurve.begin(), m_detectCurve.end(), 0.0f);
        }

        const int lo = std::max(i - 11, 0);
        const int hi = std::min(i + 11, m_numCourseSteps - 1);
        int idx = i;
        // With a single peak at i + 4 the climb visits i, +4, +8, turns to +6, +4, +2, turns to
        // +3, +4, +5, and turns to +4, +3, where the step becomes 0.
        int step = 4;
        float bestValue = 0.0f;
        int bestIdx = -1;
        float prevValue = 0.0f;
        bool found = false;
        // Each run of equal steps moves one way inside [lo, hi), and there are four turns at
        // most, so the climb ends even when scores are flat or not finite.
        for (;;) {
            const float v = RatioAbsDiffLinear(samples, idx, blockLen, fineStride, true, gain);
            if (v > bestValue) {
                bestValue = v;
                bestIdx = idx;
            }
            if (prevValue > v) {
                step = TurnStep(step);
                if (step == 0) {
                    found = true;
                    break;
                }
            }
            idx += step;
            // Running out of the range means that no peak was enclosed here, so found stays false.
            if (idx < lo || idx >= hi) break;
            prevValue = v;
        }
        if (!found) continue;
        // The margin of 6 keeps bestIdx - 5 and bestIdx + 5 inside the table.
        if (!(bestValue > 140.0f) || bestIdx < 6 || bestIdx > m_numCourseSteps - 7) continue;

        const float r1 = RatioAbsDiffLinear(samples, bestIdx - 5, blockLen, fineStride, true, gain);
        const float r2 = RatioAbsDiffLinear(samples, bestIdx + 5, blockLen, fineStride, true, gain);
        // Peak height over the mean of its flanks: 600 against 200 and 300 gives 2.4.
        const float peakRatio = 2.0f * bestValue / (r1 + r2);
        const float threshold =
            (m_prevPitchIdx >= 1 && std::abs(m_prevPitchIdx - bestIdx) < 10) ? 1.2f : 1.5f;
        if (peakRatio > threshold) {
            const float p = DetectPitchHi(samples, bestIdx);
            if (p > 1.0f) {
                m_prevPitchIdx = bestIdx;
                return p;
            }
        }
    }
    m_prevPitchIdx = 0;
    return 0.0f;
}

// Climbs as the coarse refinement does, over 31 fine factors around the coarse period, then
// estimates the peak between them. Returns 0 when the climb leaves the table.
float PitchDsp::DetectPitchHi(std::span<const float> samples, int lowFreqIdx) {
    std::fill(m_peakBuf.begin(), m_peakBuf.end(), 0.0f);
    const float period = m_pCourseFreqOffset[static_cast<size_t>(lowFreqIdx)];
    int j = 15;
    int step = 4;
    float prevValue = 0.0f;
    int best = -1;
    for (;;) {
        float& score = m_peakBuf[static_cast<size_t>(j)];
        // The climb revisits indices, and 0 marks one not yet scored.
        if (score == 0.0f)
            score = SumAbsDiffHermite(samples, period * m_scanHiOffset[static_cast<size_t>(j)], m_blockLen44, 1);
        const float v = score;
        if (best < 0 || v > m_peakBuf[static_cast<size_t>(best)]) best = j;
        if (prevValue > v) {
            step = TurnStep(step);
            if (step == 0) break;
        }
        j += step;
        if (j < 0 || j >= kScanHiSize) return 0.0f;
        prevValue = v;
    }
    // The parabola needs both neighbours of the peak.
    if (best < 1 || best > kScanHiSize - 2) return 0.0f;

    const auto at = [this](int k) { return m_peakBuf[static_cast<size_t>(k)]; };
    // Lies just below the lower neighbour, so the logarithms get positive arguments. A neighbour
    // left at 0 gives log10(0), which ends in the non-finite case below.
    const float base = 0.96875f * std::min(at(best - 1), at(best + 1));
    const auto L = [&](int k) { return static_cast<float>(std::log10(static_cast<double>(at(k) - base))); };
    const float lm = L(best - 1), l0 = L(best), lp = L(best + 1);
    // Vertex of the parabola through three points: 1, 3, 2 give 1 / 6, a shift towards the higher
    // neighbour.
    const float delta = (lp - lm) / (2.0f * (2.0f * l0 - lm - lp));
    const float x = static_cast<float>(best) + delta - 15.0f;
    const float pitch = m_pCourseFreq[static_cast<size_t>(lowFreqIdx)] *
                        static_cast<float>(std::pow(static_cast<double>(kScanHiFreqStep), static_cast<double>(x)));
    // A flat or broken peak gives a non-finite estimate: no pitch rather than a poisoned one.
    return std::isfinite(pitch) ? pitch : 0.0f;
}

// Scores 100 * magnitudes / differences, higher for a better match. Only highRes scores are
// cached, so the caller must clear m_detectCurve when the segment or the gain changes.
float PitchDsp::RatioAbsDiffLinear(std::span<const float> samples, int freqIdx, int blockLen, int stepSize,
                                   bool highRes, float gain) {
    float& cached = m_detectCurve[static_cast<size_t>(freqIdx)];
    if (highRes && cached > 0.0f) return cached;
    const float period = m_pCourseFreqOffset[static_cast<size_t>(freqIdx)];
    const int k = static_cast<int>(period);
    const float fr = period - static_cast<float>(k);
    if (stepSize < 1) stepSize = 1;
    // Keeps the division defined for a perfect match and makes silence score 0.
    float diffSum = 0.01f;
    float magSum = 0.0f;
    const float* s = samples.data();
    for (int j = 0; j < blockLen; j += stepSize) {
        const float a = gain * (s[j + k] * (1.0f - fr) + s[j + k + 1] * fr);
        diffSum += Abs(s[j] - a);
        magSum += Abs(s[j]) + Abs(a);
    }
    const float score = magSum / diffSum * 100.0f;
    if (highRes) cached = score;
    return score;
}

// Inverse of the mean difference: 100 comparisons summing to 1.001 give 99.9. It depends on
// loudness, so scores compare only within one block.
float PitchDsp::SumAbsDiffHermite(std::span<const float> samples, float fOffset, int blockLen, int stepSize) {
    const int k = static_cast<int>(fOffset);
    if (k < 1) return 0.0f;  // the first Hermite point would lie before the window
    const float fr = fOffset - static_cast<float>(k);
    if (stepSize < 1) stepSize = 1;
    float sum = 0.001f;
    int count = 0;
    const float* s = samples.data();
    for (int j = 0; j < blockLen; j += stepSize) {
        const float v = InterpolateHermite(s[j + k - 1], s[j + k], s[j + k + 1], s[j + k + 2], fr);
        sum += Abs(s[j] - v);
        count += 1;
    }
    return static_cast<float>(count) / sum;
}

// Looks at the first len samples at most; a negative len counts as 0.
bool PitchDsp::LevelIsAbove(std::span<const float> buffer, int len, float level) {
    if (buffer.empty()) return false;
    const size_t n = std::min(static_cast<size_t>(std::max(len, 0)), buffer.size());
    for (size_t i = 0; i < n; ++i)
        if (Abs(buffer[i]) >= level) return true;
    return false;
}

// 55 Hz is note 33, and each octave adds 12: 440 Hz gives 3 * 12 + 33 = 69.
float PitchDsp::PitchToMidiNote(float pitch) {
    if (!(pitch >= 20.0f) || !std::isfinite(pitch)) return 0.0f;
    return static_cast<float>(std::log10(static_cast<double>(pitch / 55.0f)) * 12.0 * InverseLog2) + 33.0f;
}

bool PitchDsp::PitchToMidiNote(float pitch, int& note, int& cents) {
    if (!(pitch >= 20.0f) || !std::isfinite(pitch)) {
        note = 0;
        cents = 0;
        return false;
    }
    const float f = PitchToMidiNote(pitch);
    note = static_cast<int>(f + 0.5f);
    // 450 Hz is 69.389, so note 69 and -38 cents; the cast drops the fraction.
    cents = static_cast<int>((static_cast<float>(note) - f) * 100.0f);
    return true;
}

// Inverse of PitchToMidiNote. Notes below 33, NaN and results above m_maxPitch give 0.
float PitchDsp::MidiNoteToPitch(float note) const {
    if (!(note >= 33.0f)) return 0.0f;
    const float pitch = static_cast<float>(55.0 * std::pow(10.0, (note - 33.0f) / InverseLog2 / 12.0));
    return pitch > m_maxPitch ? 0.0f : pitch;
}

std::optional<std::string> PitchDsp::GetNoteName(int note, bool sharps, bool showOctave) {
    if (note < kMinMidiNote || note > kMaxMidiNote) return std::nullopt;
    static constexpr std::array<const char*, 12> kSharpNames = {"A", "A#", "B", "C", "C#", "D",
                                                                "D#", "E", "F", "F#", "G", "G#"};
    static constexpr std::array<const char*, 12> kFlatNames = {"A", "Bb", "B", "C", "Db", "D",
                                                               "Eb", "E", "F", "Gb", "G", "Ab"};
    const size_t index = static_cast<size_t>((note - kMinMidiNote) % 12);
    std::string name = sharps ? kSharpNames[index] : kFlatNames[index];
    // The octave number changes at C: 59 is "B 3" and 60 is "C 4".
    if (showOctave) name += " " + std::to_string((note - 12) / 12);
    return name;
}

double PitchDsp::CreateSineWave(std::span<float> buffer, int numSamples, float sampleRate, float freq,
                                float amplitude, double startAngle) {
    const double angleStep = 2.0 * std::numbers::pi * freq / sampleRate;
    double angle = startAngle;
    const size_t n = std::min(static_cast<size_t>(std::max(numSamples, 0)), buffer.size());
    for (size_t i = 0; i < n; ++i) {
        buffer[i] = static_cast<float>(std::sin(angle) * amplitude);
        angle += angleStep;
        // One subtraction is enough while startAngle is at most pi and a step is no more than a
        // full turn. Passing the returned angle to the next call continues the wave without a
        // jump.
        if (angle > std::numbers::pi) angle -= 2.0 * std::numbers::pi;
    }
    return angle;
}

// Cubic that passes through y1 at frac 0 and y2 at frac 1, with y0 and y3 shaping the slopes. On
// the ramp 1, 2, 3, 4 the middle is 2.5.
float PitchDsp::InterpolateHermite(float y0, float y1, float y2, float y3, float frac) {
    const float c1 = 0.5f * (y2 - y0);
    const float c3 = 1.5f * (y1 - y2) + 0.5f * (y3 - y0);
    const float c2 = y0 - y1 + c1 - c3;
    return ((c3 * frac + c2) * frac + c1) * frac + y1;
}

float PitchDsp::InterpolateLinear(float y0, float y1, float frac) { return y0 * (1.0f - frac) + y1 * frac; }

}  // namespace tovrik::PitchTrackerNamespace
