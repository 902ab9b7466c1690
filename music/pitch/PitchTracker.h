#pragma once
// Turns a stream of mono float samples into pitch records at a fixed rate. The stream is
// band-limited by two Butterworth band filters (490-660 Hz and 490-2450 Hz), kept in two
// circular buffers by absolute sample position, and each record position is detected twice,
// 5 ms apart; the two must agree within 5 %.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "music/pitch/CircularBuffer.h"
#include "music/pitch/IIRFilter.h"
#include "music/pitch/PitchDsp.h"

namespace tovrik::PitchTrackerNamespace {

class PitchTracker {
public:
    struct PitchRecord {
        int RecordIndex = 0;
        float Pitch = 0.0f;  // Hz; 0 when no pitch was accepted
        int MidiNote = 0;    // 0 below 20 Hz
        int MidiCents = 0;
    };

    using PitchDetectedHandler = std::function<void(PitchTracker&, const PitchRecord&)>;

    static constexpr int kOctaveSteps = 96;
    static constexpr float kMinFreq = 490.0f;
    static constexpr float kMaxFreq = 2450.0f;
    static constexpr float kDetectOverlapSec = 0.005f;
    // The newest window's two looks lie closer: they only guard against a one-look fluke, and
    // the second must not wait 5 ms for a note that has just begun.
    static constexpr float kNewestOverlapSec = 0.00125f;
    static constexpr float kMaxOctaveSecRate = 10.0f;
    static constexpr float kAvgOffset = 0.005f;
    // When the newest window holds no pitch, it is looked at once more with the last pitch found
    // cancelled (each sample less the one a period before), for as long after it as this: the
    // ringing of a note just played (a room's echo) can hide a weak next note.
    static constexpr float kCancelMaxAgeSec = 0.25f;
    // ... and only when what the last pitch does not explain is this share of the window's
    // energy or more (the cancelling doubles it on average): else it is that note ringing on.
    static constexpr float kCancelMinResidual = 0.6f;
    // Where the newest window holds no pitch, windows this far apart back over the samples new
    // since the last look are searched too, up to this many in all.
    static constexpr float kNewestScanStepSec = 0.002f;
    static constexpr int kNewestScanLooks = 9;
    static constexpr float kCircularBufSaveTime = 1.0f;
    static constexpr int kCircularBufExtra = 10000;
    static constexpr double kMaxSampleRate = 1000000.0;

    explicit PitchTracker(bool enableAutoSetup);
    ~PitchTracker();
    PitchTracker(const PitchTracker&) = delete;
    PitchTracker& operator=(const PitchTracker&) = delete;

    double SampleRate() const { return m_sampleRate; }
    void SetSampleRate(double value);
    float DetectLevelThreshold() const { return m_detectLevelThreshold; }
    // Clamped to 0.0001..1; with auto setup a change re-runs Setup.
    void DetectLevelThreshold(float value);
    // Stores the clamped threshold and replaces only the detector (once set up).
    void SetDetectLevelThreshold(float newValue);
    int PitchRecordsPerSecond() const { return m_pitchRecordsPerSecond; }
    void SetPitchRecordsPerSecond(int value);
    bool RecordPitchRecords() const { return m_recordPitchRecords; }
    void SetRecordPitchRecords(bool value);
    int PitchRecordHistorySize() const { return m_pitchRecordHistorySize; }
    void SetPitchRecordHistorySize(int value);
    const std::deque<PitchRecord>& PitchRecords() const { return m_pitchRecords; }

    int SamplesPerPitchBlock() const { return m_samplesPerPitchBlock; }
    const PitchRecord& CurrentPitchRecord() const { return m_curPitchRecord; }
    int64_t CurrentPitchSamplePosition() const { return m_curPitchSamplePos; }
    int PitchBufSize() const { return m_pitchBufSize; }
    int DetectOverlapSamples() const { return m_detectOverlapSamples; }
    float MaxOverlapDiff() const { return m_maxOverlapDiff; }
    int CircularBufferSize() const { return m_circularBufferLo.Size(); }
    bool IsSetUp() const { return m_dsp != nullptr; }

