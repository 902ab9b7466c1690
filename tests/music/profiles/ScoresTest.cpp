/*
 * Follows a finished song from its result to the files: whether the result replaces the stored
 * one, whether the win moves the player's level, and what reaches the profile file and the score
 * file of the song's group. Progress::UpdateWith works on the active profile, so the fixture keeps
 * a pointer to it in player, and a test that unloads and loads has to fetch that pointer again.
 * Most failures are made through the file system or the rename hook, and the tests then check both
 * the tables in memory and the bytes on disk. The last parts cover the notes still to be taught
 * and the list of visited packs, which keeps its own cache.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "music/notes/LearnedNotes.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/Progress.h"
#include "music/profiles/UserProfile.h"
#include "music/songs/Song.h"
#include "tests/music/profiles/ProfileTestSupport.h"

namespace tovrik {
namespace {

using engine::FileAccess;
using engine::LogLevel;
using test::ProfileFixture;

SongInfo MakeSong(const std::string& name, int level, SongGroup group = SongGroup::Main) {
    SongInfo s;
    s.name = name;
    s.level = level;
    s.Group = group;
    return s;
}

// Tests that look just at the score leave the hit counts at 10 of 12, so these are equal on both
// sides of a comparison.
SongScore Result(float score, float max, int hit = 10, int maxHit = 12) {
    SongScore s;
    s.Score = score;
    s.MaxScore = max;
    s.NotesHit = hit;
    s.MaxNotesHit = maxHit;
    return s;
}

struct ScoresFixture : ProfileFixture {
    std::shared_ptr<UserProfile> player;
    // The base class goes first because it unloads the active profile. LoadDefault then makes one
    // in memory without writing a file, which lets the tests take the presence of profile.json as
    // proof of a save. The name picks the folder, here Users/Ann.
    void SetUp() override {
        ProfileFixture::SetUp();
        UserProfile::LoadDefault();
        player = UserProfile::Active();
        player->Name = "Ann";
    }
};

// ---- the replacement rule ----

TEST(ScoreReplacement, BetterRatioOrSameRatioOfAnotherMaximum) {
    const float nan = std::nanf("");
    struct Row {
        float oldScore, oldMax, newScore, newMax;
        bool replaces;
    };
    // The ratio decides, not the points: 400 of 500 equals 800 of 1000, yet it replaces because
    // the maximum differs, while 800 of 1000 over itself does not. 799 of 1000 is a lower ratio
    // and is refused. A maximum of 0 on either side, or a stored score that is not a number, gives
    // no usable ratio, and then the stored result stays, even against 800 of 1000.
    const Row rows[] = {
        {800, 1000, 800, 1000, false}, {800, 1000, 400, 500, true},  {800, 1000, 801, 1000, true},
        {800, 1000, 799, 1000, false}, {800, 1000, 0, 0, false},     {0, 0, 800, 1000, false},
        {nan, 1000, 900, 1000, false}, {0, 1000, 1, 1000, true},     {500, 1000, 100, 200, true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Progress::ShouldSaveScore(Result(r.newScore, r.newMax), Result(r.oldScore, r.oldMax)), r.replaces)
            << r.newScore << "/" << r.newMax << " over " << r.oldScore << "/" << r.oldMax;
}

// ---- the progress rule ----

struct ProgressCase {
    const char* label;
    // Progress before the win. The sublevel counts the wins within the level, and the third one
    // raises the level and sets it back to 0.
    int level, sublevel;
    SongInfo song;
    // When set, a result of the same song is stored beforehand, so the win under test is not a
    // first one.
    bool wonBefore;
    float newScore;  // of 1000; a result stored before is 500 of 1000
    int expectLevel, expectSublevel;
    // When stored is false the earlier 500 must still be there, so it makes sense just together
    // with wonBefore.
    bool newLevelUnlocked, completedGame, stored;
};

// Two bases are needed: the fixture brings the test class of the framework, and WithParamInterface
// adds GetParam without bringing a second one.
class ProgressRule : public ScoresFixture, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressRule, Table) {
    const ProgressCase& c = GetParam();
    player->SongLevelProgress = c.level;
    player->SongSublevelProgress = c.sublevel;
    // Set to true so that the check below can see it being cleared.
    player->DidThisNoteTutorial = true;
    if (c.wonBefore) {
        player->SetScore(c.song, Result(500, 1000));
        // Saving the earlier result puts a score file on disk, which the last check needs when the
        // new result is refused. It writes no profile.json, so the check for that file still
        // speaks of the new win alone.
        ASSERT_TRUE(player->SaveScores());
    }
    Progress::UpdateWith(c.song, Result(c.newScore, 1000));

    EXPECT_EQ(player->SongLevelProgress, c.expectLevel);
    EXPECT_EQ(player->SongSublevelProgress, c.expectSublevel);
    EXPECT_EQ(Overlord::NewLevelUnlocked, c.newLevelUnlocked);
    EXPECT_EQ(Overlord::CompletedGame, c.completedGame);
    // The flag survives a win within a level and is cleared when the level rises: from level 3
    // with two wins, a third win leads to level 4 and the flag must be false.
    EXPECT_EQ(player->DidThisNoteTutorial, c.expectLevel == c.level);
    auto stored = player->GetScore(c.song);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->Score, c.stored ? c.newScore : 500.0f);
    // The profile is saved only when a first win counted.
    bool counted = c.expectLevel != c.level || c.expectSublevel != c.sublevel;
    EXPECT_EQ(Exists("Users/Ann/profile.json"), counted);
    // The stored best is on disk, in the file of the song's group.
    const char* file = c.song.Group == SongGroup::Main    ? "scores_main"
                       : c.song.Group == SongGroup::Extra ? "scores_extra"
                                                          : "scores_custom";
    std::string json = ReadScores(std::string("Users/Ann/Scores/") + file);
    // Scores are whole numbers in the table and a float is written with a decimal part, so 700 is
    // searched for as "700.0".
    EXPECT_NE(json.find(c.stored ? std::to_string(int(c.newScore)) + ".0" : "500.0"), std::string::npos) << json;
}

// A first win counts when the song is in the main group, its level is not below the player's and
// not above 9. With the player at level 3 and sublevel 2, songs of level 3 and 5 both lead to
// level 4, while songs of level 2 and 10 change nothing. Going from 9 to 10 reports the completed
// game and not a new level. Wins that do not count still have their result stored.
const ProgressCase ProgressCases[] = {
    {"FirstWinCounts", 2, 0, MakeSong("a", 2), false, 700, 2, 1, false, false, true},
    {"ThirdFirstWinRaisesTheLevel", 3, 2, MakeSong("a", 3), false, 700, 4, 0, true, false, true},
    {"HigherLevelSongCounts", 3, 2, MakeSong("a", 5), false, 700, 4, 0, true, false, true},
    {"LevelNineCompletesTheGame", 9, 2, MakeSong("a", 9), false, 700, 10, 0, false, true, true},
    {"LowerLevelSongCountsNothing", 3, 1, MakeSong("a", 2), false, 700, 3, 1, false, false, true},
    {"LevelTenSongCountsNothing", 3, 2, MakeSong("a", 10), false, 700, 3, 2, false, false, true},
    {"ExtraSongCountsNothing", 1, 2, MakeSong("a", 1, SongGroup::Extra), false, 700, 1, 2, false, false, true},
    {"CustomSongCountsNothing", 1, 2, MakeSong("a", 1, SongGroup::Custom), false, 700, 1, 2, false, false, true},
    {"SecondWinBetterIsStoredOnly", 3, 2, MakeSong("a", 3), true, 900, 3, 2, false, false, true},
    {"SecondWinWorseChangesNothing", 3, 2, MakeSong("a", 3), true, 400, 3, 2, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Table, ProgressRule, ::testing::ValuesIn(ProgressCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ScoresFixture, ThreeNewSongsPerLevelLeadFromLevelOneToTheEnd) {
    // Runs on over the levels so that each name is new. A repeated name would be a second win of
    // the same entry and would not count.
    int song = 0;
    for (int level = 1; level <= 9; ++level) {
        for (int win = 0; win < 3; ++win) {
            // Cleared before each win, so after the inner loop the flag tells of the third win
            // alone. Otherwise the true left by level 8 would still be there at level 9, where
            // false is expected.
            Overlord::NewLevelUnlocked = false;
            Progress::UpdateWith(MakeSong("song " + std::to_string(song++), level), Result(600, 1000));
        }
        EXPECT_EQ(player->SongLevelProgress, level + 1);
        EXPECT_EQ(Overlord::NewLevelUnlocked, level < 9) << level;
        EXPECT_EQ(Overlord::CompletedGame, level == 9) << level;
    }
    // Level 10 is the end: nothing counts any more.
    Progress::UpdateWith(MakeSong("late", 9), Result(600, 1000));
    Progress::UpdateWith(MakeSong("late 10", 10), Result(600, 1000));
    EXPECT_EQ(player->SongLevelProgress, 10);
    EXPECT_EQ(player->SongSublevelProgress, 0);
    // Nine levels of three songs make 27 entries, and the two late songs are stored too although
    // they no longer count: 29.
    EXPECT_EQ(player->scoresMain.size(), 29u);

    UserProfile::UnLoad();
    ASSERT_TRUE(UserProfile::Load("Ann"));
    EXPECT_EQ(UserProfile::Active()->SongLevelProgress, 10);
    // Loading the profile does not stand in for loading the scores; the tables are read by this
    // separate call.
    ASSERT_TRUE(UserProfile::Active()->LoadScores());
    EXPECT_EQ(UserProfile::Active()->scoresMain.size(), 29u);
}

// Skipping drops the wins already made in the level: level 1 with one win becomes level 2 with
// none. The profile is loaded again to show that the new level was saved.
TEST_F(ScoresFixture, SkipLevelRaisesAndSaves) {
    player->SongLevelProgress = 1;
    player->SongSublevelProgress = 1;
    Progress::SkipLevelAndSave();
    EXPECT_EQ(player->SongLevelProgress, 2);
    EXPECT_EQ(player->SongSublevelProgress, 0);
    EXPECT_TRUE(Overlord::NewLevelUnlocked);
    UserProfile::UnLoad();
    ASSERT_TRUE(UserProfile::Load("Ann"));
    EXPECT_EQ(UserProfile::Active()->SongLevelProgress, 2);
}

TEST_F(ScoresFixture, ProfileSaveFailureStillStoresTheResult) {
    // An empty name is refused as a folder name, so the save fails without the rename hook.
    player->Name = "";  // cannot be saved
    player->SongSublevelProgress = 0;
    Progress::UpdateWith(MakeSong("a", 1), Result(1, 2));
    EXPECT_EQ(player->SongSublevelProgress, 1);
    // Checks the table in memory. A failed profile save must not stop the result from being
    // entered there.
    EXPECT_TRUE(player->GetScore(MakeSong("a", 1)).has_value());
    EXPECT_TRUE(LoggedAtLeast(LogLevel::Warning, "could not be saved"));
}

// ---- a win interrupted between its two files ----

// A counted win writes the profile, then the scores. Killed between them (here: the scores
// folder cannot be made), the next load completes the win: its score is stored and it is not
// counted again. Killed before the profile was written, the next load counts it once.
TEST_F(ScoresFixture, AWinInterruptedBetweenProfileAndScoresIsCompletedOnceAtTheNextLoad) {
    player->SongLevelProgress = 2;
    player->SongSublevelProgress = 2;
    ASSERT_TRUE(UserProfile::Save());
    // These bytes are the profile as it was before the win. They are written back later to play
    // the part of a profile save that did not happen.
    const std::string before = ReadRaw("Users/Ann/profile.json");
    const SongInfo song = MakeSong("third", 2);

    // UpdateWith runs to its end in both rounds and writes the profile; the second round then puts
    // the old bytes back. Level 2 with two wins must end as level 3 with none in either case, so
    // the win is neither lost nor counted twice.
    for (bool profileWritten : {true, false}) {
        SCOPED_TRACE(profileWritten ? "killed after the profile" : "killed before the profile");
        // The first round ends with a real folder holding the song's score. Left in place, it
        // would keep the blocking file from being made and turn the song into one already won.
        std::filesystem::remove_all(Abs("Users/Ann/Scores"));
        WriteRaw("Users/Ann/Scores", "a file where the folder goes");
        UserProfile::UnLoad();
        ASSERT_TRUE(UserProfile::Load("Ann"));
        player = UserProfile::Active();
        EXPECT_FALSE(Progress::UpdateWith(song, Result(700, 1000)));  // reported, not passed off as stored
        EXPECT_EQ(player->SongLevelProgress, 3);
        if (!profileWritten) WriteRaw("Users/Ann/profile.json", before);
        // With the blocking file gone the folder can be made, so the load that follows is able to
        // finish the win.
        std::filesystem::remove(Abs("Users/Ann/Scores"));

        UserProfile::UnLoad();
        ASSERT_TRUE(UserProfile::Load("Ann"));
        player = UserProfile::Active();
        ASSERT_TRUE(player->LoadScores());
        EXPECT_EQ(player->SongLevelProgress, 3);
        EXPECT_EQ(player->SongSublevelProgress, 0);
        ASSERT_TRUE(player->GetScore(song).has_value());
        EXPECT_FLOAT_EQ(player->GetScore(song)->Score, 700);
        // No trace of the pending win may remain once it is complete.
        EXPECT_FALSE(Exists("Users/Ann/pending_win"));
        // Playing it again is a better result, not another first win.
        EXPECT_TRUE(Progress::UpdateWith(song, Result(900, 1000)));
        EXPECT_EQ(player->SongLevelProgress, 3);
        EXPECT_EQ(player->SongSublevelProgress, 0);

        // Back to the state before the win for the next round.
        WriteRaw("Users/Ann/profile.json", before);
    }
}

// ---- score files ----

TEST_F(ScoresFixture, ScoreFileIsScrambledIndentedJsonWithAByteOrderMark) {
    // Added before Air, yet written after it: the entries come out ordered by name, whatever the
    // order of the calls.
    player->SetScore(MakeSong("Ode", 1), Result(800, 1000, 40, 50));
    // 0.1 has no exact float value. It has to be written as 0.1 and not as a longer expansion, and
    // still read back as the same float.
    player->SetScore(MakeSong("Air", 1), Result(12.5f, 0.1f, 1, 2));
    EXPECT_TRUE(player->dirtyMain);
    ASSERT_TRUE(player->SaveScores());
    EXPECT_FALSE(player->dirtyMain);
    std::string raw = ReadRaw("Users/Ann/Scores/scores_main");
    ASSERT_TRUE(raw.starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(raw.find("Version"), std::string::npos);  // not readable as it stands
    EXPECT_EQ(ReadScores("Users/Ann/Scores/scores_main"), R"({
  "Air": {
    "Version": 35607,
    "Score": 12.5,
    "MaxScore": 0.1,
    "NotesHit": 1,
    "MaxNotesHit": 2
  },
  "Ode": {
    "Version": 35607,
    "Score": 800.0,
    "MaxScore": 1000.0,
    "NotesHit": 40,
    "MaxNotesHit": 50
  }
})");
    // The same bytes under the key, unit by unit: scrambling is its own inverse.
    auto units = utf16::FromUtf8(raw.substr(3), true);
    auto key = utf16::FromUtf8(test::ScoresTestKey);
    std::u16string plain = Obfuscation::Xor(*units, *key);
    // Nine characters: the brace, the line break, two spaces and the five of "Air" with its
    // quotes.
    EXPECT_EQ(utf16::ToUtf8(plain).substr(0, 9), "{\n  \"Air\"");

    // A fresh profile of the same name has empty tables, so the values below can come just from
    // the file.
    UserProfile::LoadDefault();
    UserProfile::Active()->Name = "Ann";
    ASSERT_TRUE(UserProfile::Active()->LoadScores());
    auto air = UserProfile::Active()->GetScore(MakeSong("Air", 1));
    ASSERT_TRUE(air.has_value());
    EXPECT_EQ(air->Score, 12.5f);
    EXPECT_EQ(air->MaxScore, 0.1f);
}

// Each group has its own table and file. After one result for an extra song the other two files
// must not appear, not even empty.
TEST_F(ScoresFixture, OnlyChangedTablesAreWritten) {
    player->SetScore(MakeSong("x", 1, SongGroup::Extra), Result(1, 2));
    ASSERT_TRUE(player->SaveScores());
    EXPECT_TRUE(Exists("Users/Ann/Scores/scores_extra"));
    EXPECT_FALSE(Exists("Users/Ann/Scores/scores_main"));
    EXPECT_FALSE(Exists("Users/Ann/Scores/scores_custom"));
}

TEST_F(ScoresFixture, EachInputModeKeepsItsOwnResults) {
    player->SetGameInputType(GameInputType::Buttons);
    // False here means that there was nothing to load. It is no error, which is why the log must
    // stay free of warnings.
    ASSERT_FALSE(player->LoadScores());  // nothing stored yet, and nothing logged
    EXPECT_EQ(host.CountLogs(LogLevel::Warning), 0);
    Progress::UpdateWith(MakeSong("Ode", 1), Result(700, 1000));
    EXPECT_TRUE(Exists("Users/Ann/Scores (No Recorder)/scores_main"));
    EXPECT_FALSE(Exists("Users/Ann/Scores/scores_main"));

    player->SetGameInputType(GameInputType::Recorder);
    // The result is not checked because the recorder has no score files yet. The call matters for
    // its effect: it swaps the tables for those of the new mode, so the result won with the
    // buttons is out of sight.
    player->LoadScores();
    EXPECT_FALSE(player->GetScore(MakeSong("Ode", 1)).has_value());
    player->SetGameInputType(GameInputType::Buttons);
    ASSERT_TRUE(player->LoadScores());
    EXPECT_EQ(player->GetScore(MakeSong("Ode", 1))->Score, 700.0f);
}

TEST_F(ScoresFixture, UnreadableScoreFileIsKeptAsideNotOverwritten) {
    WriteRaw("Users/Ann/Scores/scores_main", "\xEF\xBB\xBF garbage that does not unscramble to JSON");
    // This entry lacks the hit counts and the version, and still loads: missing members are
    // accepted.
    WriteScores("Users/Ann/Scores/scores_extra", R"({"x": {"Score": 1.0, "MaxScore": 2.0}})");
    const std::string damaged = ReadRaw("Users/Ann/Scores/scores_main");
    // The files are read one by one. The damaged one makes the whole call return false, but the
    // extra table is still filled from its own file.
    EXPECT_FALSE(player->LoadScores());
    EXPECT_TRUE(player->scoresMain.empty());
    EXPECT_EQ(player->scoresExtra.size(), 1u);
    EXPECT_TRUE(LoggedAtLeast(LogLevel::Warning, "was kept as"));
    EXPECT_EQ(ReadRaw("Users/Ann/Scores/scores_main.damaged"), damaged);

    // The new result goes into a fresh score file, while the copy set aside keeps its bytes.
    Progress::UpdateWith(MakeSong("Ode", 1), Result(700, 1000));
    EXPECT_EQ(ReadRaw("Users/Ann/Scores/scores_main.damaged"), damaged);
    EXPECT_NE(ReadScores("Users/Ann/Scores/scores_main").find("Ode"), std::string::npos);

    // A second damaged file does not replace the first one kept.
    WriteRaw("Users/Ann/Scores/scores_main", "\xEF\xBB\xBF more garbage");
    player->LoadScores();
    // The first copy keeps its name and content, and the later one gets a number, here 2.
    EXPECT_EQ(ReadRaw("Users/Ann/Scores/scores_main.damaged"), damaged);
    EXPECT_TRUE(Exists("Users/Ann/Scores/scores_main.damaged-2"));
}

TEST_F(ScoresFixture, DamagedEntriesMakeTheWholeFileDamaged) {
    // In turn: text where a number belongs, a list in place of the table, a number in place of an
    // entry, and a fraction for a count of notes. One such fault rejects the file as a whole.
    const char* tables[] = {R"({"a": {"Score": "high"}})", R"([1, 2])", R"({"a": 5})", R"({"a": {"NotesHit": 1.5}})"};
    for (const char* json : tables) {
        WriteScores("Users/Ann/Scores/scores_main", json);
        EXPECT_FALSE(player->LoadScores()) << json;
        EXPECT_TRUE(player->scoresMain.empty());
        // The file is moved away under another name, so each turn of the loop starts by writing it
        // anew.
        EXPECT_FALSE(Exists("Users/Ann/Scores/scores_main")) << json;
    }
}

TEST_F(ScoresFixture, FailedWriteIsReportedAndTriedAgain) {
    FileAccess::TestHooks::failBeforeRename = true;
    player->SetScore(MakeSong("x", 1, SongGroup::Extra), Result(1, 2));
    player->SetScore(MakeSong("Ode", 1), Result(700, 1000));
    EXPECT_FALSE(player->SaveScores());
    // A table stays marked as changed until its file is really in place. Clearing the mark before
    // the write succeeded would lose the results, since the next save would skip them.
    EXPECT_TRUE(player->dirtyMain);
    EXPECT_TRUE(player->dirtyExtra);
    EXPECT_TRUE(LoggedAtLeast(LogLevel::Error, "written again at the next save"));
    EXPECT_FALSE(Exists("Users/Ann/Scores/scores_main"));

    FileAccess::TestHooks::failBeforeRename = false;
    // No score is set in between, so what is written now comes from the tables kept since the
    // failed save.
    EXPECT_TRUE(player->SaveScores());
    EXPECT_FALSE(player->dirtyMain);
    EXPECT_NE(ReadScores("Users/Ann/Scores/scores_main").find("Ode"), std::string::npos);
    EXPECT_NE(ReadScores("Users/Ann/Scores/scores_extra").find("\"x\""), std::string::npos);
}

TEST_F(ScoresFixture, PendingResultsGoToTheModeTheyWereWonIn) {
    // Nothing is stored yet, so the result is of no interest; the call is made while the mode is
    // still Recorder.
    player->LoadScores();
    FileAccess::TestHooks::failBeforeRename = true;
    Progress::UpdateWith(MakeSong("Ode", 1), Result(700, 1000));
    FileAccess::TestHooks::failBeforeRename = false;
    // The mode changes before the next save; the reload writes the pending table first.
    player->SetGameInputType(GameInputType::Buttons);
    player->LoadScores();
    // The pending result belongs to the folder of the mode it was won in. Picking the folder by
    // the mode at the time of writing would file it under Scores (No Recorder).
    EXPECT_NE(ReadScores("Users/Ann/Scores/scores_main").find("Ode"), std::string::npos);
    EXPECT_FALSE(Exists("Users/Ann/Scores (No Recorder)/scores_main"));
    EXPECT_FALSE(player->GetScore(MakeSong("Ode", 1)).has_value());
}

// Within a group the name alone is the key and the level plays no part: after levels 1 and 4 are
// set, asking with level 2 finds the later score, 3. The same name in another group is a separate
// entry.
TEST_F(ScoresFixture, SongsOfOneGroupShareAnEntryByName) {
    player->SetScore(MakeSong("Ode", 1), Result(1, 2));
    player->SetScore(MakeSong("Ode", 4), Result(3, 4));
    player->SetScore(MakeSong("Ode", 1, SongGroup::Custom), Result(5, 6));
    EXPECT_EQ(player->scoresMain.size(), 1u);
    EXPECT_EQ(player->GetScore(MakeSong("Ode", 2))->Score, 3.0f);
    EXPECT_EQ(player->GetScore(MakeSong("Ode", 2, SongGroup::Custom))->Score, 5.0f);
    EXPECT_FALSE(player->GetScore(MakeSong("Ode", 2, SongGroup::Extra)).has_value());
    EXPECT_EQ(player->GetScore(MakeSong("Ode", 2))->Version, SongScore::CurrentVersion);
}

// ---- notes not yet learned ----

Song SongOf(std::initializer_list<int> notes) {
    Song song;
    for (int n : notes) song.notes.push_back(SongNote{0, 1, n});
    return song;
}

// The fourth row shows the teaching order in full: 11, 9, 7, 12, 14, 4, 2, 0, 5. Other notes
// follow in ascending order, and a note is listed once however often the song has it: 16, 2, 11,
// 2, 16 gives 11, 2, 16. With exclude set, the notes of the teaching order are left out, which
// leaves 16. In the last row 26 is still in range and 27 is not.
TEST_F(ScoresFixture, NotYetLearnedNotesInTeachingOrderThenAscending) {
    struct Row {
        std::set<int> learned;
        std::vector<int> songNotes;
        bool exclude;
        std::vector<int> expected;
    };
    const Row rows[] = {
        {{}, {16, 2, 11, 2, 16}, false, {11, 2, 16}},
        {{}, {16, 2, 11}, true, {16}},
        {{11}, {11, 9, 3, 1, 9}, false, {9, 1, 3}},
        {{}, {5, 0, 2, 4, 14, 12, 7, 9, 11}, false, {11, 9, 7, 12, 14, 4, 2, 0, 5}},
        {{}, {5, 0, 2, 4, 14, 12, 7, 9, 11}, true, {}},
        {{2, 16, 11}, {16, 2, 11}, false, {}},
        {{}, {}, false, {}},
        // Outside the recorder's range: nothing to teach (the play scene leaves such notes out).
        {{}, {27, 11, -1, 40, 26}, false, {11, 26}},
    };
    for (const Row& r : rows) {
        // The profile is in recorder mode by default, so this is the set that is consulted.
        player->LearnedNotes = r.learned;
        Song song;
        for (int n : r.songNotes) song.notes.push_back(SongNote{0, 1, n});
        EXPECT_EQ(LearnedNotes::GetNotYetLearnedNotesFromSong(song, r.exclude), r.expected);
    }
}

// Each mode has its own set of learned notes, and both adding and asking use the set of the
// current mode. For the song 7, 9, 11 the buttons know 7 and leave 11 and 9, while the recorder
// knows those two and leaves 7.
TEST_F(ScoresFixture, NotYetLearnedNotesFollowTheInputMode) {
    player->LearnedNotes = {11, 9};
    player->SetGameInputType(GameInputType::Buttons);
    player->AddLearnedNote(7);
    EXPECT_EQ(player->LearnedNotesNoRecorder, std::set<int>{7});
    EXPECT_EQ(LearnedNotes::GetNotYetLearnedNotesFromSong(SongOf({7, 9, 11}), false), (std::vector<int>{11, 9}));
    player->SetGameInputType(GameInputType::Recorder);
    EXPECT_EQ(LearnedNotes::GetNotYetLearnedNotesFromSong(SongOf({7, 9, 11}), false), (std::vector<int>{7}));
}

// ---- visited packs ----

TEST_F(ProfileFixture, VisitedPacksAreWrittenOnceEachAsACompactArray) {
    EXPECT_FALSE(VisitedPacksData::HasVisitedPack("p1"));
    VisitedPacksData::VisitPack("p1");
    VisitedPacksData::VisitPack("p2");
    EXPECT_EQ(ReadRaw("Internal/visited_packs"), "\xEF\xBB\xBF[\"p1\",\"p2\"]");
    // The list is still cached, so deleting the file makes a needless write visible: a known pack
    // must not bring the file back.
    std::filesystem::remove(Abs("Internal/visited_packs"));
    VisitedPacksData::VisitPack("p1");  // known: nothing is written
    EXPECT_FALSE(Exists("Internal/visited_packs"));
    // A new pack writes the whole list from the cache, not just its own name. After the reset the
    // answers come from the file, which shows that p2 was written again with p3.
    VisitedPacksData::VisitPack("p3");
    VisitedPacksData::ResetCache();
    EXPECT_TRUE(VisitedPacksData::HasVisitedPack("p2"));
    EXPECT_TRUE(VisitedPacksData::HasVisitedPack("p3"));

    VisitedPacksData::ClearVisitedPacks();
    EXPECT_FALSE(Exists("Internal/visited_packs"));
    EXPECT_FALSE(VisitedPacksData::HasVisitedPack("p2"));
}

TEST_F(ProfileFixture, VisitedPacksFailedWriteIsTriedAgain) {
    FileAccess::TestHooks::failBeforeRename = true;
    VisitedPacksData::VisitPack("p1");
    FileAccess::TestHooks::failBeforeRename = false;
    EXPECT_TRUE(LoggedAtLeast(LogLevel::Error, "visited packs could not be saved"));
    EXPECT_FALSE(Exists("Internal/visited_packs"));
    // The pack must not pass as known after the failed write, or this second visit would be
    // skipped and the file would never appear.
    VisitedPacksData::VisitPack("p1");
    EXPECT_EQ(ReadRaw("Internal/visited_packs"), "\xEF\xBB\xBF[\"p1\"]");
}

TEST_F(ProfileFixture, DamagedVisitedPacksFileIsKeptAndTheListStartsAfresh) {
    WriteRaw("Internal/visited_packs", "[\"p1\",");
    EXPECT_FALSE(VisitedPacksData::HasVisitedPack("p1"));
    EXPECT_TRUE(LoggedAtLeast(LogLevel::Warning, "visited packs could not be read"));
    // The copy holds the original bytes. The list then starts empty, so p1 is not in the file
    // written next.
    EXPECT_EQ(ReadRaw("Internal/visited_packs.damaged"), "[\"p1\",");
    VisitedPacksData::VisitPack("p2");
    EXPECT_EQ(ReadRaw("Internal/visited_packs"), "\xEF\xBB\xBF[\"p2\"]");
}

}  // namespace
}  // namespace tovrik
