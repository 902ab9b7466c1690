// The files players already have on disk, and those the store serves, pinned byte for byte.
// The fixtures in tests/data/formats were written apart from the game's code (the scrambled
// ones by make_scrambled.py there): a change to a key, a shift, a member order or the
// number format that would strand existing players fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/platform/FileAccess.h"
#include "framework/localization/LocalizationSheet.h"
#include "framework/userdata/Userdata.h"
#include "music/packs/AssetBundleList.h"
#include "music/profiles/LegacyUserProfile.h"
#include "music/profiles/UserProfile.h"
#include "music/profiles/VisitedPacksData.h"
#include "tests/support/TestHost.h"
#include "util/cache/FileCacheRegistry.h"

namespace tovrik {
namespace {

namespace fs = std::filesystem;
using engine::FileAccess;

// The directory comes from the build as a macro, so the tests do not depend on the working
// directory.
const fs::path kFixtures = fs::path(TOVRIK_TEST_DATA_DIR) / "formats";

// Reads in binary mode, since translated line ends would spoil a comparison byte for byte. A file
// that cannot be opened fails the test but still returns an empty string, so the caller runs on
// and its own comparison fails as well.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return {std::istreambuf_iterator<char>(in), {}};
}

class StoredFormats : public ::testing::Test {
protected:
    test::TestHost host;

    // Puts a fixture where the game keeps that file.
    void Place(const std::string& fixture, const std::string& storagePath) {
        // The target lies in the storage of this test's host, so the fixture itself is never
        // written to. Missing parent folders are created first because copy_file does not make
        // them.
        fs::path target = host.storage() / storagePath;
        fs::create_directories(target.parent_path());
        fs::copy_file(kFixtures / fixture, target, fs::copy_options::overwrite_existing);
    }
    std::string Stored(const std::string& storagePath) { return Bytes(host.storage() / storagePath); }

    // These three keep their data in static state. Without the reset, the next test could see what
    // this one loaded instead of reading its own storage.
    void TearDown() override {
        UserProfile::UnLoad();
        Userdata::Reset();
        VisitedPacksData::ResetCache();
    }
};

TEST_F(StoredFormats, UserdataReadsItsAccountAndWritesTheSameBytes) {
    Place("userdata", "Internal/userdata");
    ASSERT_TRUE(Userdata::Load());
    const AccountData& a = Userdata::Account();
    EXPECT_EQ(a.GetLoginId(), "ada.lovelace@example.org");
    // Holds a two-byte and a four-byte UTF-8 sequence, so text outside ASCII has to survive both
    // reading and writing.
    EXPECT_EQ(a.GetSessionId(), "sess-7f3a9c2e-Z\xC3\xBCrich-\xF0\x9F\x8E\xB5");
    EXPECT_EQ(a.GetUserName(), "Ada L\xC3\xB8velace");
    EXPECT_TRUE(a.IsEmailVerified());

    // The placed copy is removed first; otherwise a Save that wrote nothing would still compare
    // equal.
    fs::remove(host.storage() / "Internal/userdata");
    ASSERT_TRUE(Userdata::Save());
    EXPECT_EQ(Stored("Internal/userdata"), Bytes(kFixtures / "userdata"));
}

TEST_F(StoredFormats, ProfileAndItsScoresUnderBothInputModes) {
    Place("Users/Ada/profile.json", "Users/Ada/profile.json");
    Place("Users/Ada/Scores/scores_main", "Users/Ada/Scores/scores_main");
    Place("Users/Ada/Scores (No Recorder)/scores_main", "Users/Ada/Scores (No Recorder)/scores_main");

    ASSERT_TRUE(UserProfile::Load("Ada"));
    auto p = UserProfile::Active();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Name, "Ada");
    EXPECT_EQ(p->Language, LanguageZone::de_de);
    EXPECT_FALSE(p->IsFirstTime);
    EXPECT_TRUE(p->IsFirstTimeOpenCoverFlow);
    EXPECT_TRUE(p->DidThisNoteTutorial);
    EXPECT_FALSE(p->UseMelody);
    EXPECT_TRUE(p->UseBacking);
    EXPECT_FALSE(p->UseAmbient);
    EXPECT_EQ(p->NoteDelay, -240);
    EXPECT_EQ(p->NoteSpeed, 110);
    EXPECT_EQ(p->MusicSpeed, 90);
    EXPECT_EQ(p->SongLevelProgress, 3);
    EXPECT_EQ(p->SongSublevelProgress, 2);
    EXPECT_EQ(p->LearnedNotes, (std::set<int>{9, 11, 12}));
    EXPECT_EQ(p->LearnedNotesNoRecorder, (std::set<int>{11}));
    EXPECT_EQ(p->DudadNameDisplay, DudadNameDisplayType::NameH);
    EXPECT_EQ(p->SelectedMicrophone, "USB Mikrofon \"Zwitscher\"");
    EXPECT_EQ(p->GetRecorderType(), RecorderType::Baroque);
    EXPECT_EQ(p->GetGameInputType(), GameInputType::Recorder);

