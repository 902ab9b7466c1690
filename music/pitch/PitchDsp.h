#pragma once
// Time-domain pitch detector: a coarse search over periods 1/96 octave apart, a hill-climbing
// refinement around the best coarse step, and a fine scan in 31 steps of 1.005 with Hermite
// interpolation and a parabolic peak estimate. Each period is judged on the newest samples of
// the window, and the refinement compares the waveform with itself one period on at the same
// level, so that a note is found while its attack is still rising.
#include <algorithm>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tovrik::PitchTrackerNamespace {

class PitchDsp {
public:
    static constexpr int kCourseOctaveSteps = 96;
    static constexpr int kScanHiSize = 31;
    static constexpr float kScanHiFreqStep = 1.005f;
    static constexpr int kMinMidiNote = 21;
    static constexpr int kMaxMidiNote = 108;
    static const double InverseLog2;  // 1 / log10(2)

    PitchDsp(double sampleRate, float minPitch, float maxPitch, float detectLevelThreshold);

    float MinPitch() const { return m_minPitch; }
    float MaxPitch() const { return m_maxPitch; }
    int MinNote() const { return m_minNote; }
    int MaxNote() const { return m_maxNote; }
    int NumCourseSteps() const { return m_numCourseSteps; }
    int BlockLen44() const { return m_blockLen44; }
    // The fewest window samples the search reads; shorter windows yield 0.
    int RequiredWindowLength() const { return m_requiredWindowLen; }
    float CourseFrequency(int index) const { return m_pCourseFreq.at(static_cast<size_t>(index)); }
    float CoursePeriod(int index) const { return m_pCourseFreqOffset.at(static_cast<size_t>(index)); }
    float ScanHiOffset(int index) const { return m_scanHiOffset.at(static_cast<size_t>(index)); }

    // The coarse step of the last pitch found (0: none): a jump away from it needs a clearer peak.
    int PrevPitchIdx() const { return m_prevPitchIdx; }
    void SetPrevPitchIdx(int index) { m_prevPitchIdx = index; }

    // Hz, or 0 when neither window reaches the level threshold or no pitch is found.
    float DetectPitch(std::span<const float> samplesLo, std::span<const float> samplesHi, int numSamples);

    static bool LevelIsAbove(std::span<const float> buffer, int len, float level);
    static float PitchToMidiNote(float pitch);
    // False with note = cents = 0 below 20 Hz (or for a non-finite pitch); cents are positive
    // when the pitch lies below the note.
    static bool PitchToMidiNote(float pitch, int& note, int& cents);
    float MidiNoteToPitch(float note) const;
    // Null outside 21..108; "C# 4" style with showOctave.
    static std::optional<std::string> GetNoteName(int note, bool sharps, bool showOctave);
    // Returns the angle of the sample after the last written one.
    static double CreateSineWave(std::span<float> buffer, int numSamples, float sampleRate, float freq,
                                 float amplitude, double startAngle);
    static float InterpolateHermite(float y0, float y1, float y2, float y3, float frac);
    static float InterpolateLinear(float y0, float y1, float frac);
    static float Abs(float value) { return value < 0 ? -value : value; }

    template <typename T>
    static void CopyBuffer(std::span<const T> source, int srcStart, std::span<T> destination, int dstStart,
                           int length) {
        if (length < 0) throw std::out_of_range("length");
        if (srcStart < 0 || static_cast<size_t>(srcStart) + static_cast<size_t>(length) > source.size())
            throw std::invalid_argument("Source buffer is null or not large enough");
        if (dstStart < 0 || static_cast<size_t>(dstStart) + static_cast<size_t>(length) > destination.size())
            throw std::invalid_argument("Destination buffer is null or not large enough");
        std::copy_n(source.begin() + srcStart, length, destination.begin() + dstStart);
    }

private:
    // windowEnd: where the window's newest sample lies in samples.
    float DetectPitchLo(std::span<const float> samples, int windowEnd);
    float DetectPitchHi(std::span<const float> samples, int lowFreqIdx);
    // The samples whose end a coarse step's comparisons (and its refinement's) reach to.
    std::span<const float> NewestSegment(std::span<const float> samples, int windowEnd, int freqIdx,
                                         int blockLen) const;
    // The factor that brings the block one period on to the level of the block before it
    // (below 1 while a note's level rises).
    float LevelGain(std::span<const float> samples, int freqIdx, int blockLen, int stepSize) const;
    // gain scales the waveform one period on to the block's level before comparing.
    float RatioAbsDiffLinear(std::span<const float> samples, int freqIdx, int blockLen, int stepSize, bool highRes,
                             float gain = 1.0f);
    static float SumAbsDiffHermite(std::span<const float> samples, float fOffset, int blockLen, int stepSize);

    float m_minPitch;
    float m_maxPitch;
    int m_minNote;
    int m_maxNote;
    int m_blockLen44;
    [[maybe_unused]] double m_sampleRate;
    float m_detectLevelThreshold;
    int m_numCourseSteps;
    std::vector<float> m_pCourseFreqOffset;
    std::vector<float> m_pCourseFreq;
    std::vector<float> m_scanHiOffset;
    std::vector<float> m_peakBuf;
    int m_prevPitchIdx = 0;
    std::vector<float> m_detectCurve;  // refined scores by step, for one segment and gain
    int m_requiredWindowLen = 0;
};

}  // namespace tovrik::PitchTrackerNamespace
