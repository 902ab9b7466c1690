// Writers killed at random moments: every file must afterwards load and hold one whole
// version, the one before the interrupted write or the one after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/FileAccess.h"
#include "engine/platform/Storage.h"
#include "music/profiles/UserProfile.h"
#include "music/profiles/VisitedPacksData.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

namespace fs = std::filesystem;
using engine::FileAccess;

const char* const Players[] = {"Crash A", "Crash B"};
constexpr int Songs = 5;
constexpr int Packs = 64;

SongInfo Song(const std::string& name, SongGroup group) {
    SongInfo s;
    s.name = name;
    s.level = 1;
    s.Group = group;
    return s;
}

// Version i of a player: every value is derived from i, so a file mixing two versions shows.
void Fill(UserProfile& p, int i) {
    p.NoteDelay = i;
    p.NoteSpeed = i + 7;
    p.PlayingOctave = i % 9;
    p.SongSublevelProgress = i % 3;
    p.LearnedNotes = {i % 27, (i * 7) % 27};
    p.SelectedMicrophone = "mic-" + std::to_string(i);
    for (int s = 0; s < Songs; ++s) {
        SongScore r;
        r.Score = static_cast<float>(i);
        r.MaxScore = static_cast<float>(i + 1);
        r.NotesHit = i;
        p.SetScore(Song("song " + std::to_string(s), SongGroup::Main), r);
    }
    SongScore e;
    e.Score = static_cast<float>(i);
    e.MaxScore = static_cast<float>(i + 1);
    p.SetScore(Song("extra", SongGroup::Extra), e);
}

// One round of the writer: both profiles and their scores (taking turns at going first, so
// that kills find both mid-write), then a visited pack.
bool WriteVersion(std::shared_ptr<UserProfile> players[2], int i) {
    for (int turn = 0; turn < 2; ++turn) {
        int k = (turn + i) % 2;
        Fill(*players[k], i);
        UserProfile::SetActive(players[k]);
        if (!UserProfile::Save() || !players[k]->SaveScores()) return false;
    }
    if (i % Packs == 0) VisitedPacksData::ClearVisitedPacks();
    VisitedPacksData::VisitPack("pack-" + std::to_string(i % Packs));
    return true;
}

[[noreturn]] void Writer() {
    std::shared_ptr<UserProfile> players[2];
    int next = 0;
    for (int k = 0; k < 2; ++k) {
        if (!UserProfile::Load(Players[k])) _exit(3);
        players[k] = UserProfile::Active();
        players[k]->LoadScores();
        next = std::max(next, players[k]->NoteDelay + 1);
    }
    VisitedPacksData::ResetCache();
    for (int i = next;; ++i)
        if (!WriteVersion(players, i)) _exit(4);
}

int ScoreVersion(const SongScoreTable& table, size_t entries, const std::string& label) {
    EXPECT_EQ(table.size(), entries) << label;
    if (table.empty()) return -1;
    int v = static_cast<int>(table.begin()->second.Score);
    for (const auto& [name, score] : table) {
        EXPECT_EQ(score.Score, static_cast<float>(v)) << label << " " << name;
        EXPECT_EQ(score.MaxScore, static_cast<float>(v + 1)) << label << " " << name;
    }
    return v;
}

