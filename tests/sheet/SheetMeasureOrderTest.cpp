// The sheet's marker and the playable song walk a score's measures in one order: while a
// note sounds, the marker stands in the measure the note was written in.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/tween/DOTween.h"
#include "framework/events/Events.h"
#include "music/songs/SongReader.h"
#include "tests/sheet/SheetTestSupport.h"
#include "tests/sheet/SheetViewSupport.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using test::Barline;
using test::FirstAttributes;
using test::Metronome;
using test::NoteXml;
using test::RestXml;

// Every measure k of a case sounds its own pitch: the k-th white key from written C4, which
// the song turns into recorder note index (its MIDI number) - 48 - 12 + 12.
const char* const kSteps = "CDEFGAB";
// Semitones above C for the seven white keys, in the order of kSteps; the two tables share the
// index k % 7.
constexpr int kSemitones[] = {0, 2, 4, 5, 7, 9, 11};
// The index rises strictly with k, so no two measures of a case share one, and Check can turn a
// note's index back into its measure. For k = 8 it is 12 * 1 + 2 = 14, the D an octave above
// measure 1's.
int FluteIndexOf(int k) { return 12 * (k / 7) + kSemitones[k % 7]; }
// The octave steps up every seven measures, so k = 7 gives C5. The duration counts divisions and
// has to agree with the type by hand: 1 is a quarter only while divisions is 1.
std::string Notes(int k, int count, int duration = 1, const std::string& type = "quarter") {
    std::string s;
    for (int n = 0; n < count; ++n) s += NoteXml(std::string(1, kSteps[k % 7]), 4 + k / 7, duration, type);
    return s;
}
std::string Q(int k) { return Notes(k, 4); }  // a 4/4 measure of quarters
// A grace eighth of measure k's pitch: no duration, and the song counts it as an eighth.
std::string Grace(int k) {
    return "<note><grace/><pitch><step>" + std::string(1, kSteps[k % 7]) + "</step><octave>" + std::to_string(4 + k / 7) +
           "</octave></pitch><voice>1</voice><type>eighth</type></note>";
}

const std::string kForward = Barline("left", "<repeat direction=\"forward\"/>");
const std::string kBackward = Barline("right", "<repeat direction=\"backward\"/>");
std::string EndingStart(int n) { return Barline("left", "<ending number=\"" + std::to_string(n) + "\" type=\"start\"/>"); }
// The backward repeat shares the barline with the end of the ending, so an ending that loops is
// closed and repeated at one place.
std::string EndingStop(int n, bool back) {
    return Barline("right", "<ending number=\"" + std::to_string(n) + "\" type=\"stop\"/>" +
                                (back ? "<repeat direction=\"backward\"/>" : ""));
}
const std::string kWholeRest = RestXml(4, "whole");
// Written out by hand because RestXml has no way to add the dot; it fills a 3/4 measure at one
// division per quarter.
const std::string kDottedHalfRest = "<note><rest/><duration>3</duration><voice>1</voice><type>half</type><dot/></note>";
// Goes only in front of the first rest of the run; the other measures still follow as rests of
// their own, so n has to match how many there are.
std::string MultipleRest(int n) {
    return "<attributes><measure-style><multiple-rest>" + std::to_string(n) + "</multiple-rest></measure-style></attributes>";
}

// The place of a measure in the list is also its pitch number: the notes of measures[k] have to be
// built with k, or Check maps them to the wrong measure.
struct OrderCase {
    const char* name;
    std::vector<std::string> measures;
    std::vector<int> order;  // measure indices as played
};

// A quarter lasts one second here. This string and the barline strings above are copied while
// kCases is being built, so they have to stay defined before it.
const std::string kStart = FirstAttributes() + Metronome("quarter", 60);

