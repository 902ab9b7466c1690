/*
 * Checks the detector's building blocks apart from the tracker: note conversion and naming, sine
 * generation, level and interpolation helpers, the period search in PitchDsp, and the buffer
 * classes that carry samples. Most cases sit on an edge, such as a range limit, an empty input, a
 * value that is not finite or a copy onto itself. CircularBuffer is addressed by absolute stream
 * position, so its tests write samples whose value equals their position and read them back after
 * wrapping. The order of those writes decides which positions are still held.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "music/pitch/CircularBuffer.h"
#include "music/pitch/Extensions.h"
#include "music/pitch/PitchDsp.h"

namespace tovrik::PitchTrackerNamespace {
namespace {

TEST(PitchDsp, PitchToMidiNoteAndBack) {
    struct Case {
        float pitch;
        bool ok;
        int note, cents;
    };
    const Case cases[] = {
        {440.0f, true, 69, 0},   {19.9f, false, 0, 0},  {523.25f, true, 72, 0},
        {430.0f, true, 69, 39},  {450.0f, true, 69, -38}, {std::numeric_limits<float>::quiet_NaN(), false, 0, 0},
        {std::numeric_limits<float>::infinity(), false, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that a refused pitch still writes 0 to both outputs.
        int note = -1, cents = -1;
        EXPECT_EQ(PitchDsp::PitchToMidiNote(c.pitch, note, cents), c.ok) << c.pitch;
        EXPECT_EQ(note, c.note) << c.pitch;
        EXPECT_EQ(cents, c.cents) << c.pitch;
    }
    EXPECT_EQ(PitchDsp::PitchToMidiNote(10.0f), 0.0f);
    PitchDsp dsp(48000, 490, 2450, 0.01f);
    // 440 Hz lies under the detector's 490 Hz lower limit and is converted all the same; note 100,
    // about 2637 Hz, lies over the upper limit and gives 0.
    EXPECT_NEAR(dsp.MidiNoteToPitch(69), 440.0f, 1e-3f);
    EXPECT_EQ(dsp.MidiNoteToPitch(32.9f), 0.0f);
    EXPECT_EQ(dsp.MidiNoteToPitch(100), 0.0f);  // above the detector's range
}

TEST(PitchDsp, NoteNames) {
    // The octave is note / 12 - 1, so 60 gives 4 and 21 gives 0. The first flag picks sharps over
    // flats, the second appends the octave. Names exist for notes 21 to 108.
    EXPECT_EQ(PitchDsp::GetNoteName(60, true, true), "C 4");
    EXPECT_EQ(PitchDsp::GetNoteName(61, true, false), "C#");
    EXPECT_EQ(PitchDsp::GetNoteName(61, false, false), "Db");
    EXPECT_EQ(PitchDsp::GetNoteName(21, false, true), "A 0");
    EXPECT_EQ(PitchDsp::GetNoteName(108, true, true), "C 8");
    EXPECT_EQ(PitchDsp::GetNoteName(20, true, true), std::nullopt);
    EXPECT_EQ(PitchDsp::GetNoteName(109, true, true), std::nullopt);
}

TEST(PitchDsp, SineWaveContinuesAcrossCalls) {
    std::vector<float> a(300), b(300);
    double angle = PitchDsp::CreateSineWave(a, 150, 44100, 1000, 0.5f, 0.0);
    // The returned angle is the phase for sample 150; starting again from 0 would leave a jump in
    // the middle of the tone.
    angle = PitchDsp::CreateSineWave(std::span<float>(a).subspan(150), 150, 44100, 1000, 0.5f, angle);
    // The phase comes back wrapped. Unwrapped, 300 samples at 1000 Hz would have run through 6.8
    // turns, about 43 radians.
    EXPECT_LE(angle, std::numbers::pi);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1000 * i / 44100));
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-5f) << i;
}

TEST(PitchDsp, LevelAndInterpolation) {
    const std::vector<float> buf = {0.0f, -0.02f, 0.5f};
    // Compares magnitudes and includes the threshold itself: -0.02 reaches 0.02. The length of 2
    // keeps the 0.5 out.
    EXPECT_TRUE(PitchDsp::LevelIsAbove(buf, 2, 0.02f));
    EXPECT_FALSE(PitchDsp::LevelIsAbove(buf, 2, 0.03f));
    // A length of 99 is clipped to the three samples, which brings the 0.5 into view.
    EXPECT_TRUE(PitchDsp::LevelIsAbove(buf, 99, 0.3f));
    EXPECT_FALSE(PitchDsp::LevelIsAbove({}, 3, 0.0f));
    EXPECT_FLOAT_EQ(PitchDsp::InterpolateLinear(1, 3, 0.25f), 1.5f);
    // Hermite reproduces a line and passes through its two middle points.
    EXPECT_FLOAT_EQ(PitchDsp::InterpolateHermite(0, 1, 2, 3, 0.5f), 1.5f);
    EXPECT_FLOAT_EQ(PitchDsp::InterpolateHermite(5, 1, 7, 2, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(PitchDsp::InterpolateHermite(5, 1, 7, 2, 1.0f), 7.0f);
}

TEST(PitchDsp, CopyBufferChecksItsRanges) {
    std::vector<int> src = {1, 2, 3, 4}, dst(3, 0);
    PitchDsp::CopyBuffer<int>(src, 1, dst, 0, 3);
    EXPECT_EQ(dst, (std::vector<int>{2, 3, 4}));
    // A negative length has its own exception type, apart from the one for buffers that are too
    // short.
    EXPECT_THROW(PitchDsp::CopyBuffer<int>(src, 0, dst, 0, -1), std::out_of_range);
    try {
        // Positions 2 to 4 are asked of a source that ends at 3.
        PitchDsp::CopyBuffer<int>(src, 2, dst, 0, 3);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Source buffer is null or not large enough");
    }
    try {
        // The source range fits this time, so the message must blame the destination, where 1 + 3
        // passes its size of 3.
        PitchDsp::CopyBuffer<int>(src, 0, dst, 1, 3);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Destination buffer is null or not large enough");
    }
}

// Windows that break the scores (not finite, flat, too short) end the search with no pitch.
TEST(PitchDsp, BrokenWindowsGiveNoPitch) {
    PitchDsp dsp(44100, 490, 2450, 0.005f);
    // The 195-sample window plus the 220-sample overlap that the tracker tests expect at 44100 Hz.
    const size_t len = 415;
    std::vector<std::vector<float>> windows = {
        std::vector<float>(len, std::numeric_limits<float>::quiet_NaN()),
        std::vector<float>(len, std::numeric_limits<float>::infinity()),
        std::vector<float>(len, 0.25f),  // flat: every period matches equally
        std::vector<float>(len, 0.0f),
        std::vector<float>(50, 0.3f),  // shorter than the search reaches
    };
    std::vector<float> alternating(len);
    // Every seventh sample is about 0.3 times the largest float: finite itself, but adding four of
    // one sign already overflows.
    for (size_t i = 0; i < len; ++i) alternating[i] = (i % 2 ? 0.3f : -0.3f) * (i % 7 == 0 ? std::numeric_limits<float>::max() : 1.0f);
    windows.push_back(alternating);
    for (const auto& w : windows) {
        const float p = dsp.DetectPitch(w, w, 195);
        EXPECT_TRUE(std::isfinite(p));
        // Exactly 0 is required of the short, silent, NaN and infinite windows. The flat and the
        // huge-valued ones need only give a finite result.
        if (w.size() < len || w[0] == 0.0f || std::isnan(w[0]) || std::isinf(w[0])) {
            EXPECT_EQ(p, 0.0f);
        }
    }
    // Still detects afterwards.
    std::vector<float> tone(len);
    PitchDsp::CreateSineWave(tone, static_cast<int>(len), 44100, 880, 0.3f, 0.0);
    // Uses the same detector object, so nothing the broken windows left behind may spoil a later
    // search.
    EXPECT_NEAR(dsp.DetectPitch(tone, tone, 195), 880.0f, 2.0f);
}

TEST(PitchDsp, UnusableSettingsAreRefused) {
    EXPECT_THROW(PitchDsp(0.0, 490, 2450, 0.01f), std::invalid_argument);
    EXPECT_THROW(PitchDsp(44100, 2450, 490, 0.01f), std::invalid_argument);
    EXPECT_THROW(PitchDsp(std::numeric_limits<double>::quiet_NaN(), 490, 2450, 0.01f), std::invalid_argument);
}

TEST(CircularBuffer, KeepsTheNewestSamplesByPosition) {
    CircularBuffer<float> buf(8);
    std::vector<float> in(20);
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(i);
    std::vector<float> out(8);

    EXPECT_EQ(buf.WriteBuffer(in, 5), 5);  // positions 0..4
    EXPECT_EQ(buf.EndPosition(), 5);
    ASSERT_TRUE(buf.ReadBuffer(out, 1, 4));
    EXPECT_EQ(out[0], 1.0f);
    // Positions 2 to 5 are wanted but 5 is not written yet. A read that is not fully held fails as
    // a whole instead of returning a part.
    EXPECT_FALSE(buf.ReadBuffer(out, 2, 4));  // past the end

    EXPECT_EQ(buf.WriteBuffer(std::span<const float>(in).subspan(5), 6), 6);  // wraps: holds 3..10
    EXPECT_EQ(buf.StartPosition(), 3);
    EXPECT_EQ(buf.Available(), 8);
    ASSERT_TRUE(buf.ReadBuffer(out, 3, 8));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[static_cast<size_t>(i)], static_cast<float>(3 + i));
    EXPECT_FALSE(buf.ReadBuffer(out, 2, 1));  // before the oldest held sample

    EXPECT_EQ(buf.WriteBuffer(std::span<const float>(in).subspan(11), 5), 5);  // full: holds 8..15
    ASSERT_TRUE(buf.ReadBuffer(out, 8, 8));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[static_cast<size_t>(i)], static_cast<float>(8 + i));
    // Needs position 16, one past the newest sample, although seven of the eight are held.
    EXPECT_FALSE(buf.ReadBuffer(out, 9, 8));
    EXPECT_FALSE(buf.ReadBuffer(out, 8, -1));
}

TEST(CircularBuffer, OversizedWriteKeepsOnlyTheFirstCapacitySamples) {
    CircularBuffer<float> buf(4);
    std::vector<float> in = {1, 2, 3, 4, 5, 6};
    // Returns the count taken, so a caller with more samples must offer the rest again; 5 and 6
    // are dropped here. Positions advance only by that count, which is why the read from 0
    // succeeds.
    EXPECT_EQ(buf.WriteBuffer(in, 6), 4);
    std::vector<float> out(4);
    ASSERT_TRUE(buf.ReadBuffer(out, 0, 4));
    EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(buf.WriteBuffer(in, 100), 4);  // clipped to the input as well
    CircularBuffer<float> empty;
    EXPECT_EQ(empty.WriteBuffer(in, 3), 0);
    // A buffer with no capacity refuses even a read of zero samples.
    EXPECT_FALSE(empty.ReadBuffer(out, 0, 0));
}

TEST(CircularBuffer, StartBeforeZeroWithHeldSilence) {
    CircularBuffer<float> buf(16);
    // Marks positions -3 to -1 as already held, so the next write lands at position 0 and a window
    // can reach back before the first real sample.
    buf.SetStartPosition(-3);
    buf.SetAvailable(3);
    std::vector<float> in = {7, 8};
    buf.WriteBuffer(in, 2);
    std::vector<float> out(5);
    ASSERT_TRUE(buf.ReadBuffer(out, -3, 5));
    EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 7, 8}));
    buf.SetAvailable(99);
    EXPECT_EQ(buf.Available(), 16);
}

TEST(Extensions, CopyClipsAndMovesWithinOneArray) {
    std::vector<float> a = {0, 1, 2, 3, 4, 5};
    Extensions::Copy(a, a, 2, 0, 4);  // shift left
    EXPECT_EQ(a, (std::vector<float>{2, 3, 4, 5, 4, 5}));
    a = {0, 1, 2, 3, 4, 5};
    // The ranges overlap, so the copy must not read what it has just written: going forward one by
    // one would give 0, 1, 0, 1, 0, 1.
    Extensions::Copy(a, a, 0, 2, 4);  // shift right
    EXPECT_EQ(a, (std::vector<float>{0, 1, 0, 1, 2, 3}));
    std::vector<float> b(3, 9.0f);
    // One element is skipped on both sides: the start -1 becomes 0, the destination start becomes
    // 1 and the length 2, leaving the 9 in place.
    Extensions::Copy(a, b, -1, 0, 3);  // negative start moves the other start
    EXPECT_EQ(b, (std::vector<float>{9, 0, 1}));
    Extensions::Copy(a, b, 4, 0, 10);  // clipped to the source
    EXPECT_EQ(b, (std::vector<float>{2, 3, 1}));
    // Clipped at the end of the array: only indexes 1 and 2 exist to be cleared.
    Extensions::Clear(b, 1, 10);
    EXPECT_EQ(b, (std::vector<float>{2, 0, 0}));
}

}  // namespace
}  // namespace tovrik::PitchTrackerNamespace
