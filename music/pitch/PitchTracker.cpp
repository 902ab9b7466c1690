/*
 * Turns a stream of audio into pitch records at a steady rate and answers requests for the latest
 * pitch in between. Setup builds the filters, the detector and the buffers; until it succeeds,
 * m_dsp is null and samples are dropped. ProcessBuffer filters the input into two bands, stores
 * them in circular buffers and runs the detector on each window that is complete, handing results
 * to the history and the listeners. NewestPitch reads the same buffers from their end and makes no
 * records. Both paths share the detector and the last pitch heard.
 */
#include "music/pitch/PitchTracker.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "music/pitch/Extensions.h"

namespace tovrik::PitchTrackerNamespace {

namespace {

// The sample rate goes in last and completes the settings, which triggers the design. A rate too
// low for the corner leaves the filter undesigned, which Setup checks.
IIRFilter MakeFilter(IIRFilter::FilterType type, float corner, double sampleRate) {
    IIRFilter filter;
    filter.SetProto(IIRFilter::ProtoType::Butterworth);
    filter.SetType(type);
    filter.SetOrder(5);
    if (type == IIRFilter::FilterType::HP) filter.SetFreqLow(corner);
    else filter.SetFreqHigh(corner);
    filter.SetSampleRate(static_cast<float>(sampleRate));
    return filter;
}

// The detector takes a pitch only six steps or more inside its table (it compares five steps
// to either side), so the table reaches one coarse step (8 of the 96 steps an octave) above
// the highest frequency: else a D7 played sharp would be taken an octave down.
constexpr int kDetectorHeadroomSteps = 8;

// The top is 2^(8 / 96), about 1.06 times kMaxFreq. A new detector remembers no last pitch, so its
// first find has to pass the stricter peak test.
std::unique_ptr<PitchDsp> MakeDetector(double sampleRate, float threshold) {
    static const float top = static_cast<float>(
        PitchTracker::kMaxFreq * std::pow(2.0, static_cast<double>(kDetectorHeadroomSteps) / PitchTracker::kOctaveSteps));
    return std::make_unique<PitchDsp>(sampleRate, PitchTracker::kMinFreq, top, threshold);
}

}  // namespace

PitchTracker::PitchTracker(bool enableAutoSetup_) : enableAutoSetup(enableAutoSetup_) {}

PitchTracker::~PitchTracker() = default;

// Frequency ratio of two neighbouring steps, about 1.00725 for 96 steps an octave.
double PitchTracker::FrequencyStep() { return std::pow(2.0, 1.0 / kOctaveSteps); }

// An unchanged rate does nothing. With enableAutoSetup a new one runs Setup, which starts the
// stream again at position 0.
void PitchTracker::SetSampleRate(double value) {
    if (value == m_sampleRate) return;
    m_sampleRate = value;
    if (enableAutoSetup) Setup();
}

// Goes through the whole Setup, so buffered samples and the stream position are lost.
// SetDetectLevelThreshold replaces only the detector.
void PitchTracker::DetectLevelThreshold(float value) {
    // std::clamp would let NaN through, since its comparisons with NaN are false.
    if (std::isnan(value)) {
        engine::Log::Error("PitchTracker: detect level threshold NaN refused");
        return;
    }
    value = std::clamp(value, 0.0001f, 1.0f);
    if (value == m_detectLevelThreshold) return;
    m_detectLevelThreshold = value;
    if (enableAutoSetup) Setup();
}

// Takes effect at once without enableAutoSetup and keeps the filters, the buffered samples and the
// stream position.
void PitchTracker::SetDetectLevelThreshold(float newValue) {
    if (std::isnan(newValue)) {
        engine::Log::Error("PitchTracker: detect level threshold NaN refused");
        return;
    }
    m_detectLevelThreshold = std::clamp(newValue, 0.0001f, 1.0f);
    // Before Setup there are no filters or buffers for a detector to work with.
    if (m_dsp) m_dsp = MakeDetector(m_sampleRate, m_detectLevelThreshold);
}

// Without enableAutoSetup the new rate waits for the next Setup, where the block length is
// computed.
void PitchTracker::SetPitchRecordsPerSecond(int value) {
    m_pitchRecordsPerSecond = std::clamp(value, 1, 100);
    if (enableAutoSetup) Setup();
}

void PitchTracker::SetRecordPitchRecords(bool value) {
    if (m_recordPitchRecords == value) return;
    m_recordPitchRecords = value;
    if (!value) m_pitchRecords = {};
}

// 0 means no limit in AddPitchRecord, and negative values become 0.
void PitchTracker::SetPitchRecordHistorySize(int value) { m_pitchRecordHistorySize = std::max(value, 0); }

// Accepts two estimates only when they nearly agree, in whichever order: 440 and 444 differ by
// 0.0091 and, if that is below the limit, give 442. A missing or NaN pitch gives 0.
float PitchTracker::AgreedPitch(float p1, float p2, float maxOverlapDiff) {
    if (!(p1 > 0.0f) || !(p2 > 0.0f)) return 0.0f;
    const float ratio = std::max(p1, p2) / std::min(p1, p2) - 1.0f;
    return ratio < maxOverlapDiff ? (p1 + p2) / 2.0f : 0.0f;
}

void PitchTracker::Setup() {
    const double sr = m_sampleRate;
    // No usable rate has been given yet, so this returns without an error.
    if (sr < 1.0) return;
    if (!std::isfinite(sr) || sr > kMaxSampleRate) {
        engine::Log::Error("PitchTracker: sample rate " + std::to_string(sr) + " refused");
        return;
    }
    // Built aside first so that a refused rate leaves a working tracker as it was.
    IIRFilter highPass = MakeFilter(IIRFilter::FilterType::HP, kMinFreq, sr);
    IIRFilter loHi = MakeFilter(IIRFilter::FilterType::LP, 660.0f, sr);
    IIRFilter hiHi = MakeFilter(IIRFilter::FilterType::LP, kMaxFreq, sr);
    if (!highPass.IsDesigned() || !loHi.IsDesigned() || !hiHi.IsDesigned()) {
        engine::Log::Error("PitchTracker: sample rate " + std::to_string(sr) +
                           " refused, its Nyquist frequency lies below the 2450 Hz band edge");
        return;
    }

    // The PitchDsp constructor may throw. At this point the members are still untouched, so the
    // old detector, filters and buffers stay matched.
    m_dsp = MakeDetector(sr, m_detectLevelThreshold);
    m_iirFilterHighPass = std::move(highPass);
    m_iirFilterLoHi = std::move(loHi);
    m_iirFilterHiHi = std::move(hiHi);

    m_detectOverlapSamples = static_cast<int>(sr * static_cast<double>(kDetectOverlapSec));
    // At least 1, so the two looks differ, and no more than the full overlap where that is
    // positive, so the newest windows fit buffers of windowLen.
    m_newestOverlapSamples =
        std::clamp(static_cast<int>(sr * static_cast<double>(kNewestOverlapSec)), 1, std::max(1, m_detectOverlapSamples));
    m_maxOverlapDiff = kMaxOctaveSecRate * kAvgOffset;
    constexpr float twoPeriods = 2.0f / kMinFreq;
    m_pitchBufSize = static_cast<int>(sr * static_cast<double>(twoPeriods)) + 16;
    // Room for the first look plus the shift to the second, so one read serves both.
    const size_t windowLen = static_cast<size_t>(m_pitchBufSize + m_detectOverlapSamples);
    m_pitchBufLo.assign(windowLen, 0.0f);
    m_pitchBufHi.assign(windowLen, 0.0f);
    m_newestLo.assign(windowLen, 0.0f);
    m_newestHi.assign(windowLen, 0.0f);
    m_residualHi.assign(windowLen, 0.0f);
    // NewestPitchWithoutLast reads a window plus one period and one sample before it. The factor
    // 1.2 leaves room for a period somewhat longer than that of kMinFreq.
    m_cancelHi.assign(windowLen + static_cast<size_t>(sr / kMinFreq * 1.2) + 2, 0.0f);
    m_lastPitch = 0.0f;
    m_lastNewestEnd = 0;
    m_inputChunk.assign(windowLen, 0.0f);
    // A block of 0 samples would never move the detection on.
    m_samplesPerPitchBlock = std::max(1, static_cast<int>(std::nearbyint(sr / m_pitchRecordsPerSecond)));
    const int capacity = static_cast<int>(sr * kCircularBufSaveTime + 0.5) + kCircularBufExtra;
    m_circularBufferLo = CircularBuffer<float>(capacity);
    m_circularBufferHi = CircularBuffer<float>(capacity);
    // The circular buffers are new, so positions and record indices count from 0 again. Records
    // already kept stay until Reset.
    m_curPitchSamplePos = 0;
    m_curPitchIndex = 0;
    m_reportedNotSetUp = false;
}

// Forgets the sound and the records but keeps the settings, the detector and the buffer sizes.
// Before Setup there is only the bookkeeping to clear.
void PitchTracker::Reset() {
    m_lastPitch = 0.0f;
    m_lastNewestEnd = 0;
    m_curPitchIndex = 0;
    m_curPitchSamplePos = 0;
    m_pitchRecords.clear();
    if (!m_dsp) return;
    m_iirFilterHighPass.Reset();
    m_iirFilterLoHi.Reset();
    m_iirFilterHiHi.Reset();
    for (CircularBuffer<float>* buffer : {&m_circularBufferLo, &m_circularBufferHi}) {
        buffer->Reset();
        buffer->Clear();
        // The cleared samples count as held silence before position 0, where m_curPitchSamplePos
        // starts.
        buffer->SetStartPosition(-m_detectOverlapSamples);
        buffer->SetAvailable(m_detectOverlapSamples);
    }
    Extensions::Clear(m_pitchBufLo);
    Extensions::Clear(m_pitchBufHi);
}

// A null pointer throws even before Setup and even when length is 0.
void PitchTracker::ProcessBuffer(const float* inBuffer, size_t length, int sampleCount) {
    if (inBuffer == nullptr) throw std::invalid_argument("inBuffer: Input buffer cannot be null");
    ProcessBuffer(std::span<const float>(inBuffer, length), sampleCount);
}

// A sampleCount of 0 takes the whole span, a larger one than the span is cut to it, and a negative
// one does nothing.
void PitchTracker::ProcessBuffer(std::span<const float> inBuffer, int sampleCount) {
    if (!m_dsp) {
        if (!m_reportedNotSetUp) engine::Log::Error("PitchTracker: samples dropped, the tracker is not set up");
        // One report for many dropped buffers; a successful Setup arms it again.
        m_reportedNotSetUp = true;
        return;
    }
    const int64_t available = static_cast<int64_t>(inBuffer.size());
    const int64_t n = sampleCount == 0 ? available : std::min<int64_t>(sampleCount, available);
    if (n < 1) return;
    // Equals the size of m_inputChunk and the pitch buffers, which FilterChunk fills from index 0.
    // With 2000, an input of 4500 samples goes in as 2000, 2000 and 500.
    const int64_t chunkLen = m_pitchBufSize + m_detectOverlapSamples;
    // Detecting after each chunk keeps the read position inside the buffers whatever the
    // length of the input.
    for (int64_t offset = 0; offset < n; offset += chunkLen) {
        const int64_t len = std::min(chunkLen, n - offset);
        FilterChunk(inBuffer.subspan(static_cast<size_t>(offset), static_cast<size_t>(len)));
        DetectAvailable();
    }
}

// Uses m_pitchBufLo and m_pitchBufHi as work space, so whatever window they held is gone. The
// chunk must not be longer than they are.
void PitchTracker::FilterChunk(std::span<const float> chunk) {
    const int64_t len = static_cast<int64_t>(chunk.size());
    // One NaN would stay in the recursive filters' history and silence the tracker for good.
    for (size_t i = 0; i < chunk.size(); ++i) m_inputChunk[i] = std::isfinite(chunk[i]) ? chunk[i] : 0.0f;
    // Both bands begin with the same high-pass: it runs once for the two.
    m_iirFilterHighPass.FilterBuffer(m_inputChunk, 0, m_pitchBufHi, 0, len);
    // Has to come before the low-pass of the high band, which overwrites m_pitchBufHi in place.
    std::copy_n(m_pitchBufHi.begin(), len, m_pitchBufLo.begin());
    m_iirFilterLoHi.FilterBuffer(m_pitchBufLo, 0, m_pitchBufLo, 0, len);
    m_iirFilterHiHi.FilterBuffer(m_pitchBufHi, 0, m_pitchBufHi, 0, len);
    // Both buffers receive the same number of samples, so a position means the same moment in
    // each. DetectAvailable relies on this when it asks only the low one for its start.
    m_circularBufferLo.WriteBuffer(std::span<const float>(m_pitchBufLo), static_cast<int>(len));
    m_circularBufferHi.WriteBuffer(std::span<const float>(m_pitchBufHi), static_cast<int>(len));
}

// Makes one record per block until the next window is not yet complete. The position stays where
// it is then, and the next chunk continues from there.
void PitchTracker::DetectAvailable() {
    const int windowLen = m_pitchBufSize + m_detectOverlapSamples;
    for (;;) {
        const int64_t oldest = m_circularBufferLo.StartPosition();
        if (m_curPitchSamplePos < oldest) {
            // The samples of these blocks are gone: move on to the first block still held
            // instead of waiting for them forever.
            const int64_t blocks = (oldest - m_curPitchSamplePos + m_samplesPerPitchBlock - 1) / m_samplesPerPitchBlock;
            // Rounded up to whole blocks: position 100, oldest 1000 and blocks of 441 give 3
            // blocks and position 1423. The index moves by the same number, so it still tells the
            // time of a record.
            m_curPitchSamplePos += blocks * m_samplesPerPitchBlock;
            m_curPitchIndex += static_cast<int>(blocks);
            engine::Log::Warning("PitchTracker: skipped " + std::to_string(blocks) + " blocks no longer buffered");
        }
        if (!m_circularBufferLo.ReadBuffer(m_pitchBufLo, m_curPitchSamplePos, windowLen)) break;
        if (!m_circularBufferHi.ReadBuffer(m_pitchBufHi, m_curPitchSamplePos, windowLen)) break;

        AddPitchRecord(DetectWindow(m_pitchBufLo, m_pitchBufHi, m_detectOverlapSamples));
        // Only after AddPitchRecord, which works out the end of the window from this position.
        m_curPitchSamplePos += m_samplesPerPitchBlock;
        m_curPitchIndex += 1;
    }
}

// Returns a pitch only if two looks, one shifted by overlap samples, agree. It shifts lo and hi in
// place, so callers must read them again before another use.
float PitchTracker::DetectWindow(std::vector<float>& lo, std::vector<float>& hi, int overlap) {
    const float p1 = m_dsp->DetectPitch(lo, hi, m_pitchBufSize);
    if (!(p1 > 0.0f)) return 0.0f;
    // The second look is the same window moved on by the overlap.
    Extensions::Copy(lo, lo, overlap, 0, m_pitchBufSize);
    Extensions::Copy(hi, hi, overlap, 0, m_pitchBufSize);
    const float p2 = m_dsp->DetectPitch(lo, hi, m_pitchBufSize);
    return AgreedPitch(p1, p2, m_maxOverlapDiff);
}

// Returns the first pitch found going back from the newest sample, or 0. Records and their
// position are untouched, but a pitch found directly becomes m_lastPitch.
float PitchTracker::NewestPitch() {
    if (!m_dsp) return 0.0f;
    const int64_t end = m_circularBufferLo.EndPosition();
    const int64_t step = std::max<int64_t>(1, static_cast<int64_t>(kNewestScanStepSec * m_sampleRate));
    // The records keep the detector's memory of the last pitch as they left it.
    const int prevPitchIdx = m_dsp->PrevPitchIdx();
    float pitch = 0.0f;
    // Newest first, back over the samples that came since the last call: a note heard
    // anywhere in them is the latest news, even when the very newest window misses it.
    for (int i = 0; i < kNewestScanLooks && pitch == 0.0f; ++i) {
        const int64_t at = end - i * step;
        // The newest window is looked at in any case; older ones only if they end after the
        // previous call's newest sample.
        if (i > 0 && at <= m_lastNewestEnd) break;
        pitch = NewestPitchAt(at);
    }
    m_lastNewestEnd = end;
    // A look that finds nothing would otherwise clear the detector's memory and make the next
    // record face the stricter peak test.
    m_dsp->SetPrevPitchIdx(prevPitchIdx);
    return pitch;
}

// Tries the window as it is. If that fails and the last pitch is recent enough, it tries again
// with that note cancelled, since a fading note can hide a new one.
float PitchTracker::NewestPitchAt(int64_t end) {
    const int windowLen = m_pitchBufSize + m_newestOverlapSamples;
    const int64_t from = end - windowLen;
    if (!m_circularBufferLo.ReadBuffer(m_newestLo, from, windowLen)) return 0.0f;
    if (!m_circularBufferHi.ReadBuffer(m_newestHi, from, windowLen)) return 0.0f;
    float pitch = DetectWindow(m_newestLo, m_newestHi, m_newestOverlapSamples);
    // A pitch found after cancelling is not remembered, so the next call still cancels the earlier
    // note.
    if (pitch > 0.0f) RememberPitch(pitch, end);
    else if (m_lastPitch > 0.0f && static_cast<double>(end - m_lastPitchEnd) <= kCancelMaxAgeSec * m_sampleRate)
        pitch = NewestPitchWithoutLast(from, windowLen);
    return pitch;
}

// Subtracts from each sample the one a period of m_lastPitch earlier. A steady note at that pitch
// vanishes together with its harmonics, while a different note largely remains.
float PitchTracker::NewestPitchWithoutLast(int64_t from, int windowLen) {
    const double period = m_sampleRate / static_cast<double>(m_lastPitch);
    const int k = static_cast<int>(period);
    const float fr = static_cast<float>(period - k);
    // For 440 Hz at 44100 the period is 100.23, so k is 100 and 101 earlier samples are needed.
    // The first window sample then reads back to index 0.
    const int extra = k + 1;
    if (k < 1 || static_cast<size_t>(windowLen + extra) > m_cancelHi.size()) return 0.0f;
    if (!m_circularBufferHi.ReadBuffer(m_cancelHi, from - extra, windowLen + extra)) return 0.0f;
    // DetectWindow may have shifted m_newestLo, so it is read afresh. The detector uses the low
    // band only for its level test.
    if (!m_circularBufferLo.ReadBuffer(m_newestLo, from, windowLen)) return 0.0f;
    double total = 0.0, left = 0.0;
    for (int j = 0; j < windowLen; ++j) {
        const float* y = m_cancelHi.data() + extra + j;
        const float r = y[0] - (y[-k] * (1.0f - fr) + y[-k - 1] * fr);
        m_residualHi[static_cast<size_t>(j)] = r;
        total += static_cast<double>(y[0]) * y[0];
        left += static_cast<double>(r) * r;
    }
    // When too little energy is left, the old note explains the window and nothing new is there. A
    // silent window is turned away as well.
    if (!(left >= kCancelMinResidual * total) || !(total > 0.0)) return 0.0f;
    return DetectWindow(m_newestLo, m_residualHi, m_newestOverlapSamples);
}

void PitchTracker::RememberPitch(float pitch, int64_t windowEnd) {
    m_lastPitch = pitch;
    m_lastPitchEnd = windowEnd;
}

// Windows without a pitch make a record too, with pitch, note and cents 0, so listeners hear of
// every block.
void PitchTracker::AddPitchRecord(float pitch) {
    if (pitch > 0.0f) RememberPitch(pitch, m_curPitchSamplePos + m_pitchBufSize + m_detectOverlapSamples);
    int note = 0, cents = 0;
    PitchDsp::PitchToMidiNote(pitch, note, cents);
    m_curPitchRecord = PitchRecord{m_curPitchIndex, pitch, note, cents};
    if (m_recordPitchRecords) {
        // Dropping the oldest record before adding keeps a full history at its limit.
        if (m_pitchRecordHistorySize > 0 && static_cast<int>(m_pitchRecords.size()) >= m_pitchRecordHistorySize)
            m_pitchRecords.pop_front();
        m_pitchRecords.push_back(m_curPitchRecord);
    }
    // Listeners added while raising wait for the next record; removed ones are skipped.
    const PitchRecord record = m_curPitchRecord;
    const size_t count = m_pitchDetected.size();
    // Counts nested calls, since a handler may feed more samples and raise again. Only the
    // outermost call erases removed entries, so indices stay valid in the loops still running.
    ++m_raising;
    for (size_t i = 0; i < count; ++i) {
        if (!m_pitchDetected[i].handler) continue;
        // Called through a copy, because the handler may remove itself or add a listener that
        // moves the vector's storage.
        PitchDetectedHandler handler = m_pitchDetected[i].handler;
        handler(*this, record);
    }
    if (--m_raising == 0)
        std::erase_if(m_pitchDetected, [](const Subscription& s) { return !s.handler; });
}

// The id is what RemovePitchDetected takes. Ids count upwards and are not reused after a removal.
int PitchTracker::AddPitchDetected(PitchDetectedHandler handler) {
    const int id = m_nextSubscriptionId++;
    m_pitchDetected.push_back({id, std::move(handler)});
    return id;
}

// While handlers run, the entry is only emptied, because erasing it would shift those the loop has
// yet to reach. An unknown id is ignored.
void PitchTracker::RemovePitchDetected(int id) {
    for (Subscription& s : m_pitchDetected) {
        if (s.id != id) continue;
        if (m_raising > 0) s.handler = nullptr;
        else std::erase_if(m_pitchDetected, [id](const Subscription& x) { return x.id == id; });
        return;
    }
}

}  // namespace tovrik::PitchTrackerNamespace