// No note may sound for less than 0.5 s, because Check looks 0.3 s into each one; a quarter at 120
// is exactly at that limit. A new case with faster notes would need a smaller offset there.
const std::vector<OrderCase> kCases = {
    {"plain", {kStart + Q(0), Q(1), Q(2)}, {0, 1, 2}},
    {"repeat in the middle", {kStart + Q(0), kForward + Q(1), Q(2) + kBackward, Q(3)}, {0, 1, 2, 1, 2, 3}},
    {"repeat back to the start", {kStart + Q(0), Q(1) + kBackward, Q(2)}, {0, 1, 0, 1, 2}},
    {"a second repeat without a forward sign goes back to the start",
     {kStart + kForward + Q(0) + kBackward, Q(1), Q(2) + kBackward, Q(3)},
     {0, 0, 1, 2, 0, 1, 2, 3}},
    {"first and second endings",
     {kStart + kForward + Q(0), Q(1), EndingStart(1) + Q(2) + EndingStop(1, true), EndingStart(2) + Q(3) + EndingStop(2, false),
      Q(4)},
     {0, 1, 2, 0, 1, 3, 4}},
    {"a first ending of two measures",
     {kStart + Q(0), kForward + Q(1), EndingStart(1) + Q(2), Q(3) + EndingStop(1, true),
      EndingStart(2) + Q(4) + Barline("right", "<ending number=\"2\" type=\"discontinue\"/>"), Q(5)},
     {0, 1, 2, 3, 1, 4, 5}},
    {"a multi-measure rest of the score", {kStart + Q(0), MultipleRest(3) + kWholeRest, kWholeRest, kWholeRest, Q(4)},
     {0, 1, 2, 3, 4}},
    {"rests the sheet collapses", {kStart + Q(0), kWholeRest, kWholeRest, kWholeRest, kWholeRest, Q(5)}, {0, 1, 2, 3, 4, 5}},
    {"a tempo change inside a repeat: the second pass starts at the tempo of its score position",
     {kStart + Q(0), kForward + Q(1), Metronome("quarter", 120) + Q(2) + kBackward, Q(3)},
     {0, 1, 2, 1, 2, 3}},
    {"a time signature change after collapsed rests",
     {FirstAttributes(1, 3, 4) + Metronome("quarter", 90) + Notes(0, 3), kDottedHalfRest, kDottedHalfRest, kDottedHalfRest,
      "<attributes><time><beats>2</beats><beat-type>4</beat-type></time></attributes>" + Notes(4, 2)},
     {0, 1, 2, 3, 4}},
    {"no tempo mark: the default tempo", {FirstAttributes() + Q(0), Q(1) + kBackward, Q(2)}, {0, 1, 0, 1, 2}},
    {"sound tempo marks only",
     {FirstAttributes() + "<sound tempo=\"90\"/>" + Q(0), kForward + Q(1), "<sound tempo=\"120\"/>" + Q(2) + kBackward, Q(3)},
     {0, 1, 2, 1, 2, 3}},
    {"grace notes inside a repeat", {kStart + Q(0), kForward + Grace(1) + Q(1), Q(2) + Grace(2) + kBackward, Q(3)},
     {0, 1, 2, 1, 2, 3}},
    {"repeat, collapsed rests and endings together",
     {kStart + kForward + Q(0), kWholeRest, kWholeRest, kWholeRest, EndingStart(1) + Q(4) + EndingStop(1, true),
      EndingStart(2) + Q(5) + EndingStop(2, false)},
     {0, 1, 2, 3, 4, 0, 1, 2, 3, 5}},
};

class SheetMeasureOrderTest : public ::testing::Test {
protected:
    void SetUp() override { Events::AddListener<OnSheetPlayingPositionChangedEvent>(this, &SheetMeasureOrderTest::OnMove); }
    void TearDown() override {
        Events::RemoveListener<OnSheetPlayingPositionChangedEvent>(this, &SheetMeasureOrderTest::OnMove);
        engine::Tweens::Reset();
    }
    // The last walked measure is taken as the one the marker has just entered or moved within.
    // Moves that arrive before a player is set or a walk has begun have no measure and are
    // dropped.
    void OnMove(const OnSheetPlayingPositionChangedEvent&) {
        if (player && !player->walkedMeasures().empty())
            moves.push_back({engine::Time::time(), player->walkedMeasures().back()});
    }

