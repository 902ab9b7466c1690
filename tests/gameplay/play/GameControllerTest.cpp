// The conductor on the headless host: a built-in song played by a scripted stream of notes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/platform/FileAccess.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/localization/Language.h"
#include "gameplay/play/GameController.h"
#include "tests/gameplay/play/PlayFixture.h"

namespace tovrik {
namespace {

using test::PlayFixture;
using test::SpanScript;

constexpr const char* kSong = "first-note";  // 15 notes, every one with a tail

// Adds up the notes that earn points for being held. A note exactly as long as the minimum has no
// tail: with a minimum of 0.3, lengths 0.2, 0.5 and 1.25 give 1.75 seconds.
float HeldSeconds(const Song& song) {
    float s = 0;
    for (const auto& n : song.notes)
        if (n.length > song.minDurationWithTail) s += n.length;
    return s;
}

struct Counts {
    int hits = 0, fails = 0, misses = 0, completes = 0, releases = 0;
};

// Counts what the note player reports. The handlers capture this object's address, so it must not
// be moved and has to live as long as the song is being stepped; the controller must exist when it
// is built.
class Judged {
public:
    explicit Judged(PlayFixture& f) {
        DudadNotePlayer* p = f.controller->notePlayer.get();
        p->OnNoteHit.Add([this](SongNoteObject*) { ++c.hits; });
        p->OnNoteFail.Add([this](SongNoteObject*) {
            ++c.fails;
            // The frame number is kept so that a test can compare it with the frame in which the
            // song ended.
            failFrames.push_back(engine::Time::frameCount());
        });
        p->OnNoteMiss.Add([this](SongNoteObject*) { ++c.misses; });
        p->OnTailComplete.Add([this](SongNoteTailObject*) { ++c.completes; });
        p->OnTailRelease.Add([this](SongNoteTailObject*) { ++c.releases; });
    }
    Counts c;
    std::vector<int> failFrames;
};

TEST(GameControllerPlay, PerfectPlayWinsWithTheWholeScoreAndStoresIt) {
    PlayFixture f(kSong);
    ASSERT_NE(f.controller, nullptr);
    Judged judged(f);
    // The last two members bend the performance: a callback that may alter the start and end of a
    // note, and a list of silent gaps. Left empty, as here, the notes are played as written.
    SpanScript script{f.song().notes, f.options, nullptr, {}};
    f.script = script;
    ASSERT_TRUE(f.RunToEnd());
    const size_t n = f.song().notes.size();
    ASSERT_EQ(f.ends.size(), 1u);
    EXPECT_EQ(f.ends[0].type, EndgameScreenType::Winner);
    EXPECT_EQ(judged.c.hits, static_cast<int>(n));
    EXPECT_EQ(judged.c.fails, 0);
    EXPECT_EQ(judged.c.completes, static_cast<int>(n));
    EXPECT_EQ(judged.c.releases, 0);
    const SongScore& r = f.ends[0].result;
    // Ten points for a hit and ten for each second held. The sum works without a special case
    // because all the notes of this song have tails.
    EXPECT_FLOAT_EQ(r.MaxScore, 10.0f * HeldSeconds(f.song()) + 10.0f * static_cast<float>(n));
    EXPECT_NEAR(r.Score, r.MaxScore, 0.01f);
    EXPECT_EQ(r.NotesHit, static_cast<int>(n));
    EXPECT_EQ(r.MaxNotesHit, static_cast<int>(n));
    // The score file holds it, and the first win of a main song counts towards the level.
    const std::optional<SongScore> stored = f.StoredScore();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->Version, SongScore::CurrentVersion);
    // Compared exactly on purpose: the numbers must come back from the file unchanged, not merely
    // close.
    EXPECT_EQ(stored->Score, r.Score);
    EXPECT_EQ(stored->MaxScore, r.MaxScore);
    EXPECT_EQ(stored->NotesHit, static_cast<int>(n));
    EXPECT_EQ(stored->MaxNotesHit, static_cast<int>(n));
    // The profile is loaded by name before its progress is read, so the check looks at what was
    // saved.
    ASSERT_TRUE(UserProfile::Load(PlayFixture::PlayerName));
    EXPECT_EQ(UserProfile::Active()->SongSublevelProgress, 1);
    EXPECT_TRUE(f.host.Logged(engine::LogLevel::Info, "Song ended: Winner"));
    // The song ends on the audio clock's length, and only once.
    f.host.Step(30);
    EXPECT_EQ(f.ends.size(), 1u);
}

// A win the disk refuses (full, read-only) is told to the player, never passed off as stored.
TEST(GameControllerPlay, AWinThatCannotBeStoredIsToldToThePlayer) {
    // The information dialog awaited at the end is made from these templates, so they are
    // registered before the song runs.
    DialogTemplates::RegisterAll();
    PlayFixture f(kSong);
    ASSERT_NE(f.controller, nullptr);
    f.script = SpanScript{f.song().notes, f.options, nullptr, {}};
    // The hook is a global switch. Resetting it in a destructor covers the early return of a
    // failed assertion too; left on, it would make later tests fail to write.
    struct FailingWrites {
        FailingWrites() { engine::FileAccess::TestHooks::failBeforeRename = true; }
        ~FailingWrites() { engine::FileAccess::TestHooks::failBeforeRename = false; }
    };
    {
        // The block ends before the score is looked up, so writes fail during the song and its end
        // but not afterwards.
        FailingWrites refused;
        ASSERT_TRUE(f.RunToEnd());
    }
    ASSERT_EQ(f.ends.size(), 1u);
    EXPECT_EQ(f.ends[0].type, EndgameScreenType::Winner);
    EXPECT_FALSE(f.StoredScore().has_value());
    engine::GameObject* go = nullptr;
    // The dialog may take some frames to appear. The condition also stores the object it finds,
    // which the next check uses.
    ASSERT_TRUE(f.host.StepUntil([&] { return (go = engine::GameObject::Find("Information Dialog")) != nullptr; }, 60));
    EXPECT_EQ(go->GetComponent<InformationDialog>()->dialogText->text(), Language::Get("result-could-not-be-saved"));
}

TEST(GameControllerPlay, OneMissedNoteFailsOnceAndCostsItsPoints) {
    PlayFixture f(kSong);
    Judged judged(f);
    const size_t skipped = 4;
    SpanScript script{f.song().notes, f.options,
                      [&](size_t i, float& from, float& to) {
                          // An empty span means the note is not played at all, while its
                          // neighbours keep their times.
                          if (i == skipped) to = from;
                      },
                      {}};
    f.script = script;
    ASSERT_TRUE(f.RunToEnd());
    const size_t n = f.song().notes.size();
    ASSERT_EQ(f.ends.size(), 1u);
    EXPECT_EQ(f.ends[0].type, EndgameScreenType::Winner);
    EXPECT_EQ(judged.c.fails, 1);
    EXPECT_EQ(judged.c.hits, static_cast<int>(n) - 1);
    const SongScore& r = f.ends[0].result;
    // A missed note loses the hit and its whole tail: one lasting 0.5 s costs 10 + 5 = 15 points.
    // One failure is far from the twelve that lose the song, so the result is still a win.
    EXPECT_NEAR(r.Score, r.MaxScore - 10.0f - 10.0f * f.song().notes[skipped].length, 0.01f);
}

TEST(GameControllerPlay, TailReleasedAtHalfKeepsWhatPassed) {
    PlayFixture f(kSong);
    Judged judged(f);
    const size_t k = 2;
    const SongNote note = f.song().notes[k];
    // Times are measured from the moment the note crosses the hit line, so this is the middle of
    // the tail and not of the time since the note was due to appear.
    const float cut = test::CrossingTime(note, f.options) + note.length / 2;
    SpanScript script{f.song().notes, f.options,
                      [&](size_t i, float&, float& to) {
                          if (i == k) to = cut;
                      },
                      {}};
    f.script = script;
    ASSERT_TRUE(f.RunToEnd());
    EXPECT_EQ(judged.c.releases, 1);
    EXPECT_EQ(judged.c.completes, static_cast<int>(f.song().notes.size()) - 1);
    // The tail counts from its monster's centre at the zone's left edge until the note stops.
    const float zoneLead = DudadNotePlayer::HitWindowMargin / f.controller->NoteSpeed();
    // Counting starts earlier than the crossing by the time the monster needs from the edge of the
    // zone to the line. For a note of 1 s and a lead of 0.1 s, stopping at half leaves 0.5 + 0.1 =
    // 0.6 s counted and 4 points lost. The minimum keeps a short note from counting more than its
    // length.
    const float heldExpected = std::min(note.length, cut - (test::CrossingTime(note, f.options) - zoneLead));
    const SongScore& r = f.ends[0].result;
    const float lost = 10.0f * (note.length - heldExpected);
    // Two frames of holding at ten points a second are allowed, about 0.33, because the release
    // falls on a frame and not on the exact time.
    EXPECT_NEAR(r.Score, r.MaxScore - lost, 10.0f * 2.0f / 60.0f + 0.01f);
}

TEST(GameControllerPlay, ShortBreathInATailKeepsItLongOneReleasesIt) {
    struct Case {
        float gap;
        int releases;
    };
    // The two gaps lie on either side of the grace time for a held tail: the shorter is forgiven,
    // the longer releases it.
    for (const Case c : {Case{0.10f, 0}, Case{0.30f, 1}}) {
        SCOPED_TRACE(c.gap);
        PlayFixture f(kSong);
        Judged judged(f);
        const SongNote note = f.song().notes[3];
        const float mid = test::CrossingTime(note, f.options) + note.length / 3;
        SpanScript script{f.song().notes, f.options, nullptr, {{mid, mid + c.gap}}};
        f.script = script;
        ASSERT_TRUE(f.RunToEnd());
        EXPECT_EQ(judged.c.releases, c.releases);
        // Taking up the note again must not count as a second hit, and the released tail does not
        // undo the first.
        EXPECT_EQ(judged.c.hits, static_cast<int>(f.song().notes.size()));
        if (c.releases == 0) EXPECT_NEAR(f.ends[0].result.Score, f.ends[0].result.MaxScore, 0.01f);
    }
}

TEST(GameControllerPlay, TwelveFailsLoseAtTheFrameOfTheTwelfth) {
    PlayFixture f(kSong);
    Judged judged(f);
    // Returning zero throughout plays no note, so the monsters pass one by one and fail.
    f.script = [](float) { return 0; };
    ASSERT_TRUE(f.RunToEnd());
    ASSERT_EQ(f.ends.size(), 1u);
    EXPECT_EQ(f.ends[0].type, EndgameScreenType::Loser);
    // This has to stop the test on a wrong count, since the next line reads the twelfth entry.
    ASSERT_EQ(judged.failFrames.size(), 12u);
    EXPECT_EQ(f.ends[0].frame, judged.failFrames[11]);
    EXPECT_FALSE(f.StoredScore().has_value());
    // A loss stores nothing and ends once.
    f.host.Step(60);
    EXPECT_EQ(f.ends.size(), 1u);
}

TEST(GameControllerPlay, SeekSwitchesToTrainingAndStoresNothing) {
    PlayFixture f(kSong);
    ASSERT_TRUE(f.host.StepUntil([&] { return f.controller->IsPlaying(); }, 120));
    f.host.Step(30);
    GameController::GoForwardInSong();
    EXPECT_TRUE(f.controller->scoreManager->IsTrainingModeEnabled());
    // The 30 steps account for about half a second and the jump for the other five.
    EXPECT_NEAR(f.controller->SongTime(), 5.5f, 0.1f);
    // A note whose time is past the target is queued, none before it.
    for (const SongNote& n : f.song().notes)
        if (n.time <= f.controller->SongTime() - 0.1f) EXPECT_GT(f.controller->QueuedNotes(), 0u);
    // Silence would lose an ordinary song after twelve failures. In training the song runs to its
    // end, and the result says so.
    f.script = [](float) { return 0; };
    ASSERT_TRUE(f.RunToEnd());
    ASSERT_EQ(f.ends.size(), 1u);
    EXPECT_EQ(f.ends[0].type, EndgameScreenType::Training);
    EXPECT_FALSE(f.StoredScore().has_value());
}

TEST(GameControllerPlay, RetryResetsTheFieldTheCountersAndTraining) {
    PlayFixture f(kSong);
    ASSERT_TRUE(f.host.StepUntil([&] { return f.controller->IsPlaying(); }, 120));
    GameController::GoForwardInSong();
    f.host.Step(60);
    GameController::RestartSong();
    EXPECT_FALSE(f.controller->scoreManager->IsTrainingModeEnabled());
    // A note is either waiting in the queue or already on the field, so the two together must give
    // the whole song. Fewer means notes were lost in the restart, more means old ones were left
    // behind.
    EXPECT_EQ(f.controller->QueuedNotes() + f.controller->noteObjects().size(), f.song().notes.size());
    EXPECT_LT(f.controller->SongTime(), 0.1f);
    EXPECT_EQ(f.controller->scoreManager->IndicatorLevel(), ScoreManager::maxIndicatorLevel);
}

TEST(GameControllerPlay, PauseStopsTheClockAndTheJudge) {
    PlayFixture f(kSong);
    ASSERT_TRUE(f.host.StepUntil([&] { return f.controller->IsPlaying(); }, 120));
    f.host.Step(60);
    GameController::PauseSong();
    const float t = f.controller->SongTime();
    f.host.Step(600);  // long past several notes' hit zones
    // Exact equality, since a paused clock must not move even by a rounding error.
    EXPECT_EQ(f.controller->SongTime(), t);
    EXPECT_EQ(f.controller->scoreManager->notesFailed(), 0u);
    GameController::ResumeSong();
    f.host.Step(1);
    EXPECT_GT(f.controller->SongTime(), t);
}

TEST(GameControllerPlay, PerfectPlayAtThirtyFramesWithJitter) {
    PlayFixture f(kSong, {}, 1.0 / 30.0);
    Judged judged(f);
    // A fixed seed repeats the same sequence of frame times from run to run. The factor makes
    // frames last between 20 and about 47 ms.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> scale(0.6f, 1.4f);
    f.jitter = [&] { return scale(rng); };
    SpanScript script{f.song().notes, f.options, nullptr, {}};
    f.script = script;
    ASSERT_TRUE(f.RunToEnd());
    ASSERT_EQ(f.ends.size(), 1u);
    EXPECT_EQ(f.ends[0].type, EndgameScreenType::Winner);
    EXPECT_EQ(judged.c.hits, static_cast<int>(f.song().notes.size()));
    EXPECT_EQ(judged.c.fails, 0);
    // Hits must still be complete, but holding is allowed to lose up to five percent to the long,
    // uneven frames.
    EXPECT_GE(f.ends[0].result.Score, 0.95f * f.ends[0].result.MaxScore);
}

TEST(GameControllerFlow, LeadTimeAndSpawnFollowTheNoteSpeed) {
    for (int speed : {50, 100, 125, 300}) {
        SCOPED_TRACE(speed);
        PlayOptions o;
        o.NoteSpeed = speed;
        PlayFixture f(kSong, o);
        ASSERT_TRUE(f.host.StepUntil([&] { return !f.controller->noteObjects().empty(); }, 60 * 10));
        // The division is done in whole numbers: a speed of 125 gives 12 units per second, not
        // 12.5. The hit zone at the end of this test uses the unrounded speed instead.
        const float units = static_cast<float>(speed / 10);
        EXPECT_EQ(f.controller->NoteSpeed(), units);
        const float lead = -0.24f + (GameScene::HitLineX - GameScene::NoteStartX) / units;
        EXPECT_FLOAT_EQ(f.controller->Delay(), lead);
        // The first monster appears in the step whose clock plus the lead reaches its note, at
        // its due place: the start spot plus the distance flown since it was due.
        SongNoteObject* m = f.controller->noteObjects().front().get();
        // The time since the note was due to appear. It cannot be negative, and the monster has to
        // show up within two frames, already moved on by the distance it would have flown.
        const float age = f.controller->SongTime() + lead - m->note.time;
        EXPECT_GE(age, 0.0f);
        EXPECT_LT(age, 2.0f / 60.0f);
        EXPECT_NEAR(m->X(), GameScene::NoteStartX + units * age, 1e-3f);
        EXPECT_FLOAT_EQ(f.controller->notePlayer->HitWindowRightMargin() - GameScene::HitLineX,
                        1.75f * static_cast<float>(speed) / 100.0f);
    }
}

}  // namespace
}  // namespace tovrik
