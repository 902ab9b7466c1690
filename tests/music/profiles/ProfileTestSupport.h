/*
 * Gives every test a clean start by clearing the active profile, the cached packs and the other
 * static state before and after it, while files are laid down and read back as raw bytes in the
 * storage folder of the host. The score helpers build on the raw ones: a score file is a byte
 * order mark followed by scrambled JSON, so writing scrambles first and adds the mark last, and
 * reading goes the other way. A derived fixture that overrides SetUp has to call this one first,
 * or the reset would discard what it prepared.
 */
#pragma once
// A temporary storage folder with no profile active, a fixed scores key, and helpers to read
// and write the files as another program would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/FileAccess.h"
#include "framework/localization/Language.h"
#include "framework/userdata/Obfuscation.h"
#include "framework/userdata/Utf16.h"
#include "music/profiles/LegacyUserProfile.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/SongScore.h"
#include "music/profiles/UserProfile.h"
#include "music/profiles/VisitedPacksData.h"
#include "tests/support/TestHost.h"

namespace tovrik::test {

inline constexpr const char* ScoresTestKey = "scores-test-key";

struct ProfileFixture : ::testing::Test {
    TestHost host;

    void SetUp() override {
        UserProfile::UnLoad();
        LegacyUserProfileReset();
        Overlord::ResetForTests();
        VisitedPacksData::ResetCache();
        SongScoreFile::GetXorKey = [] { return std::string(ScoresTestKey); };
        UserProfile::RunsOnAndroid = false;
    }
    void TearDown() override {
        UserProfile::UnLoad();
        LegacyUserProfileReset();
        Overlord::ResetForTests();
        VisitedPacksData::ResetCache();
        SongScoreFile::GetXorKey = nullptr;
        UserProfile::RunsOnAndroid = false;
        // Cleared here because a failed ASSERT leaves the test body before its own line that turns
        // the failure off.
        engine::FileAccess::TestHooks::failBeforeRename = false;
    }
    static void LegacyUserProfileReset() { LegacyUserProfile::Active.reset(); }

    std::filesystem::path Abs(const std::string& relative) const { return host.storage() / relative; }
    void WriteRaw(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories(Abs(relative).parent_path());
        std::ofstream out(Abs(relative), std::ios::binary);
        out << bytes;
    }
    std::string ReadRaw(const std::string& relative) const {
        std::ifstream in(Abs(relative), std::ios::binary);
        std::stringstream ss;
        // A file that is missing leaves the stream empty, so the result is "" just as for an empty
        // file; use Exists to tell them apart.
        ss << in.rdbuf();
        return ss.str();
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(Abs(relative)); }

    // The plain JSON of a score file.
    std::string ReadScores(const std::string& relative) const {
        std::string text = ReadRaw(relative);
        // The mark takes three bytes in UTF-8 and lies outside the scrambled text, so it has to go
        // before unscrambling.
        if (text.starts_with(engine::FileAccess::ByteOrderMark)) text.erase(0, 3);
        return SongScoreFile::Unscramble(text);
    }
    void WriteScores(const std::string& relative, const std::string& json) const {
        WriteRaw(relative, std::string(engine::FileAccess::ByteOrderMark) + SongScoreFile::Scramble(json));
    }
    // A higher level matches too: asking for Warning also finds the fragment in an Error.
    bool LoggedAtLeast(engine::LogLevel level, std::string_view fragment) const {
        for (auto& l : host.logs())
            if (l.level >= level && l.text.find(fragment) != std::string::npos) return true;
        return false;
    }
};

}  // namespace tovrik::test
