/*
 * Turns a won song into stored progress. A win is measured against the stored best; a better one
 * goes into the active profile's score table, and a first win of a main song that counts also
 * moves the sublevel and perhaps the level. For a counted win the order is fixed: change the
 * progress in memory, write the note, save the profile, save the scores, delete the note. A note
 * still present at the next load is replayed from the final values it holds, so replaying it twice
 * gives the same result as once.
 */
#include "music/profiles/Progress.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/FileAccess.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"

namespace tovrik {

bool Progress::ShouldSaveScore(const SongScore& n, const SongScore& o) {
    float newRatio = n.Ratio();
    // A stored 50 of 100 gives 0.5. A new 100 of 200 is also 0.5 but has another MaxScore, so it
    // replaces the old one; 50 of 100 again does not. 0 of 0 gives NaN.
    float oldRatio = o.Ratio();
    // Comparisons with NaN are false: such a ratio never replaces nor is replaced.
    return newRatio > oldRatio || (newRatio == oldRatio && n.MaxScore != o.MaxScore);
}

// Going from 8 to 9 sets NewLevelUnlocked; going from 9 to 10 is no longer below CompletedLevel
// and sets CompletedGame instead.
void Progress::RaiseLevel(UserProfile& p) {
    p.DidThisNoteTutorial = false;
    p.SongLevelProgress += 1;
    p.SongSublevelProgress = 0;
    if (p.SongLevelProgress < CompletedLevel) Overlord::NewLevelUnlocked = true;
    else Overlord::CompletedGame = true;
}

namespace {

using Json = nlohmann::ordered_json;

std::string PendingWinPath(const UserProfile& p) {
    return std::string(UserProfile::UsersFolder) + "/" + p.Name + "/" + Progress::PendingWinFileName;
}

const char* ScoreFileOf(SongGroup group) {
    switch (group) {
        case SongGroup::Main: return SongScoreFile::MainFileName;
        case SongGroup::Extra: return SongScoreFile::ExtraFileName;
        case SongGroup::Custom: return SongScoreFile::CustomFileName;
    }
    // Reached only by a value outside the three groups; WritePendingWin then writes no note.
    return nullptr;
}

// The win as it is to be stored: the result, the table file it goes to and the profile's
// progress afterwards. Scrambled like the scores it holds.
bool WritePendingWin(const UserProfile& p, const SongInfo& song, const SongScore& score) {
    const char* file = ScoreFileOf(song.Group);
    if (!file) return false;
    Json j = Json::object();
    j["Song"] = song.name;
    // The whole path is stored, so the recovery finds the right table whichever input mode is
    // active by then.
    j["ScoresFile"] = p.ScoresFolder(p.GetGameInputType()) + "/" + file;
    j["Score"] = {{"Score", score.Score}, {"MaxScore", score.MaxScore}, {"NotesHit", score.NotesHit},
                  {"MaxNotesHit", score.MaxNotesHit}};
    // These are the values reached after the win, not an increment: the recovery can set them
    // again without counting the win twice.
    j["SongLevelProgress"] = p.SongLevelProgress;
    j["SongSublevelProgress"] = p.SongSublevelProgress;
    j["DidThisNoteTutorial"] = p.DidThisNoteTutorial;
    // Building the text can throw, for example on a song name that is not UTF-8. The win is then
    // stored without a note.
    try {
        return engine::FileAccess::WriteAllText(PendingWinPath(p), SongScoreFile::Scramble(j.dump(2)), true);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("The win could not be noted before it is stored: ") + e.what());
        return false;
    }
}

}  // namespace