    // Pairs an input mode with the score file it uses and the scores that file holds.
    struct Expected {
        GameInputType mode;
        const char* file;
        std::map<std::string, SongScore> scores;
    };
    // A score of 0.1 has no exact float form, so the comparison of bytes further down also pins
    // how such a number is printed.
    const Expected modes[] = {
        {GameInputType::Recorder, "Users/Ada/Scores/scores_main",
         {{"Bell Tower", {35607, 1234.5f, 1500.0f, 27, 30}}, {"Fr\xC3\xA8re Jacques", {35607, 0.1f, 2000.0f, 1, 44}}}},
        {GameInputType::Buttons, "Users/Ada/Scores (No Recorder)/scores_main",
         {{"Bell Tower", {35607, 600.0f, 1500.0f, 12, 30}}}},
    };
    for (const Expected& e : modes) {
        SCOPED_TRACE(e.file);
        // The mode has to be set before loading, because it decides which of the two score folders
        // is read and later written.
        p->SetGameInputType(e.mode);
        ASSERT_TRUE(p->LoadScores());
        // The second mode expects one song where the first had two, so scores left over from the
        // first mode would fail here.
        ASSERT_EQ(p->scoresMain.size(), e.scores.size());
        for (const auto& [name, want] : e.scores) {
            ASSERT_TRUE(p->scoresMain.count(name)) << name;
            const SongScore& got = p->scoresMain.at(name);
            EXPECT_EQ(got.Version, want.Version);
            EXPECT_FLOAT_EQ(got.Score, want.Score);
            EXPECT_FLOAT_EQ(got.MaxScore, want.MaxScore);
            EXPECT_EQ(got.NotesHit, want.NotesHit);
            EXPECT_EQ(got.MaxNotesHit, want.MaxNotesHit);
        }
        fs::remove(host.storage() / e.file);
        // Loading changed nothing, so the list is marked as changed by hand to have SaveScores
        // write the file just removed.
        p->dirtyMain = true;
        ASSERT_TRUE(p->SaveScores());
        EXPECT_EQ(Stored(e.file), Bytes(kFixtures / e.file));
    }

    // The loop ends in Buttons mode, while the profile was loaded in Recorder mode. It is switched
    // back so that the saved profile can match the fixture.
    p->SetGameInputType(GameInputType::Recorder);
    fs::remove(host.storage() / "Users/Ada/profile.json");
    ASSERT_TRUE(UserProfile::Save());
    EXPECT_EQ(Stored("Users/Ada/profile.json"), Bytes(kFixtures / "Users/Ada/profile.json"));
}

// Loading alone does the conversion: the test never calls Save, yet afterwards the XML file is
// gone and the JSON file stands in its place.
TEST_F(StoredFormats, LegacyXmlProfileConvertsToTheKnownJson) {
    Place("Users/Old/profile.xml", "Users/Old/profile.xml");
    ASSERT_TRUE(UserProfile::Load("Old"));
    auto p = UserProfile::Active();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Language, LanguageZone::fr_fr);
    EXPECT_EQ(p->NoteDelay, -150);  // what old profiles without a delay played with
    EXPECT_EQ(p->MusicSpeed, 100);
    EXPECT_EQ(p->LearnedNotes, (std::set<int>{9, 11, 14}));
    EXPECT_EQ(p->DudadNameDisplay, DudadNameDisplayType::NameNeoLatin);
    EXPECT_EQ(p->GetRecorderType(), RecorderType::Baroque);
    EXPECT_FALSE(fs::exists(host.storage() / "Users/Old/profile.xml"));
    // Compared with a separate fixture that holds the expected result of the conversion.
    EXPECT_EQ(Stored("Users/Old/profile.json"), Bytes(kFixtures / "Users/Old/profile.json.converted"));
}

TEST_F(StoredFormats, VisitedPacksReadInOrderAndWriteCompactJsonWithBom) {
    Place("visited_packs", "Internal/visited_packs");
    for (const char* id : {"forest-songs", "winter-songs", "\xC3\xA9t\xC3\xA9"}) EXPECT_TRUE(VisitedPacksData::HasVisitedPack(id)) << id;
    // Only whole ids count: "forest" is merely the start of a visited one.
    EXPECT_FALSE(VisitedPacksData::HasVisitedPack("forest"));

    VisitedPacksData::ClearVisitedPacks();
    // One id is visited twice, and the file must still equal the fixture. No save is called, so
    // the visits themselves have to write it.
    for (const char* id : {"forest-songs", "winter-songs", "forest-songs", "\xC3\xA9t\xC3\xA9"}) VisitedPacksData::VisitPack(id);
    EXPECT_EQ(Stored("Internal/visited_packs"), Bytes(kFixtures / "visited_packs"));
}

