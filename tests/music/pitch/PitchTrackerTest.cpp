#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "music/pitch/PitchTracker.h"

namespace tovrik::PitchTrackerNamespace {
namespace {

using Record = PitchTracker::PitchRecord;
using Signal = std::function<float(int64_t n)>;

double MidiToHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// The game's block per frame: 2048 samples at 48 kHz, scaled for other rates.
int GameBlock(double sampleRate) { return static_cast<int>(sampleRate * 2048 / 48000); }

Signal Sine(double hz, double sampleRate, float amplitude = 0.3f) {
    return [=](int64_t n) { return static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * n / sampleRate)); };
}

// A breathy recorder-like tone: strong fundamental, a few phased harmonics and a little noise.
Signal Recorder(double hz, double sampleRate, float breath = 0.001f) {
    auto rng = std::make_shared<std::mt19937>(7);
    auto noise = std::make_shared<std::normal_distribution<float>>(0.0f, breath);
    return [=](int64_t n) {
        const double ph = 2 * std::numbers::pi * hz * n / sampleRate;
        return static_cast<float>(0.3 * std::sin(ph) + 0.12 * std::sin(2 * ph + 0.5) + 0.09 * std::sin(3 * ph + 1.0) +
                                  0.03 * std::sin(4 * ph)) +
               (*noise)(*rng);
    };
}

class Tracker {
public:
    explicit Tracker(double sampleRate) : rate(sampleRate) {
        tracker.SetSampleRate(sampleRate);
        tracker.SetPitchRecordsPerSecond(100);
        tracker.DetectLevelThreshold(0.005f);
        tracker.AddPitchDetected([this](PitchTracker&, const Record& r) { records.push_back(r); });
        tracker.Setup();
    }

    // Feeds seconds of the signal in the game's block size; returns the records made.
    std::vector<Record> Feed(const Signal& signal, double seconds, int block = 0) {
        const double sr = rate;
        if (block == 0) block = GameBlock(sr);
        const int64_t total = static_cast<int64_t>(seconds * sr);
        std::vector<float> buf(static_cast<size_t>(block));
        const size_t first = records.size();
        for (int64_t end = position + total; position < end;) {
            const int len = static_cast<int>(std::min<int64_t>(block, end - position));
            for (int i = 0; i < len; ++i) buf[static_cast<size_t>(i)] = signal(position++);
            tracker.ProcessBuffer(std::span<const float>(buf.data(), static_cast<size_t>(len)));
        }
        return {records.begin() + static_cast<std::ptrdiff_t>(first), records.end()};
    }

    double rate;
    PitchTracker tracker{false};
    std::vector<Record> records;
    int64_t position = 0;
};

struct RateNumbers {
    double rate;
    int overlap, window, block, capacity, blockLen44;
};

class TrackerAtGameRates : public ::testing::TestWithParam<RateNumbers> {};

TEST_P(TrackerAtGameRates, SetupSizes) {
    const RateNumbers& n = GetParam();
    Tracker t(n.rate);
    EXPECT_EQ(t.tracker.DetectOverlapSamples(), n.overlap);
    EXPECT_EQ(t.tracker.PitchBufSize(), n.window);
    EXPECT_EQ(t.tracker.SamplesPerPitchBlock(), n.block);
    EXPECT_EQ(t.tracker.CircularBufferSize(), n.capacity);
    EXPECT_EQ(t.tracker.MaxOverlapDiff(), 0.049999997f);
    EXPECT_EQ(t.tracker.DetectSampleOffset(), (n.window + n.overlap) / 2);

    PitchDsp dsp(n.rate, 490, 2450, 0.005f);
    EXPECT_EQ(dsp.BlockLen44(), n.blockLen44);
    EXPECT_EQ(dsp.NumCourseSteps(), 226);
    EXPECT_EQ(dsp.MinNote(), 73);
    EXPECT_EQ(dsp.MaxNote(), 97);
    EXPECT_NEAR(dsp.CourseFrequency(0), 2467.75f, 0.01f);
    EXPECT_NEAR(dsp.CourseFrequency(225), 486.14f, 0.01f);
    EXPECT_NEAR(dsp.CourseFrequency(224), 489.66f, 0.01f);
    EXPECT_FLOAT_EQ(dsp.ScanHiOffset(15), 1.0f);
    EXPECT_EQ(dsp.ScanHiOffset(0), static_cast<float>(std::pow(1.0049999952316284, 15)));
    EXPECT_LE(dsp.RequiredWindowLength(), n.window + n.overlap);
}

