#include "music/pitch/AudioAnalyser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "framework/audio/MicrophoneManager.h"
#include "tests/music/analyser/RecorderSynth.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kDt = 1.0f / 60.0f;

TEST(AudioAnalyserSetup, BlockLengthFollowsTheOutputRate) {
    EXPECT_EQ(AudioAnalyser::BlockLength(44100), 1881);
    EXPECT_EQ(AudioAnalyser::BlockLength(48000), 2048);

    AudioAnalyser analyser;
    analyser.Initialize(nullptr, 44100);
    EXPECT_EQ(analyser.Samples().size(), 1881u);
    auto* tracker = analyser.PitchTracker();
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->SampleRate(), 44100.0);
    EXPECT_EQ(tracker->PitchRecordsPerSecond(), 100);
    EXPECT_FLOAT_EQ(tracker->DetectLevelThreshold(), 0.005f);
    EXPECT_EQ(tracker->SamplesPerPitchBlock(), 441);
    // A later start keeps the tracker and its stream; only the arrays follow the rate.
    analyser.Initialize(nullptr, 48000);
    EXPECT_EQ(analyser.PitchTracker(), tracker);
    EXPECT_EQ(tracker->SampleRate(), 44100.0);
    EXPECT_EQ(analyser.Samples().size(), 2048u);
}

TEST(AudioAnalyserSetup, UpdateBeforeInitializeReportsNothing) {
    AudioAnalyser analyser;
    int calls = 0;
    analyser.OnPlayedNote.Add([&](int) { ++calls; });
    analyser.Update();
    EXPECT_EQ(calls, 0);
}

// One frame of the loudness filter: the note in, the level, the note expected out.
struct Step {
    int note;
    float amp;
    int expected;
};

void RunTimeline(AudioAnalyser& a, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(a.FilterWithVolumeReduction(steps[i].note, steps[i].amp, kDt), steps[i].expected) << "frame " << i;
}

TEST(AudioAnalyserLoudness, EchoUnderTheDecayingPeakIsSilencedUntilThePeakComesDown) {
    AudioAnalyser a;
    RunTimeline(a, {{60, -20.0f, 60}, {60, -32.0f, 0}});
    EXPECT_TRUE(a.IsBelowVolumeThreshold());
    EXPECT_NEAR(a.HighestAmp(), -24.25f, 1e-4);
    // The raised peak falls 0.25 dB a frame: -24.5, -24.75, then -25.0 lets -25 dB through.
    RunTimeline(a, {{60, -25.0f, 0}, {60, -25.0f, 0}, {60, -25.0f + 1e-4f, 60}});
    EXPECT_FALSE(a.IsBelowVolumeThreshold());
}

