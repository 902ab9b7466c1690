/*
 * Checks RecorderSoundsPlayer by comparing the recorded output sample by sample. A note consists
 * of a start part followed by a looped part, each on its own AudioSource from a pool, and it
 * sounds until it is finished, restarted or silenced. The fixture writes constant-level clips for
 * note 0, so the level of a recorded sample tells which part is playing and how far a fade has
 * come. Tests note the recorded length before an action and measure from there.
 */
#include "music/songaudio/RecorderSoundsPlayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "tests/music/songaudio/SongAudioTestSupport.h"

namespace tovrik::test {
namespace {

using Part = RecorderSoundsPlayer::AudioPartType;

constexpr int kNote = 0;  // C5: "C Start", "C Loop"
// The two levels differ so that the switch between the parts shows in the output; a gap would read
// as 0 and an overlap as 0.75.
constexpr float kStartLevel = 0.25f;
constexpr float kLoopLevel = 0.5f;
// 1000 is 800 + 200, so the loop part has to begin 200 samples into the second frame, and starting
// it on a frame boundary would fail the test.
constexpr int kStartFrames = 1000;  // not a multiple of the 800-sample frame
// Shorter than one 800-sample frame, so the loop has to wrap more than once within a single frame.
constexpr int kLoopFrames = 300;

class RecorderSoundsPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteNote(kNote);
        player = engine::GameObject::Create("Recorder")->AddComponent<RecorderSoundsPlayer>();
    }

    void WriteNote(int index) {
        env.WriteResource(RecorderSoundsPlayer::NoteResourcePath(index, Part::Start),
                          std::vector<float>(kStartFrames, kStartLevel));
        env.WriteResource(RecorderSoundsPlayer::NoteResourcePath(index, Part::Loop),
                          std::vector<float>(kLoopFrames, kLoopLevel));
    }

    SongAudioHost env;
    RecorderSoundsPlayer* player = nullptr;
};

TEST_F(RecorderSoundsPlayerTest, NoteResourceNamesFollowTheNoteNames) {
    // Index 0 is C5 and 15 is 12 + 3, the D# one octave higher. The lowest octave carries no
    // number in its name, while the next one carries a 6.
    EXPECT_EQ(RecorderSoundsPlayer::NoteResourcePath(15, Part::Start), "Sounds/Flute Notes/Loopable/D#6 Start");
    EXPECT_EQ(RecorderSoundsPlayer::NoteResourcePath(0, Part::Loop), "Sounds/Flute Notes/Loopable/C Loop");
}

TEST_F(RecorderSoundsPlayerTest, LoopPartFollowsTheStartPartToTheSample) {
    env.host.Step(3);
    // The press comes after some frames of silence, so all positions below are counted from this
    // offset and not from the beginning of the recording.
    const size_t begin = env.RecordedFrames();
    player->Play(kNote, RecorderSoundsPlayer::HoldUntilFinished, 1.0f);
    env.host.Step(5);  // 4000 samples: the start part and several rounds of the loop
    const auto out = env.Left();
    ASSERT_GE(out.size(), begin + 4000);
    for (size_t i = begin; i < begin + 4000; ++i) {
        const float expected = i < begin + kStartFrames ? kStartLevel : kLoopLevel;
        ASSERT_NEAR(out[i], expected, 1e-4) << "sample " << (i - begin) << " after the press";
    }
    EXPECT_TRUE(player->IsNoteSounding(kNote));
}