// Every recorder note, as a sine and as a recorder-like tone, fed in game-sized blocks.
TEST_P(TrackerAtGameRates, DetectsEveryRecorderNote) {
    const double sr = GetParam().rate;
    for (int midi = 72; midi <= 98; ++midi) {
        for (int kind = 0; kind < 2; ++kind) {
            SCOPED_TRACE(testing::Message() << "midi " << midi << (kind ? " recorder" : " sine"));
            Tracker t(sr);
            const double hz = MidiToHz(midi);
            std::vector<Record> recs = t.Feed(kind ? Recorder(hz, sr) : Sine(hz, sr), 0.2);
            ASSERT_GE(recs.size(), 15u);
            for (size_t i = 2; i < recs.size(); ++i) {  // the first windows still hold the filters' onset
                ASSERT_EQ(recs[i].MidiNote, midi) << "record " << i << " pitch " << recs[i].Pitch;
                ASSERT_NEAR(recs[i].Pitch, hz, hz * 0.003);  // within 5 cents
                ASSERT_LE(std::abs(recs[i].MidiCents), 5);
            }
        }
    }
}

// Four times the breath noise, and every note played 35 cents flat or sharp: each keeps its
// note, up to D7 (the band reaches 2450 Hz, and the search has room above a sharp D7).
TEST_P(TrackerAtGameRates, BreathyOutOfTuneTonesKeepTheirNote) {
    const double sr = GetParam().rate;
    for (int midi = 72; midi <= 98; ++midi) {
        for (double cents : {-35.0, 0.0, 35.0}) {
            Tracker t(sr);
            const double hz = MidiToHz(midi) * std::pow(2.0, cents / 1200.0);
            std::vector<Record> recs = t.Feed(Recorder(hz, sr, 0.004f), 0.2);
            for (size_t i = 2; i < recs.size(); ++i)
                ASSERT_EQ(recs[i].MidiNote, midi) << "midi " << midi << " " << cents << " cents, record " << i;
        }
    }
}

TEST_P(TrackerAtGameRates, SilenceNoiseAndQuietToneGiveNoPitch) {
    const double sr = GetParam().rate;
    std::mt19937 rng(3);
    std::normal_distribution<float> noise(0.0f, 0.2f);
    const Signal signals[] = {
        [](int64_t) { return 0.0f; },
        [&](int64_t) { return noise(rng); },
        Sine(MidiToHz(81), sr, 0.003f),
        Sine(200.0, sr, 0.5f),  // below the recorder's range
    };
    for (const Signal& s : signals) {
        Tracker t(sr);
        for (const Record& r : t.Feed(s, 0.3)) {
            EXPECT_EQ(r.Pitch, 0.0f);
            EXPECT_EQ(r.MidiNote, 0);
            EXPECT_EQ(r.MidiCents, 0);
        }
    }
}

TEST_P(TrackerAtGameRates, OnsetIsPickedUpWithinAFewRecords) {
    const double sr = GetParam().rate;
    Tracker t(sr);
    std::vector<Record> silent = t.Feed([](int64_t) { return 0.0f; }, 0.1);
    for (const Record& r : silent) EXPECT_EQ(r.Pitch, 0.0f);
    Signal tone = Sine(MidiToHz(76), sr);
    const int64_t start = t.position;
    std::vector<Record> recs = t.Feed([&](int64_t n) { return tone(n - start); }, 0.2);
    int firstPitched = -1;
    for (size_t i = 0; i < recs.size(); ++i) {
        if (recs[i].Pitch > 0) {
            if (firstPitched < 0) firstPitched = static_cast<int>(i);
            EXPECT_EQ(recs[i].MidiNote, 76) << i;
        } else if (firstPitched >= 0) {
            ADD_FAILURE() << "pitch lost again at record " << i;
        }
    }
    ASSERT_GE(firstPitched, 0);
    EXPECT_LE(firstPitched, 3);
}