// Loads every file and checks it is one whole version; gives the versions seen (profile,
// extra scores, main scores for each player).
std::vector<int> Check() {
    std::vector<int> versions;
    for (const char* name : Players) {
        if (!UserProfile::Load(name)) {
            ADD_FAILURE() << "the profile " << name << " does not load";
            return versions;
        }
        auto p = UserProfile::Active();
        int i = p->NoteDelay;
        EXPECT_EQ(p->NoteSpeed, i + 7);
        EXPECT_EQ(p->PlayingOctave, i % 9);
        EXPECT_EQ(p->SongSublevelProgress, i % 3);
        EXPECT_EQ(p->LearnedNotes, (std::set<int>{i % 27, (i * 7) % 27}));
        EXPECT_EQ(p->SelectedMicrophone, std::optional<std::string>("mic-" + std::to_string(i)));
        EXPECT_TRUE(p->LoadScores()) << name;
        // Each version is written in the order profile, extra, main.
        int extra = ScoreVersion(p->scoresExtra, 1, std::string(name) + " extra");
        int main = ScoreVersion(p->scoresMain, Songs, std::string(name) + " main");
        EXPECT_LE(extra, i) << name;
        EXPECT_LE(main, extra) << name;
        versions.insert(versions.end(), {i, extra, main});
    }
    // The visited packs: none, or a whole list of distinct packs. (A kill between the profiles
    // and the pack list can skip a clearing round, so the order need not rise.)
    if (FileAccess::Exists(VisitedPacksData::FilePath)) {
        auto text = FileAccess::ReadAllText(VisitedPacksData::FilePath);
        EXPECT_TRUE(text.has_value());
        if (text) {
            auto list = nlohmann::json::parse(*text, nullptr, false);
            EXPECT_TRUE(list.is_array()) << *text;
            std::set<std::string> seen;
            for (const auto& id : list) {
                EXPECT_TRUE(id.is_string() && id.get<std::string>().starts_with("pack-")) << *text;
                if (id.is_string()) EXPECT_TRUE(seen.insert(id.get<std::string>()).second) << *text;
            }
        }
    }
    return versions;
}

// Temporary files a killed write left behind; removed after counting.
int SweepTemporaryFiles(const fs::path& root) {
    int n = 0;
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.path().filename().string().starts_with(FileAccess::TempPrefix)) found.push_back(entry.path());
    for (const auto& p : found) n += fs::remove(p) ? 1 : 0;
    return n;
}

TEST(ProfileCrash, KilledWritersLeaveOldOrNewFiles) {
    test::TempDir dir;
    engine::Storage::SetRoot(dir.path());
    engine::LogLevel consoleLevel = engine::Log::ConsoleLevel();
    engine::Log::SetConsoleLevel(engine::LogLevel::Exception);
    SongScoreFile::GetXorKey = [] { return std::string("crash-test-key"); };
    VisitedPacksData::ResetCache();

    std::shared_ptr<UserProfile> players[2];
    for (int k = 0; k < 2; ++k) {
        UserProfile::LoadDefault();
        players[k] = UserProfile::Active();
        players[k]->Name = Players[k];
    }
    ASSERT_TRUE(WriteVersion(players, 0));
    UserProfile::UnLoad();

    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(45);
    constexpr int Kills = 300;
    int kills = 0, midWrite = 0, failedStarts = 0;
    std::vector<int> last(6, 0);
    while (kills < Kills && std::chrono::steady_clock::now() < deadline && !HasFailure()) {
        std::cout.flush();
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) Writer();
        usleep(std::uniform_int_distribution<int>(0, 40000)(rng));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            ++failedStarts;
            ADD_FAILURE() << "the writer ended by itself with status " << status;
        }
        ++kills;
        midWrite += SweepTemporaryFiles(dir.path()) > 0;

        VisitedPacksData::ResetCache();
        std::vector<int> versions = Check();
        ASSERT_EQ(versions.size(), last.size()) << "after kill " << kills << " (seed " << seed << ")";
        for (size_t k = 0; k < last.size(); ++k) {
            // A file holds the version it held before or one written since, never an older one.
            EXPECT_GE(versions[k], last[k]) << "a kill took file " << k << " back (seed " << seed << ")";
            last[k] = versions[k];
        }
        UserProfile::UnLoad();
    }
    std::cout << "[ profile crash ] " << kills << " writers killed, " << midWrite
              << " of them in the middle of a write; the players reached versions " << last[0] << " and " << last[3]
              << " (seed " << seed << ")\n";
    RecordProperty("kills", kills);
    RecordProperty("killedMidWrite", midWrite);
    EXPECT_GE(kills, 200);
    EXPECT_EQ(failedStarts, 0);
    EXPECT_GT(last[0], 0) << "the writers never got to write";

    VisitedPacksData::ResetCache();
    SongScoreFile::GetXorKey = nullptr;
    engine::Log::SetConsoleLevel(consoleLevel);
    engine::Storage::ResetRoot();
}

}  // namespace
}  // namespace tovrik