    static float MinDetectFrequency() { return kMinFreq; }
    static float MaxDetectFrequency() { return kMaxFreq; }
    static double FrequencyStep();
    int DetectSampleOffset() const { return (m_pitchBufSize + m_detectOverlapSamples) / 2; }

    // The record's pitch from two detections 5 ms apart: their mean when both found a pitch
    // and they differ by less than maxOverlapDiff (relative), else 0.
    static float AgreedPitch(float p1, float p2, float maxOverlapDiff);

    void Setup();
    // sampleCount 0 takes the whole buffer, else at most sampleCount samples. Non-finite
    // samples are taken as silence. A null inBuffer throws std::invalid_argument.
    void ProcessBuffer(const float* inBuffer, size_t length, int sampleCount = 0);
    void ProcessBuffer(std::span<const float> inBuffer, int sampleCount = 0);
    void Reset();
    // The latest pitch the buffers hold, without making a record (the records come on a fixed
    // grid, up to a block behind the newest sample): the newest window, from two looks
    // kNewestOverlapSec apart; where it holds none, windows further back over the samples new
    // since the last call, each also with the last pitch cancelled while that may ring on.
    // 0 for none, or when fewer samples than a window are held.
    float NewestPitch();

    int AddPitchDetected(PitchDetectedHandler handler);
    void RemovePitchDetected(int id);

private:
    void AddPitchRecord(float pitch);
    void FilterChunk(std::span<const float> chunk);
    void DetectAvailable();
    // The newest window from `from` with the last pitch cancelled, detected as NewestPitch does.
    float NewestPitchWithoutLast(int64_t from, int windowLen);
    // The window ending at `end`: plain, then with the last pitch cancelled.
    float NewestPitchAt(int64_t end);
    void RememberPitch(float pitch, int64_t windowEnd);
    // Two detections overlap samples apart, on windows read into lo and hi.
    float DetectWindow(std::vector<float>& lo, std::vector<float>& hi, int overlap);

    std::unique_ptr<PitchDsp> m_dsp;
    CircularBuffer<float> m_circularBufferLo;
    CircularBuffer<float> m_circularBufferHi;
    double m_sampleRate = 0.0;
    float m_detectLevelThreshold = 0.01f;
    int m_pitchRecordsPerSecond = 50;
    std::vector<float> m_pitchBufLo;
    std::vector<float> m_pitchBufHi;
    int m_pitchBufSize = 0;
    int m_samplesPerPitchBlock = 0;
    int m_curPitchIndex = 0;
    int64_t m_curPitchSamplePos = 0;
    int m_detectOverlapSamples = 0;
    int m_newestOverlapSamples = 0;
    float m_maxOverlapDiff = 0.0f;
    bool m_recordPitchRecords = false;
    int m_pitchRecordHistorySize = 0;
    std::deque<PitchRecord> m_pitchRecords;
    PitchRecord m_curPitchRecord;
    IIRFilter m_iirFilterHighPass;
    IIRFilter m_iirFilterLoHi;
    IIRFilter m_iirFilterHiHi;
    std::vector<float> m_newestLo;
    std::vector<float> m_newestHi;
    int64_t m_lastNewestEnd = 0;  // where the last NewestPitch call's samples ended
    float m_lastPitch = 0.0f;  // Hz, found by a plain search (not with a pitch cancelled)
    int64_t m_lastPitchEnd = 0;
    std::vector<float> m_cancelHi;
    std::vector<float> m_residualHi;
    std::vector<float> m_inputChunk;  // sanitised copy of the chunk being filtered
    bool m_reportedNotSetUp = false;

    struct Subscription {
        int id;
        PitchDetectedHandler handler;
    };
    std::vector<Subscription> m_pitchDetected;
    int m_nextSubscriptionId = 1;
    int m_raising = 0;

public:
    bool enableAutoSetup;
};

}  // namespace tovrik::PitchTrackerNamespace