// The look at the newest window, once a frame, hears an onset up to a record's block sooner
// than the records, and leaves the records as they would have been without it.
TEST_P(TrackerAtGameRates, NewestWindowHearsTheOnsetFirstAndLeavesTheRecords) {
    const double sr = GetParam().rate;
    const int frame = static_cast<int>(sr / 60);
    Tracker looking(sr), plain(sr);
    EXPECT_EQ(looking.tracker.NewestPitch(), 0.0f);  // nothing held yet
    // Notes that start at several offsets from the record grid, with silence between.
    const auto notes = [sr](Signal tone) -> Signal {
        return [=](int64_t n) {
            const int64_t inCycle = n % static_cast<int64_t>(0.5 * sr);
            const int64_t onset = static_cast<int64_t>(0.2 * sr) + (n / static_cast<int64_t>(0.5 * sr)) * 97;
            return inCycle >= onset && inCycle < onset + static_cast<int64_t>(0.2 * sr) ? tone(n) : 0.0f;
        };
    };
    // Each tracker its own copy: the breath noise is drawn as the samples are made.
    const Signal heard = notes(Recorder(MidiToHz(79), sr)), heardPlain = notes(Recorder(MidiToHz(79), sr));
    int sooner = 0, later = 0;
    bool newestHeard = false, recordHeard = false;
    for (int f = 0; f < static_cast<int>(3.0 * 60); ++f) {
        const size_t before = looking.records.size();
        looking.Feed(heard, static_cast<double>(frame) / sr, frame);
        plain.Feed(heardPlain, static_cast<double>(frame) / sr, frame);
        int newest = 0, cents = 0;
        PitchDsp::PitchToMidiNote(looking.tracker.NewestPitch(), newest, cents);
        bool recordPitched = false;
        for (size_t i = before; i < looking.records.size(); ++i) recordPitched |= looking.records[i].Pitch > 0;
        if (newest != 0) EXPECT_EQ(newest, 79) << "frame " << f;
        // The first frame of each note that hears it: the newest window never comes later.
        if ((newest != 0 || recordPitched) && !newestHeard && !recordHeard) {
            sooner += newest != 0 && !recordPitched;
            later += newest == 0;
        }
        newestHeard = newest != 0;
        recordHeard = recordPitched;
    }
    EXPECT_GT(sooner, 0);
    EXPECT_EQ(later, 0);
    ASSERT_EQ(looking.records.size(), plain.records.size());
    for (size_t i = 0; i < plain.records.size(); ++i) {
        EXPECT_EQ(looking.records[i].Pitch, plain.records[i].Pitch) << i;
        EXPECT_EQ(looking.records[i].MidiNote, plain.records[i].MidiNote) << i;
    }
}

// A jump of an octave (and a tone whose second harmonic is stronger than its fundamental)
// must not be reported as another note: at most a record of 0 where the windows straddle.
TEST_P(TrackerAtGameRates, OctaveTrapsAreNotMisreported) {
    const double sr = GetParam().rate;
    {
        Tracker t(sr);
        const int64_t jumpAt = static_cast<int64_t>(0.15 * sr);
        Signal low = Sine(MidiToHz(72), sr), high = Sine(MidiToHz(84), sr);
        std::vector<Record> recs = t.Feed([&](int64_t n) { return n < jumpAt ? low(n) : high(n); }, 0.3);
        int zeros = 0;
        for (size_t i = 2; i < recs.size(); ++i) {
            const int64_t windowStart = static_cast<int64_t>(i) * t.tracker.SamplesPerPitchBlock();
            const int64_t windowEnd = windowStart + t.tracker.PitchBufSize() + t.tracker.DetectOverlapSamples();
            if (recs[i].Pitch == 0) ++zeros;
            else if (windowEnd <= jumpAt) EXPECT_EQ(recs[i].MidiNote, 72) << i;
            else if (windowStart >= jumpAt + 64) EXPECT_EQ(recs[i].MidiNote, 84) << i;
            else EXPECT_TRUE(recs[i].MidiNote == 72 || recs[i].MidiNote == 84) << i;
        }
        EXPECT_LE(zeros, 2);
        EXPECT_EQ(recs.back().MidiNote, 84);
    }
    for (int midi : {72, 79}) {
        Tracker t(sr);
        const double hz = MidiToHz(midi);
        std::vector<Record> recs = t.Feed(
            [&](int64_t n) {
                const double ph = 2 * std::numbers::pi * hz * n / sr;
                return static_cast<float>(0.1 * std::sin(ph) + 0.3 * std::sin(2 * ph) + 0.05 * std::sin(3 * ph));
            },
            0.2);
        for (size_t i = 2; i < recs.size(); ++i) EXPECT_EQ(recs[i].MidiNote, midi) << i;
    }
}