TEST(AudioAnalyserLoudness, NotesAndWobbles) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases{
        {"steady note within 10 dB of its falling peak", {{60, -20, 60}, {60, -21, 60}, {60, -25, 60}, {60, -29, 60}}},
        {"jump of two semitones is new whatever the level", {{60, -20, 60}, {62, -45, 62}, {60, -50, 60}}},
        // A semitone step to a quieter note is that note, not a wobble of the old one.
        {"semitone step below the peak is the new note", {{60, -20, 60}, {61, -22, 61}, {60, -25, 60}}},
        {"silence frames report 0", {{60, -20, 60}, {0, -80, 0}, {60, -20.1f, 60}}},
        {"silenced: the same note waits for the raised bar",
         {{60, -20, 60}, {60, -40, 0}, {60, -26, 0}, {60, -24.0f, 60}}},
        {"silenced: a semitone away is a new note", {{60, -20, 60}, {60, -40, 0}, {61, -40, 61}}},
        {"silenced: a leap gets through", {{60, -20, 60}, {60, -40, 0}, {64, -40, 64}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioAnalyser a;
        RunTimeline(a, c.steps);
    }
}

TEST(AudioAnalyserLoudness, SilenceEndsOnItsOwnAfterTwoSeconds) {
    AudioAnalyser a;
    RunTimeline(a, {{60, -20, 60}, {60, -40, 0}});
    const float peak = a.HighestAmp();
    // Frames without a note change only the decay and the timer.
    int frames = 0;
    while (a.IsBelowVolumeThreshold() && frames < 200) {
        EXPECT_EQ(a.FilterWithVolumeReduction(0, -40, kDt), 0);
        ++frames;
        if (frames == 100) {
            EXPECT_EQ(a.PreviousNoteIndex(), 60);
            EXPECT_NEAR(a.HighestAmp(), peak - 15.0f * 100 * kDt, 1e-3);
        }
    }
    // Two seconds of frame time, give or take the rounding of the summed frame times.
    EXPECT_GE(frames, 120);
    EXPECT_LE(frames, 121);
    EXPECT_EQ(a.HighestAmp(), -kInf);
    EXPECT_EQ(a.FilterWithVolumeReduction(60, -60, kDt), 60);
}

// ---- The whole path: a WAV through the file-fed microphone into the running engine ----

struct EngineRun {
    std::vector<int> notes;  // one per analyser frame
    double dt = 1.0 / 60.0;
    // Seconds of the file heard by the end of analyser frame k: the capture starts in one
    // frame, the source plays from the next, and the analyser reads that frame's output
    // in the frame after.
    double HeardUntil(size_t k) const { return (static_cast<double>(k) + 1.0) * dt; }
};

EngineRun RunThroughEngine(const test::Performance& performance, int outputRate) {
    test::TempDir dir;
    const std::string wav = (dir.path() / "performance.wav").string();
    EXPECT_TRUE(test::WriteWav(wav, performance));
    test::TestHost::Config config;
    config.micFile = wav;
    test::TestHost host(config);
    engine::Audio::Init(engine::AudioBackend::Null, outputRate);

    EngineRun run;
    auto* manager = engine::GameObject::Create("Microphone")->AddComponent<MicrophoneManager>();
    AudioAnalyser analyser;
    analyser.OnPlayedNote.Add([&](int note) { run.notes.push_back(note); });
    bool started = false;
    manager->StartListening(
        std::nullopt,
        [&] {
            started = true;
            analyser.Initialize(manager->AudioSource(), engine::Audio::outputSampleRate());
            manager->OnUpdate.Add([&] { analyser.Update(); });
        },
        [](MicrophoneManager::StartListeningError e) { ADD_FAILURE() << "start failed " << static_cast<int>(e); }, 5);
    const double seconds = static_cast<double>(performance.samples.size()) / performance.sampleRate;
    host.StepSeconds(seconds + 0.5);
    EXPECT_TRUE(started);
    EXPECT_EQ(analyser.Samples().size(), static_cast<size_t>(AudioAnalyser::BlockLength(outputRate)));
    manager->StopListening();
    return run;
}

// The notes heard: runs of frames with one note, split by silence. Runs of a note shorter
// than minFrames are flickers: dropped, and the note around them joins up again.
std::vector<int> NoteSequence(const std::vector<int>& frames, int minFrames) {
    std::vector<std::pair<int, int>> runs;  // note, frames
    for (size_t i = 0; i < frames.size();) {
        size_t j = i;
        while (j < frames.size() && frames[j] == frames[i]) ++j;
        const int length = static_cast<int>(j - i);
        if (frames[i] == 0 || length >= minFrames) {
            if (!runs.empty() && runs.back().first == frames[i]) runs.back().second += length;
            else runs.emplace_back(frames[i], length);
        }
        i = j;
    }
    std::vector<int> out;
    for (const auto& [note, length] : runs)
        if (note != 0) out.push_back(note);
    return out;
}

std::string Show(const std::vector<int>& v) {
    std::string s;
    for (int n : v) s += std::to_string(n) + " ";
    return s;
}

const std::vector<test::SynthNote> kMelody{
    {72, 0.40}, {74, 0.35}, {76, 0.35}, {77, 0.35}, {79, 0.45}, {81, 0.35}, {83, 0.35}, {84, 0.50},
    {88, 0.35}, {91, 0.35}, {93, 0.45}, {89, 0.35}, {86, 0.35}, {81, 0.40}, {79, 0.35}, {79, 0.35},
    {76, 0.35}, {72, 0.60},
};

struct RateCase {
    int fileRate;
    int outputRate;
};

class AudioAnalyserPerformance : public ::testing::TestWithParam<RateCase> {};

TEST_P(AudioAnalyserPerformance, MelodyGivesItsNotesInOrder) {
    const RateCase rc = GetParam();
    const test::Performance performance = test::SynthesiseRecorder(kMelody, rc.fileRate, 0.8, 0.8);
    const EngineRun run = RunThroughEngine(performance, rc.outputRate);
    ASSERT_FALSE(run.notes.empty());

    // Every note, the tongued repeat of G5 included: silence between the notes.
    std::vector<int> expected;
    for (const auto& n : kMelody) expected.push_back(n.midi - 12);
    EXPECT_EQ(NoteSequence(run.notes, 2), expected) << "got " << Show(run.notes);

    // Inside each note, from 100 ms after the onset until its 20 ms release, frames carry the
    // note; before the first note and after the last nothing is reported.
    int inside = 0, right = 0, silent = 0, falseNotes = 0;
    std::vector<double> delays;
    for (const auto& span : performance.spans) {
        double firstRight = -1.0;
        for (size_t k = 0; k < run.notes.size(); ++k) {
            const double t = run.HeardUntil(k);
            if (t < span.start || t > span.end) continue;
            if (firstRight < 0 && run.notes[k] == span.midi - 12) firstRight = t;
            if (t >= span.start + 0.1 && t <= span.end - 0.02) {
                ++inside;
                right += run.notes[k] == span.midi - 12;
            }
        }
        EXPECT_GE(firstRight, 0.0) << "note " << span.midi << " at " << span.start << " s was never reported";
        if (firstRight >= 0) delays.push_back(firstRight - span.start);
    }
    const double firstStart = performance.spans.front().start;
    const double lastEnd = performance.spans.back().end;
    for (size_t k = 0; k < run.notes.size(); ++k) {
        const double t = run.HeardUntil(k);
        // The newest block reaches back 43 ms: a note is still in it that long after its end.
        if (t < firstStart || t > lastEnd + 0.05) {
            ++silent;
            falseNotes += run.notes[k] != 0;
        }
    }
    std::sort(delays.begin(), delays.end());
    const double median = delays.empty() ? 0.0 : delays[delays.size() / 2];
    std::printf("[ %d Hz file, %d Hz output ] right %d/%d frames inside notes, %d/%d silent frames with a note, "
                "onset delay median %.1f ms, max %.1f ms\n",
                rc.fileRate, rc.outputRate, right, inside, falseNotes, silent, median * 1000.0,
                delays.empty() ? 0.0 : delays.back() * 1000.0);
    EXPECT_EQ(right, inside);
    EXPECT_EQ(falseNotes, 0);
    EXPECT_GT(silent, 60);
    // Within two frames of the onset reaching the output.
    EXPECT_LE(median, 2.0 * run.dt + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Rates, AudioAnalyserPerformance,
                         ::testing::Values(RateCase{44100, 44100}, RateCase{48000, 48000}, RateCase{48000, 44100}),
                         [](const auto& info) {
                             return std::to_string(info.param.fileRate) + "_to_" + std::to_string(info.param.outputRate);
                         });

// ---- Articulation: the tone goes on through a tongued dip, as a synthesiser's release tail
// overlaps the next attack, so only the level shows the new note ----

struct Shape {
    const char* name;
    int midi;
    int notes;           // notes of noteSeconds each, the dips between them
    double noteSeconds;
    double dipSeconds;   // 0: no dips
    float dipDb;         // depth of each dip, falling and rising in a straight line in dB
    float tremoloDb;     // +- level wobble at 5 Hz
    float tailDbPerSec;  // after the last note the tone fades at this rate (0: it stops)
    int expectedNotes;
};

test::Performance Shaped(const Shape& c, int rate) {
    test::Performance p;
    p.sampleRate = rate;
    const double lead = 0.6, body = c.notes * c.noteSeconds + (c.notes - 1) * c.dipSeconds, tail = 1.2;
    p.samples.assign(static_cast<size_t>((lead + body + tail) * rate), 0.0f);
    std::mt19937 rng(5);
    std::normal_distribution<float> noise(0.0f, 0.002f);
    const double hz = 440.0 * std::pow(2.0, (c.midi - 69) / 12.0);
    for (size_t i = 0; i < p.samples.size(); ++i) {
        const double t = static_cast<double>(i) / rate - lead;
        double db = 0.0;
        if (t < 0.0) {
            db = -200.0;
        } else if (t > body) {
            db = c.tailDbPerSec > 0 ? -c.tailDbPerSec * (t - body) : -200.0;
        } else {
            const double period = c.noteSeconds + c.dipSeconds;
            const double inNote = std::fmod(t, period);
            if (inNote > c.noteSeconds) {
                const double x = (inNote - c.noteSeconds) / c.dipSeconds;  // 0..1 across the dip
                db = -c.dipDb * (1.0 - std::abs(2.0 * x - 1.0));
            }
            db += c.tremoloDb * std::sin(2.0 * M_PI * 5.0 * t);
        }
        const double ph = 2.0 * M_PI * hz * static_cast<double>(i) / rate;
        const double tone = std::sin(ph) + 0.15 * std::sin(2.0 * ph + 0.4) + 0.1 * std::sin(3.0 * ph + 1.0);
        p.samples[i] = static_cast<float>(0.2 * std::pow(10.0, db / 20.0) * tone) + noise(rng);
    }
    for (int k = 0; k < c.notes; ++k) {
        const double start = lead + k * (c.noteSeconds + c.dipSeconds);
        p.spans.push_back({c.midi, start, start + c.noteSeconds});
    }
    return p;
}

TEST(AudioAnalyserArticulation, TonguedDipsStartNewNotesAndEndedNotesStayEnded) {
    const Shape shapes[] = {
        {"four A5 tongued with 40 ms dips of 15 dB", 81, 4, 0.30, 0.04, 15.0f, 0.0f, 0.0f, 4},
        {"three C7 tongued with 40 ms dips of 12 dB", 96, 3, 0.25, 0.04, 12.0f, 0.0f, 0.0f, 3},
        {"a held E5 wobbling by 3 dB stays one note", 76, 1, 2.0, 0.0, 0.0f, 3.0f, 0.0f, 1},
        {"a C6 dying away by 60 dB a second is not heard again", 84, 1, 0.5, 0.0, 0.0f, 0.0f, 60.0f, 1},
    };
    for (const Shape& c : shapes) {
        for (int rate : {44100, 48000}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(rate));
            const test::Performance p = Shaped(c, rate);
            const EngineRun run = RunThroughEngine(p, rate);
            EXPECT_EQ(NoteSequence(run.notes, 1), std::vector<int>(static_cast<size_t>(c.expectedNotes), c.midi - 12))
                << Show(run.notes);
            // Each note sounds from 60 ms after its start until the next dip begins.
            for (const auto& span : p.spans)
                for (size_t k = 0; k < run.notes.size(); ++k) {
                    const double t = run.HeardUntil(k);
                    if (t >= span.start + 0.06 && t <= span.end) EXPECT_EQ(run.notes[k], c.midi - 12) << "at " << t;
                }
        }
    }
}

// Legato: at each join the previous note stops within 3 ms and the next one rises from 30 dB
// under its level, as one air column changes note. The dip is another note coming in, not a
// tongued repeat: once the next note is heard in the dip's frame it follows without a frame
// of silence. (Where the dip's frame ends before the next note can be heard, that frame is
// still silent: it cannot yet tell a step from a tongued repeat. Before, every join had one.)
TEST(AudioAnalyserArticulation, LegatoStepsGoStraightToTheNextNote) {
    const int notes[] = {76, 79, 81, 77, 74, 72, 86, 88};
    const double noteSeconds = 0.253;  // the joins fall at different points of a frame
    for (int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        test::Performance p;
        p.sampleRate = rate;
        const double lead = 0.6;
        p.samples.assign(static_cast<size_t>((lead + std::size(notes) * noteSeconds + 0.8) * rate), 0.0f);
        std::mt19937 rng(3);
        std::normal_distribution<float> noise(0.0f, 0.002f);
        for (size_t i = 0; i < p.samples.size(); ++i) {
            const double t = static_cast<double>(i) / rate - lead;
            float x = noise(rng);
            const int k = t < 0.0 ? -1 : static_cast<int>(t / noteSeconds);
            if (k >= 0 && k < static_cast<int>(std::size(notes))) {
                const double in = t - k * noteSeconds, left = noteSeconds - in;
                const double db = std::min({0.0, -30.0 + 1500.0 * in, (left - 0.003) * 10000.0});
                const double ph = 2.0 * M_PI * 440.0 * std::pow(2.0, (notes[k] - 69) / 12.0) * t;
                x += static_cast<float>(0.2 * std::pow(10.0, db / 20.0) * (std::sin(ph) + 0.15 * std::sin(2.0 * ph + 0.4)));
            }
            p.samples[i] = x;
        }
        const EngineRun run = RunThroughEngine(p, rate);
        std::vector<int> expected;
        for (int n : notes) expected.push_back(n - 12);
        EXPECT_EQ(NoteSequence(run.notes, 1), expected) << Show(run.notes);
        // From the first note heard to the last, at most one silent frame in the seven joins.
        const auto first = std::find_if(run.notes.begin(), run.notes.end(), [](int n) { return n != 0; });
        const auto last = std::find_if(run.notes.rbegin(), run.notes.rend(), [](int n) { return n != 0; }).base();
        EXPECT_LE(std::count(first, last, 0), 1) << Show(run.notes);
    }
}

TEST(AudioAnalyserQuiet, SilenceAndBreathNoiseGiveNoNote) {
    struct Case {
        const char* name;
        float noise;
    };
    for (const Case c : {Case{"digital silence", 0.0f}, Case{"room noise", 0.003f}, Case{"loud breath noise", 0.05f}}) {
        for (int rate : {44100, 48000}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(rate));
            const test::Performance quiet = test::SynthesiseRecorder({}, rate, 2.0, 1.0, c.noise, 11);
            const EngineRun run = RunThroughEngine(quiet, rate);
            EXPECT_GT(run.notes.size(), 150u);
            EXPECT_EQ(std::count_if(run.notes.begin(), run.notes.end(), [](int n) { return n != 0; }), 0)
                << Show(run.notes);
        }
    }
}

}  // namespace
}  // namespace tovrik