TEST_F(RecorderSoundsPlayerTest, FinishedNoteHoldsThenFadesLinearlyAndEndsSilentAfterItsDuration) {
    player->Play(kNote, RecorderSoundsPlayer::HoldUntilFinished, 1.0f);
    env.host.Step(4);  // well into the loop part
    const size_t release = env.RecordedFrames();
    // The fade begins at duration minus offset, 0.15 - 0.1 = 0.05 s after the release, and takes
    // 0.1 s. That is 2400 samples at full level, then 4800 falling ones, so the note ends 7200
    // samples after the release, within the 9600 stepped below.
    player->FinishNote(kNote, 0.15f, 0.1f, 0.1f);
    env.host.Step(12);
    const auto out = env.Left();

    const size_t hold = static_cast<size_t>(0.05 * kRate);   // full volume
    const size_t fade = static_cast<size_t>(0.10 * kRate);   // down to nothing
    ASSERT_GE(out.size(), release + hold + fade + 1600);
    for (size_t j = 0; j < hold; ++j) ASSERT_NEAR(out[release + j], kLoopLevel, 1e-4) << "hold sample " << j;
    // Counting from 1 puts the first fade sample one step below full level and makes the last one,
    // j == fade, exactly zero.
    for (size_t j = 1; j <= fade; ++j) {
        const double expected = kLoopLevel * (1.0 - static_cast<double>(j) / fade);
        ASSERT_NEAR(out[release + hold + j - 1], expected, 1e-4) << "fade sample " << j;
    }
    // Compared exactly and not within a tolerance: once the note has ended nothing may be left in
    // the output.
    for (size_t i = release + hold + fade; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << "after the fade";
    EXPECT_FALSE(player->IsNoteSounding(kNote));
}

TEST_F(RecorderSoundsPlayerTest, FadeLongerThanItsOffsetStartsThatLongBeforeTheEnd) {
    player->Play(kNote, RecorderSoundsPlayer::HoldUntilFinished, 1.0f);
    env.host.Step(4);
    const size_t release = env.RecordedFrames();
    // Duration 0.1 with a 0.2 s fade and a 0.1 s offset: the note lasts 0.2 s, all of it fading.
    player->FinishNote(kNote, 0.1f, 0.2f, 0.1f);
    // 16 frames are 12800 samples; the fade takes 9600 of them, which leaves 3200 in which silence
    // is checked.
    env.host.Step(16);
    const auto out = env.Left();
    const size_t fade = static_cast<size_t>(0.2 * kRate);
    // The whole 0.2 s is the ramp, from the release on.
    for (size_t j = 1; j <= fade; ++j)
        ASSERT_NEAR(out[release + j - 1], kLoopLevel * (1.0 - static_cast<double>(j) / fade), 1e-4) << j;
    for (size_t i = release + fade; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f);
    EXPECT_FALSE(player->IsNoteSounding(kNote));
}

TEST_F(RecorderSoundsPlayerTest, PlayingASoundingNoteRestartsItFromItsStartPart) {
    player->Play(kNote, RecorderSoundsPlayer::HoldUntilFinished, 1.0f);
    // 2400 samples are past the 1000 of the start part, so the note is in its loop and a restart
    // shows as a drop from 0.5 back to 0.25.
    env.host.Step(3);
    const size_t again = env.RecordedFrames();
    player->Play(kNote, RecorderSoundsPlayer::HoldUntilFinished, 1.0f);
    env.host.Step(3);
    const auto out = env.Left();
    for (size_t i = again; i < again + 2400; ++i)
        ASSERT_NEAR(out[i], i < again + kStartFrames ? kStartLevel : kLoopLevel, 1e-4) << (i - again);
    // The old note's two sources were freed: only the new note holds any.
    int playing = 0;
    // After 2400 samples the new note's start part is over, so just its loop source is still
    // playing. A pool entry may be null and is skipped.
    for (auto& s : player->AudioSources()) playing += s && s->isPlaying();
    EXPECT_EQ(playing, 1);
}

TEST_F(RecorderSoundsPlayerTest, PoolStartsWithFourAndGrowsOnlyWhenAllAreTaken) {
    for (int n = 1; n <= 2; ++n) WriteNote(n);
    EXPECT_EQ(player->AudioSources().size(), 4u);
    // A note takes two sources, one for each part. Two notes use up the initial four, and the
    // third makes the pool grow by two to six.
    player->Play(0, RecorderSoundsPlayer::HoldUntilFinished, 1.0f);
    player->Play(1, RecorderSoundsPlayer::HoldUntilFinished, 1.0f);
    EXPECT_EQ(player->AudioSources().size(), 4u);
    player->Play(2, RecorderSoundsPlayer::HoldUntilFinished, 1.0f);
    EXPECT_EQ(player->AudioSources().size(), 6u);
    // Silencing gives all sources back, so the next note fits into the existing six.
    player->SetSilence();
    EXPECT_FALSE(player->IsNoteSounding(0));
    player->Play(2, RecorderSoundsPlayer::HoldUntilFinished, 1.0f);
    EXPECT_EQ(player->AudioSources().size(), 6u);
    env.host.Step(1);
    EXPECT_GT(env.Left().back(), 0.0f);
}

TEST_F(RecorderSoundsPlayerTest, MissingClipLogsOnEveryAttemptAndPlaysNothing) {
    player->Play(5, RecorderSoundsPlayer::HoldUntilFinished, 1.0f);
    // The second attempt has to log again, so a failed lookup must not be remembered in a way that
    // hides the error.
    player->Play(5, RecorderSoundsPlayer::HoldUntilFinished, 1.0f);
    int lines = 0;
    for (auto& l : env.host.logs())
        lines += l.level == engine::LogLevel::Error &&
                 l.text == "Couldn't find audio clip for recorderIndex: 5, noteName: F Start";
    EXPECT_EQ(lines, 2);
    EXPECT_FALSE(player->IsNoteSounding(5));
    env.host.Step(2);
    for (float v : env.Left()) ASSERT_EQ(v, 0.0f);
}

TEST_F(RecorderSoundsPlayerTest, FinishAllNotesFadesOnlyHeldNotesAndSilenceStopsAtOnce) {
    WriteNote(1);
    player->Play(0, RecorderSoundsPlayer::HoldUntilFinished, 1.0f);
    // The second argument gives this note its own end in place of HoldUntilFinished, which is why
    // FinishAllNotes has to pass it over.
    player->Play(1, 1.0f, 1.0f, 0.1f, 0.1f);  // already fading, over a whole second
    player->FinishAllNotes(0.15f, 0.1f, 0.1f);
    // 12 frames are 0.2 s: longer than the 0.15 s given to note 0, but well short of the 1 s of
    // note 1.
    env.host.Step(12);
    EXPECT_FALSE(player->IsNoteSounding(0));
    EXPECT_TRUE(player->IsNoteSounding(1));  // its own, longer fade was kept
    player->SetSilence();
    EXPECT_FALSE(player->IsNoteSounding(1));
    env.host.Step(1);
    const auto out = env.Left();
    // Looks at the last frame alone, since the recording before it still contains the notes.
    for (size_t i = out.size() - kFrameSamples; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f);
}

}  // namespace
}  // namespace tovrik::test