// A note whose level still rises by 1.5 dB a millisecond (a recorder's attack), looked at once
// a millisecond through the newest window: heard within 9 ms, while it is still 25 dB under
// its level, and never as another note. (Compared at an unchanged level, the periods of a
// rising tone differ; the high notes need only their own few periods, the newest ones.)
TEST_P(TrackerAtGameRates, RisingAttackIsHeardWhileItRises) {
    const double sr = GetParam().rate;
    for (const int midi : {72, 81, 88, 96}) {
        SCOPED_TRACE("MIDI " + std::to_string(midi));
        Tracker t(sr);
        t.Feed([](int64_t) { return 0.0f; }, 0.1);
        const Signal tone = Recorder(MidiToHz(midi), sr, 0.0005f);
        const int64_t start = t.position;
        const Signal attack = [&](int64_t n) {
            const double ms = 1000.0 * static_cast<double>(n - start) / sr;
            return static_cast<float>(std::pow(10.0, std::min(0.0, -40.0 + 1.5 * ms) / 20.0)) * tone(n - start);
        };
        double heardAt = -1.0;
        for (int ms = 1; ms <= 40; ++ms) {
            t.Feed(attack, 0.001, static_cast<int>(sr / 1000));
            int note = 0, cents = 0;
            if (!PitchDsp::PitchToMidiNote(t.tracker.NewestPitch(), note, cents)) continue;
            EXPECT_EQ(note, midi) << "at " << ms << " ms";
            if (heardAt < 0) heardAt = ms;
        }
        EXPECT_GE(heardAt, 0.0);
        EXPECT_LE(heardAt, 9.0);
    }
}

// A note heard in the middle of a frame's samples, silence on both sides of it, is that frame's
// note: the newest window alone would hold only the silence after it.
TEST_P(TrackerAtGameRates, NoteInsideAFrameIsThatFramesNote) {
    const double sr = GetParam().rate;
    const int frame = static_cast<int>(sr / 60);
    const int64_t burst = static_cast<int64_t>(0.010 * sr);
    Tracker t(sr);
    const Signal tone = Recorder(MidiToHz(81), sr, 0.0f);
    // Every fourth frame: 10 ms of A5 from a quarter of the way into the frame.
    const Signal heard = [&](int64_t n) {
        const int64_t f = n / frame, in = n % frame;
        return f % 4 == 3 && in >= frame / 4 && in < frame / 4 + burst ? tone(n) : 0.0f;
    };
    for (int f = 0; f < 40; ++f) {
        t.Feed(heard, static_cast<double>(frame) / sr, frame);
        int note = 0, cents = 0;
        PitchDsp::PitchToMidiNote(t.tracker.NewestPitch(), note, cents);
        EXPECT_EQ(note, f % 4 == 3 ? 81 : 0) << "frame " << f;
    }
}

// A room's echo: D6 rings on, dying away by 20 dB a second, and an A5 as loud as the echo
// comes in (together they repeat only at D4, far below the range). Looked at once a frame:
// the ringing D6 alone is D6 or nothing, and the A5 is heard within three frames, never
// as a third note.
TEST_P(TrackerAtGameRates, NextNoteIsHeardThroughTheLastOnesEcho) {
    const double sr = GetParam().rate;
    const int frame = static_cast<int>(sr / 60);
    Tracker t(sr);
    const Signal echo = Recorder(MidiToHz(86), sr, 0.0005f), next = Recorder(MidiToHz(81), sr, 0.0f);
    const int64_t nextAt = static_cast<int64_t>(0.3 * sr);
    const Signal heard = [&](int64_t n) {
        const double s = static_cast<double>(n) / sr;
        float x = static_cast<float>(std::pow(10.0, -std::max(0.0, s - 0.1))) * echo(n);
        if (n >= nextAt) x += static_cast<float>(std::pow(10.0, -0.2)) * next(n - nextAt);
        return x;
    };
    int heardFrames = 0, firstHeard = -1;
    for (int f = 0; f < static_cast<int>(0.45 * 60); ++f) {
        t.Feed(heard, static_cast<double>(frame) / sr, frame);
        int note = 0, cents = 0;
        if (!PitchDsp::PitchToMidiNote(t.tracker.NewestPitch(), note, cents)) continue;
        if (t.position <= nextAt) {
            EXPECT_EQ(note, 86) << "frame " << f;
        } else {
            EXPECT_TRUE(note == 81 || (note == 86 && firstHeard < 0)) << note << " at frame " << f;
            if (note == 81 && firstHeard < 0) firstHeard = f;
            heardFrames += note == 81;
        }
    }
    const int nextFrame = static_cast<int>(nextAt / frame);
    ASSERT_GE(firstHeard, 0);
    EXPECT_LE(firstHeard - nextFrame, 3);
    EXPECT_GE(heardFrames, 6);
}