bool Progress::UpdateWith(const SongInfo& songInfo, const SongScore& score) {
    auto p = UserProfile::Active();
    if (!p) {
        engine::Log::Error("A won song cannot be recorded: no profile is active");
        return false;
    }
    std::optional<SongScore> stored = p->GetScore(songInfo);
    // True here means that nothing had to be stored.
    if (stored && !ShouldSaveScore(score, *stored)) return true;
    bool profileSaved = true, noted = false;
    // At level 3, first wins of main songs of levels 3 to 9 count; a level 2 song only gets its
    // score stored.
    if (!stored && songInfo.Group == SongGroup::Main && songInfo.level <= LastCountedLevel &&
        songInfo.level >= p->SongLevelProgress) {
        p->SongSublevelProgress += 1;
        if (p->SongSublevelProgress >= WinsPerLevel) RaiseLevel(*p);
        // Comes after the progress has changed, because the note holds the new values, and before
        // the first of the two saves it covers.
        noted = WritePendingWin(*p, songInfo, score);
        profileSaved = UserProfile::Save();  // a failure is logged there; the result is still stored
    }
    p->SetScore(songInfo, score);
    const bool scoresSaved = p->SaveScores();
    // If either save failed the note stays, and the next load of the profile tries again.
    if (noted && profileSaved && scoresSaved) engine::FileAccess::Delete(PendingWinPath(*p));
    return profileSaved && scoresSaved;
}

// An early return keeps the note for another attempt; reaching the end, also after an exception,
// deletes it. The profile passed in must be the active one, because UserProfile::Save writes that
// one.
void Progress::RecoverInterruptedWin(UserProfile& p) {
    const std::string path = PendingWinPath(p);
    if (!engine::FileAccess::Exists(path)) return;
    try {
        auto text = engine::FileAccess::ReadAllText(path);
        if (!text) throw std::runtime_error("it cannot be read");
        const Json j = Json::parse(SongScoreFile::Unscramble(*text));
        const std::string song = j.at("Song").get<std::string>();
        const std::string scoresFile = j.at("ScoresFile").get<std::string>();
        // A search from position 0 tests for a prefix. The closing slash matters: without it the
        // folder of "Maxi" would pass for the profile "Max".
        if (scoresFile.rfind(std::string(UserProfile::UsersFolder) + "/" + p.Name + "/", 0) != 0 ||
            scoresFile.find("..") != std::string::npos)
            throw std::runtime_error("it names a file of another profile");
        SongScore score;
        score.Version = SongScore::CurrentVersion;
        score.Score = j.at("Score").at("Score").get<float>();
        score.MaxScore = j.at("Score").at("MaxScore").get<float>();
        score.NotesHit = j.at("Score").at("NotesHit").get<int>();
        score.MaxNotesHit = j.at("Score").at("MaxNotesHit").get<int>();

        // The progress the win reached, when the profile was not saved with it.
        const int level = j.at("SongLevelProgress").get<int>(), sublevel = j.at("SongSublevelProgress").get<int>();
        // Equal values mean the profile was saved before the interruption, so it is left as it is.
        if (p.SongLevelProgress != level || p.SongSublevelProgress != sublevel) {
            p.SongLevelProgress = level;
            p.SongSublevelProgress = sublevel;
            p.DidThisNoteTutorial = j.at("DidThisNoteTutorial").get<bool>();
            if (!UserProfile::Save()) return;  // the note stays for the next load
        }
        // The result, when the scores were not saved with it.
        SongScoreTable table;
        // Without a scores file the table starts empty and the write below creates the file.
        if (engine::FileAccess::Exists(scoresFile)) {
            auto scores = engine::FileAccess::ReadAllText(scoresFile);
            if (!scores) return;
            table = SongScoreFile::Parse(SongScoreFile::Unscramble(*scores));
        }
        auto it = table.find(song);
        // The same test as for a fresh win: a result already in the file has an equal ratio and
        // MaxScore, so it is not written again.
        if (it == table.end() || ShouldSaveScore(score, it->second)) {
            table[song] = score;
            if (!SongScoreFile::Write(scoresFile, table)) return;
        }
        engine::Log::Warning("The win of \"" + song + "\" that was interrupted has been stored");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("An interrupted win could not be completed: ") + e.what());
    }
    engine::FileAccess::Delete(path);
}

void Progress::FailedSong(const SongInfo&) {}

// Only the profile changes here, so a single save is enough and no note is needed.
void Progress::SkipLevelAndSave() {
    auto p = UserProfile::Active();
    if (!p) {
        engine::Log::Error("The level cannot be skipped: no profile is active");
        return;
    }
    RaiseLevel(*p);
    UserProfile::Save();
}

}  // namespace tovrik
