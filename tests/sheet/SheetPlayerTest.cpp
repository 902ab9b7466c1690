/*
 * Plays small scores through a sheet view on a stepped clock and checks when and where the marker
 * moves. The fixture listens to the player's move and end events and stores their times and
 * positions, and the tests compare those with times worked out from the tempo. They cover playing
 * speed, repeats and endings, collapsed rests, ties, pausing and restarting, and an unknown beat
 * unit. A score has to be loaded into the view before PlayScore starts the walk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/Time.h"
#include "engine/tween/DOTween.h"
#include "framework/events/Events.h"
#include "music/songs/SongFilesReader.h"
#include "tests/sheet/SheetTestSupport.h"
#include "tests/sheet/SheetViewSupport.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using test::FirstAttributes;
using test::NoteXml;
using test::RestXml;

// Records every marker move with the time it happened.
class SheetPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Events::AddListener<OnSheetPlayingPositionChangedEvent>(this, &SheetPlayerTest::OnMove);
        Events::AddListener<OnSheetEndPlayingEvent>(this, &SheetPlayerTest::OnEnd);
    }
    // The listeners are removed while the fixture still exists, and the tweens are reset so that
    // no pulse runs on into the next test.
    void TearDown() override {
        Events::RemoveListener<OnSheetPlayingPositionChangedEvent>(this, &SheetPlayerTest::OnMove);
        Events::RemoveListener<OnSheetEndPlayingEvent>(this, &SheetPlayerTest::OnEnd);
        engine::Tweens::Reset();
    }
    // Both lists grow together, so moves[k] and positions[k] describe the same move.
    void OnMove(const OnSheetPlayingPositionChangedEvent& e) {
        moves.push_back(engine::Time::time());
        positions.push_back(e.Position);
    }
    void OnEnd(const OnSheetEndPlayingEvent&) { endTimes.push_back(engine::Time::time()); }

    // A duration of 1 is a quarter only with the default single division of FirstAttributes.
    static std::string Quarters(int n, const std::string& step = "C") {
        std::string s;
        for (int k = 0; k < n; ++k) s += NoteXml(step, 5, 1, "quarter");
        return s;
    }

    test::TestHost host;
    std::vector<float> moves;
    std::vector<engine::Vector3> positions;
    std::vector<float> endTimes;
};

// At 120 a quarter lasts 0.5 s, so speed 1 gives a move every 0.5 s and an end after 2 s; speed
// 0.5 doubles both to 1 s and 4 s.
TEST_F(SheetPlayerTest, MarkerFollowsTheTempo) {
    for (float speed : {1.0f, 0.5f}) {
        moves.clear();
        endTimes.clear();
        auto score = test::MakeScore({FirstAttributes() + test::Metronome("quarter", 120) + Quarters(4)});
        test::SheetView v(900);
        v.view->LoadScore(score);
        v.player->PlayingSpeed = speed;
        v.view->PlayScore();
        ASSERT_TRUE(host.StepUntil([&] { return !endTimes.empty(); }, 1000));
        ASSERT_EQ(moves.size(), 4u);
        const float beat = 0.5f / speed;
        // The clock advances in frames, so a move can land late; the tolerance is one and a half
        // steps of 1/60 s.
        for (size_t k = 1; k < moves.size(); ++k) EXPECT_NEAR(moves[k] - moves[k - 1], beat, 1.5f / 60) << speed;
        EXPECT_NEAR(endTimes[0] - moves[0], 4 * beat, 2.5f / 60) << speed;  // a frame-stepped clock
        EXPECT_TRUE(v.player->IsStopped());
        // The marker stands on each figure, on the first line's middle.
        for (size_t k = 0; k < positions.size(); ++k) {
            EXPECT_FLOAT_EQ(positions[k].x, v.view->Figures()[0][k]->transform()->localPosition().x);
            EXPECT_FLOAT_EQ(positions[k].y, -90);
        }
        // The fixture is shared by both speeds, and the index k has to start again at the first
        // figure.
        positions.clear();
    }
}

// The walk covers six measures of four quarters, 24 moves from 16 written notes. Moves 0 to 11 are
// the first pass, 12 to 19 the first two measures again, and 20 to 23 the second ending, which
// replaces the first.
TEST_F(SheetPlayerTest, RepeatsAndFirstEndings) {
    auto score = test::MakeScore(
        {FirstAttributes() + test::Metronome("quarter", 240) +
             test::Barline("left", "<repeat direction=\"forward\"/>") + Quarters(4),
         Quarters(4),
         test::Barline("left", "<ending number=\"1\" type=\"start\"/>") + Quarters(4) +
             test::Barline("right", "<ending number=\"1\" type=\"stop\"/><repeat direction=\"backward\"/>"),
         test::Barline("left", "<ending number=\"2\" type=\"start\"/>") + Quarters(4) +
             test::Barline("right", "<ending number=\"2\" type=\"discontinue\"/>")});
    test::SheetView v(900);
    v.view->LoadScore(score);
    v.view->PlayScore();
    ASSERT_TRUE(host.StepUntil([&] { return !endTimes.empty(); }, 2000));
    EXPECT_EQ(v.player->walkedMeasures(), (std::vector<int>{0, 1, 2, 0, 1, 3}));
    ASSERT_EQ(moves.size(), 24u);
    // Measures 1 and 2 on the second pass stay on the first line; measure 4 is on the second.
    EXPECT_FLOAT_EQ(positions[12].y, -90);
    EXPECT_FLOAT_EQ(positions[16].y, -90);
    EXPECT_FLOAT_EQ(positions[20].y, -90 - 260);
    EXPECT_FLOAT_EQ(positions[20].x, v.view->Figures()[3][0]->transform()->localPosition().x);
    // 24 quarters at 240 per minute.
    EXPECT_NEAR(endTimes[0] - moves[0], 6.0f, 2.0f / 60);
}

// The score is read from the resources directory at run time, so changing that song's repeats
// changes the expected list. Measures 1 to 4 come twice, which makes 17 entries from 13 measures;
// the speed of 8 only shortens the run.
TEST_F(SheetPlayerTest, BuiltInSongRepeatIsWalkedTwice) {
    std::ifstream in(std::string(TOVRIK_RESOURCES_DIR) + "/Songs/Main/au-clair-de-la-lune/score.xml");
    std::stringstream s;
    s << in.rdbuf();
    test::SheetView v(900);
    v.view->LoadScore(SongFilesReader::ParseScoreXML(s.str()));
    v.player->PlayingSpeed = 8;
    v.view->PlayScore();
    ASSERT_TRUE(host.StepUntil([&] { return !endTimes.empty(); }, 5000));
    EXPECT_EQ(v.player->walkedMeasures(), (std::vector<int>{0, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

// Four 3/4 measures are 12 quarters of 0.5 s, so the wait is 6 s. Counting the rests by their
// written type, a half, would give 4 s, and measuring them by the later 3/8 signature would give 3
// s.
TEST_F(SheetPlayerTest, CollapsedRestsWaitTheirMeasures) {
    const std::string rest = RestXml(3, "half");
    auto score = test::MakeScore({FirstAttributes(1, 3, 4) + test::Metronome("quarter", 120) + rest, rest, rest, rest,
                                  "<attributes><time><beats>3</beats><beat-type>8</beat-type></time></attributes>" +
                                      NoteXml("C", 5, 1, "quarter")});
    test::SheetView v(900);
    v.view->LoadScore(score);
    v.view->PlayScore();
    ASSERT_TRUE(host.StepUntil([&] { return !endTimes.empty(); }, 2000));
    // The run's hidden rest, then the note after 4 measures of 3 quarters.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_NEAR(moves[1] - moves[0], 6.0f, 1.5f / 60);
    EXPECT_FLOAT_EQ(positions[1].y, -90);  // the run took one slot: the note is in slot 2
    // The run makes a single marker move, yet each measure in it is still listed as walked.
    EXPECT_EQ(v.player->walkedMeasures(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(SheetPlayerTest, TiedContinuationMovesWithoutPulse) {
    auto score = test::MakeScore({FirstAttributes() + test::Metronome("quarter", 60) +
                                  NoteXml("C", 5, 2, "half", "<tie type=\"start\"/>") +
                                  NoteXml("C", 5, 2, "half", "<tie type=\"stop\"/>")});
    test::SheetView v(900);
    v.view->LoadScore(score);
    v.view->PlayScore();
    auto* first = v.view->Figures()[0][0]->GetBody();
    auto* second = v.view->Figures()[0][1]->GetBody();
    EXPECT_TRUE(engine::DOTween::IsTweening(first));
    // Stepping ends as soon as the second move arrives, so a pulse started by that move would
    // still be running when it is checked.
    host.StepUntil([&] { return moves.size() == 2; }, 400);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_FALSE(engine::DOTween::IsTweening(second));
}

TEST_F(SheetPlayerTest, PauseResumeStopAndRestart) {
    auto score = test::MakeScore({FirstAttributes() + test::Metronome("half", 60) + Quarters(4)});
    test::SheetView v(900);
    v.view->LoadScore(score);
    v.view->PlayScore();
    host.Step(10);
    v.view->PauseScore();
    // Taken after the pause, so the 60 steps that follow have to leave it unchanged.
    const float beat = v.player->beatTime();
    host.Step(60);
    EXPECT_FLOAT_EQ(v.player->beatTime(), beat);  // the clock stands
    EXPECT_FALSE(v.player->IsStopped());
    v.view->PlayScore();  // resumes, does not restart
    host.Step(1);
    EXPECT_GT(v.player->beatTime(), beat);
    // Still inside the first half second, so one move is right; a restart would have added
    // another.
    EXPECT_EQ(moves.size(), 1u);
    // "half" at 60 is 120 quarters a minute: the next note half a second after the first.
    host.StepUntil([&] { return moves.size() == 2; }, 200);
    v.view->StopScore();
    EXPECT_TRUE(v.player->IsStopped());
    EXPECT_FALSE(v.player->playingStick()->gameObject()->activeSelf());
    v.view->PlayScore();  // starts again from the first figure
    // No step comes between PlayScore and this check: starting a walk places the marker at once.
    EXPECT_EQ(moves.size(), 3u);
    EXPECT_FLOAT_EQ(positions[2].x, positions[0].x);
    EXPECT_TRUE(v.player->playingStick()->gameObject()->activeSelf());
}

TEST_F(SheetPlayerTest, BeatUnitsAndUnknownUnit) {
    // Lengths are in quarters, so a half is 2 and a "32th" is an eighth of a quarter.
    EXPECT_FLOAT_EQ(SheetPlayer::GetLengthValueFromNoteType("half"), 2);
    EXPECT_FLOAT_EQ(SheetPlayer::GetLengthValueFromNoteType("32th"), 0.125f);
    EXPECT_FLOAT_EQ(SheetPlayer::GetLengthValueFromNoteType("long"), 16);
    try {
        SheetPlayer::GetLengthValueFromNoteType("128th");
        // Reached only if nothing was thrown, so a silent fallback value fails the test as well.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "GetLengthValueFromNoteType called with unknown type \"128th\"");
    }
    // Inside a walk the error stops it where it stands; the player still counts as running.
    auto score = test::MakeScore({FirstAttributes() + test::Metronome("128th", 60) + Quarters(2)});
    test::SheetView v(900);
    v.view->LoadScore(score);
    v.view->PlayScore();
    host.Step(100);
    // The error shows up as a log entry and does not leave PlayScore or Step as an exception. It
    // comes before the first move, and no end event follows.
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "unknown type \"128th\""));
    EXPECT_TRUE(moves.empty());
    EXPECT_TRUE(endTimes.empty());
    EXPECT_FALSE(v.player->IsStopped());
    // Stopping by hand still works after the failed walk and is what ends the running state.
    v.view->StopScore();
    EXPECT_TRUE(v.player->IsStopped());
}

}  // namespace
}  // namespace tovrik