INSTANTIATE_TEST_SUITE_P(GameRates, TrackerAtGameRates,
                         ::testing::Values(RateNumbers{44100, 220, 195, 441, 54100, 90},
                                           RateNumbers{48000, 239, 211, 480, 58000, 98}),
                         [](const auto& info) { return "Hz" + std::to_string(static_cast<int>(info.param.rate)); });

TEST(PitchTracker, OneRecordPerBlockFromTheFirstFullWindow) {
    Tracker t(48000);
    std::vector<float> block(2048, 0.0f);
    t.tracker.ProcessBuffer(std::span<const float>(block.data(), 449));
    EXPECT_TRUE(t.records.empty());
    t.tracker.ProcessBuffer(std::span<const float>(block.data(), 1));
    ASSERT_EQ(t.records.size(), 1u);
    t.records.clear();
    for (int frame = 0; frame < 20; ++frame) {
        const size_t before = t.records.size();
        t.tracker.ProcessBuffer(block);
        const size_t made = t.records.size() - before;
        EXPECT_TRUE(made == 4 || made == 5) << made;
    }
    for (size_t i = 0; i < t.records.size(); ++i) EXPECT_EQ(t.records[i].RecordIndex, static_cast<int>(i) + 1);
    EXPECT_EQ(t.tracker.CurrentPitchRecord().RecordIndex, t.records.back().RecordIndex);
}

TEST(PitchTracker, AgreementOfTheTwoDetections) {
    const float maxDiff = 10.0f * 0.005f;
    EXPECT_EQ(PitchTracker::AgreedPitch(1000, 1060, maxDiff), 0.0f);
    EXPECT_EQ(PitchTracker::AgreedPitch(1060, 1000, maxDiff), 0.0f);
    EXPECT_EQ(PitchTracker::AgreedPitch(1000, 1040, maxDiff), 1020.0f);
    EXPECT_EQ(PitchTracker::AgreedPitch(1000, 0, maxDiff), 0.0f);
    EXPECT_EQ(PitchTracker::AgreedPitch(1000, std::numeric_limits<float>::quiet_NaN(), maxDiff), 0.0f);
}

TEST(PitchTracker, LongInputInOneCallKeepsEveryRecord) {
    // Three seconds in one call is more than the circular buffers hold.
    Tracker t(44100);
    std::vector<Record> recs = t.Feed(Sine(MidiToHz(81), 44100), 3.0, 3 * 44100);
    const int windowLen = t.tracker.PitchBufSize() + t.tracker.DetectOverlapSamples();
    EXPECT_EQ(static_cast<int64_t>(recs.size()), (3 * 44100 - windowLen) / 441 + 1);
    EXPECT_EQ(recs.back().MidiNote, 81);
    const size_t before = t.records.size();
    t.Feed(Sine(MidiToHz(81), 44100), 0.05);
    EXPECT_GT(t.records.size(), before);
}

TEST(PitchTracker, NonFiniteSamplesDoNotSilenceTheTracker) {
    Tracker t(44100);
    Signal tone = Sine(MidiToHz(79), 44100);
    t.Feed(tone, 0.1);
    t.Feed([&](int64_t n) { return n % 3 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity(); },
           0.02);
    std::vector<Record> after = t.Feed(tone, 0.2);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back().MidiNote, 79);
    for (const Record& r : t.records) EXPECT_TRUE(std::isfinite(r.Pitch));
}

TEST(PitchTracker, LowSampleRatesStillFinish) {
    // At 8 kHz the coarse stride of the highest steps would be 0.
    Tracker t(8000);
    ASSERT_TRUE(t.tracker.IsSetUp());
    std::vector<Record> recs = t.Feed(Sine(MidiToHz(72), 8000), 0.5, 341);
    EXPECT_GE(recs.size(), 45u);
    EXPECT_EQ(recs.back().MidiNote, 72);
}