    void Check(const OrderCase& c);

    // Entries are appended as the clock runs, so they are sorted by time, which the binary search
    // in Check relies on.
    struct Move {
        float time;
        int measure;
    };
    test::TestHost host;
    SheetPlayer* player = nullptr;
    std::vector<Move> moves;
};

void SheetMeasureOrderTest::Check(const OrderCase& c) {
    // The marker runs four times faster; song times are scaled to match. It moves on the frame
    // after its beat comes, so each note is looked at 0.3 s in (every note lasts 0.5 s or more).
    constexpr float kSpeed = 4;
    // One fixture serves all the cases, so the moves of the case before have to go first.
    moves.clear();
    auto score = test::MakeScore(c.measures);
    // Read before the view gets the score, as the reference for the same song read again after
    // loading.
    const Song before = SongReader::LoadSong(*score);
    test::SheetView v(900);
    player = v.player;
    v.view->LoadScore(score);
    // The sheet edits the shared score in place (collapsed rests); the song stays the same.
    const Song song = SongReader::LoadSong(*score);
    // Stops the case on a different note count, since the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(song.notes.size(), before.notes.size());
    for (size_t n = 0; n < song.notes.size(); ++n) EXPECT_FLOAT_EQ(song.notes[n].time, before.notes[n].time) << n;

    v.player->PlayingSpeed = kSpeed;
    v.view->PlayScore();
    ASSERT_TRUE(host.StepUntil([&] { return v.player->IsStopped(); }, 20000));
    EXPECT_EQ(v.player->walkedMeasures(), c.order);
    ASSERT_FALSE(moves.empty());

    std::map<int, int> measureOfPitch;
    for (int k = 0; k < static_cast<int>(c.measures.size()); ++k) measureOfPitch[FluteIndexOf(k)] = k;
    std::vector<int> songOrder;  // the measures of the song's notes, each run once
    const float start = moves.front().time;
    for (const SongNote& note : song.notes) {
        const int written = measureOfPitch.at(note.fluteIndex);
        if (songOrder.empty() || songOrder.back() != written) songOrder.push_back(written);
        // The first marker move stands for song time 0. A note at 8 s is looked up (8 + 0.3) / 4 =
        // 2.075 s after it. The search finds the first move later than that moment, so the entry
        // before it is where the marker stands.
        const float at = start + (note.time + 0.3f) / kSpeed;
        auto shown = std::upper_bound(moves.begin(), moves.end(), at,
                                      [](float t, const Move& m) { return t < m.time; });
        // If the first move were already later, there would be no entry before it to read.
        ASSERT_NE(shown, moves.begin());
        EXPECT_EQ(std::prev(shown)->measure, written) << "note " << note.indexInSong << " at " << note.time << " s";
    }
    // The expected order is reduced to what the song can show. Rest measures have no notes and
    // drop out, and a measure played twice in a row looks like one run: 0, 0, 1, 2, 0, 1, 2, 3
    // becomes 0, 1, 2, 0, 1, 2, 3.
    std::vector<int> played;
    for (int m : c.order)
        if (c.measures[static_cast<size_t>(m)].find("<pitch>") != std::string::npos) played.push_back(m);
    played.erase(std::unique(played.begin(), played.end()), played.end());
    EXPECT_EQ(songOrder, played);
}

TEST_F(SheetMeasureOrderTest, TheMarkerStandsInTheMeasureOfTheSoundingNote) {
    // A failed ASSERT leaves only Check, so the remaining cases still run; the trace puts the
    // case's name on each failure.
    for (const OrderCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Check(c);
    }
}

}  // namespace
}  // namespace tovrik