TEST_F(StoredFormats, PackListsLocalAndRemote) {
    // Members run from year down to second: 2 November 2026, 09:30:00.
    const DlcDateTime nov2{2026, 11, 2, 9, 30, 0};
    AssetBundleList local = AssetBundleList::FromJson(Bytes(kFixtures / "dlclist"), "local pack list");
    EXPECT_EQ(local.LastUpdate, nov2);
    ASSERT_EQ(local.AssetBundles.size(), 3u);
    EXPECT_EQ(local.AssetBundles[1].Id, "forest-songs/01 Owl Lullaby/info");
    EXPECT_EQ(local.AssetBundles[1].LastUpdate, nov2);
    EXPECT_EQ(local.AssetBundles[1].LastLocalUpdate, (DlcDateTime{2026, 10, 15, 17, 45, 5}));
    // A date missing from the file must stay empty and not turn into some default date, or writing
    // the list back would add members the file did not have.
    EXPECT_FALSE(local.AssetBundles[2].LastUpdate.has_value());
    EXPECT_FALSE(local.AssetBundles[2].LastLocalUpdate.has_value());
    // The whole list goes through reading and writing, so member order, date format and layout are
    // all covered by one comparison.
    EXPECT_EQ(local.ToJson(), Bytes(kFixtures / "dlclist"));

    // The store's list: compact, without local dates, with members the game does not know.
    AssetBundleList remote = AssetBundleList::FromJson(Bytes(kFixtures / "dlclist-remote"), "pack list");
    EXPECT_EQ(remote.LastUpdate, (DlcDateTime{2026, 12, 1, 0, 0, 0}));
    ASSERT_EQ(remote.AssetBundles.size(), 3u);
    // One second before midnight on the last day of a month, where any shift of the time would
    // change the date too.
    EXPECT_EQ(remote.AssetBundles[0].LastUpdate, (DlcDateTime{2026, 11, 30, 23, 59, 59}));
    for (const AssetBundleInfo& info : remote.AssetBundles) EXPECT_FALSE(info.LastLocalUpdate.has_value()) << info.Id;
}

TEST_F(StoredFormats, CacheRegistryKeepsItsFileNames) {
    Place("cache-registry.json", "App Caches/Covers/cache-registry.json");
    auto registry = FileCacheRegistry::Load("App Caches/Covers");
    ASSERT_TRUE(registry.has_value());
    // The map holds the original key on the left and the file name in the cache folder on the
    // right.
    EXPECT_EQ(registry->FileMapping(), (std::map<std::string, std::string>{
                                           {"Covers/winter-songs", "376953556"},
                                           {"https://store.example.org/covers/forest-songs.png", "1124695762"}}));
    // New entries get the same names the files on disk already have.
    FileCacheRegistry fresh;
    // The registry starts empty and the entries are added in the opposite order to the sorted map
    // above. A name may therefore depend only on its key, and the saved file must not depend on
    // the order of adding.
    EXPECT_EQ(fresh.Assign("https://store.example.org/covers/forest-songs.png"), "1124695762");
    EXPECT_EQ(fresh.Assign("Covers/winter-songs"), "376953556");
    fs::remove(host.storage() / "App Caches/Covers/cache-registry.json");
    ASSERT_TRUE(fresh.Save("App Caches/Covers"));
    EXPECT_EQ(Stored("App Caches/Covers/cache-registry.json"), Bytes(kFixtures / "cache-registry.json"));
}

TEST_F(StoredFormats, LocalizationSheetDialect) {
    using Row = LocalizationSheet::Row;
    // Repeated keys stay separate rows in file order, a blank line becomes an empty row, and an
    // empty last cell is kept. Quoted cells may contain line breaks, the carriage return of a
    // Windows line stays in its last cell, and the final row needs no line end. The split literal
    // in "L\xC3\xB6""cher" stops the compiler from reading the c as part of the hex escape.
    const std::vector<Row> expected = {
        {"key", "en-GB", "de-DE"},
        {"ok", "OK", "OK"},
        {"greeting", "Hello, {0}!", "Hallo, {0}!"},
        {"quote", "She said \"hi\"", "Sie sagte \"hallo\""},
        {"multiline", "Line one\nLine two", "Zeile eins\nZeile zwei"},
        {"tip", "Breathe gently", "Sanft blasen"},
        {"tip", "Cover the holes", "L\xC3\xB6""cher abdecken"},
        {"tip", "Count the beats", "Schl\xC3\xA4ge z\xC3\xA4hlen"},
        {},
        {"trailing", "Empty German", ""},
        {"inner", "5\" recorder", "5\" Blockfl\xC3\xB6te"},
        {"crlf", "Windows line", "Windows-Zeile\r"},
        {"last", "No line end", "Kein Zeilenende"},
    };
    EXPECT_EQ(LocalizationSheet::ParseRows(Bytes(kFixtures / "Localization sample.csv")), expected);
}

}  // namespace
}  // namespace tovrik