TEST(PitchTracker, RefusedRatesAndMissingSetupAreLogged) {
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    });
    {
        PitchTracker t(false);
        std::vector<Record> recs;
        t.AddPitchDetected([&](PitchTracker&, const Record& r) { recs.push_back(r); });
        std::vector<float> samples(4096, 0.5f);
        t.ProcessBuffer(samples);
        t.ProcessBuffer(samples);
        EXPECT_TRUE(recs.empty());
        EXPECT_EQ(errors.size(), 1u);  // once, not every frame

        t.SetSampleRate(2000);  // its Nyquist frequency lies below the band
        t.Setup();
        EXPECT_FALSE(t.IsSetUp());
        t.SetSampleRate(std::numeric_limits<double>::infinity());
        t.Setup();
        EXPECT_FALSE(t.IsSetUp());
        EXPECT_EQ(errors.size(), 3u);
        EXPECT_THROW(t.ProcessBuffer(nullptr, 10), std::invalid_argument);
    }
    {
        // A refused rate leaves a working tracker as it was.
        Tracker t(44100);
        t.tracker.SetSampleRate(500);
        t.tracker.Setup();
        EXPECT_EQ(t.tracker.SamplesPerPitchBlock(), 441);
        EXPECT_FALSE(t.Feed(Sine(MidiToHz(72), 44100), 0.05).empty());
    }
    engine::Log::RemoveSink(sink);
}

TEST(PitchTracker, SettingsClampAndAutoSetup) {
    PitchTracker t(true);
    t.SetSampleRate(48000);
    EXPECT_TRUE(t.IsSetUp());
    EXPECT_EQ(t.SamplesPerPitchBlock(), 960);  // 50 records per second by default
    t.SetPitchRecordsPerSecond(0);
    EXPECT_EQ(t.PitchRecordsPerSecond(), 1);
    t.SetPitchRecordsPerSecond(500);
    EXPECT_EQ(t.PitchRecordsPerSecond(), 100);
    EXPECT_EQ(t.SamplesPerPitchBlock(), 480);
    t.DetectLevelThreshold(5.0f);
    EXPECT_EQ(t.DetectLevelThreshold(), 1.0f);
    t.SetDetectLevelThreshold(0.0f);
    EXPECT_EQ(t.DetectLevelThreshold(), 0.0001f);

    PitchTracker manual(false);
    manual.SetSampleRate(48000);
    EXPECT_FALSE(manual.IsSetUp());
    manual.SetDetectLevelThreshold(0.5f);  // no detector before Setup
    EXPECT_FALSE(manual.IsSetUp());
}

TEST(PitchTracker, RecordHistoryAndReset) {
    Tracker t(44100);
    t.tracker.SetRecordPitchRecords(true);
    t.tracker.SetPitchRecordHistorySize(3);
    t.Feed(Sine(MidiToHz(74), 44100), 0.1);
    ASSERT_EQ(t.tracker.PitchRecords().size(), 3u);
    EXPECT_EQ(t.tracker.PitchRecords().back().RecordIndex, t.records.back().RecordIndex);
    EXPECT_EQ(t.tracker.PitchRecords().front().RecordIndex, t.records.back().RecordIndex - 2);

    t.tracker.Reset();
    EXPECT_TRUE(t.tracker.PitchRecords().empty());
    EXPECT_EQ(t.tracker.CurrentPitchSamplePosition(), 0);
    t.records.clear();
    t.Feed(Sine(MidiToHz(74), 44100), 0.1);
    ASSERT_FALSE(t.records.empty());
    EXPECT_EQ(t.records.front().RecordIndex, 0);

    t.tracker.SetRecordPitchRecords(false);
    EXPECT_TRUE(t.tracker.PitchRecords().empty());
}

TEST(PitchTracker, ListenersCanLeaveWhileBeingCalled) {
    Tracker t(44100);
    int calls = 0, otherCalls = 0;
    int id = 0;
    id = t.tracker.AddPitchDetected([&](PitchTracker& tracker, const Record&) {
        ++calls;
        tracker.RemovePitchDetected(id);
        tracker.AddPitchDetected([&](PitchTracker&, const Record&) { ++otherCalls; });
    });
    t.Feed(Sine(MidiToHz(74), 44100), 0.02);
    EXPECT_EQ(calls, 1);
    EXPECT_GE(otherCalls, 1);
}

}  // namespace
}  // namespace tovrik::PitchTrackerNamespace
