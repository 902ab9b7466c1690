/*
 * Checks the song lists, song and pack descriptions, translated names and score loading against a
 * temporary resource folder, a temporary storage folder and a pack store held in memory. SetUp
 * installs these in shared static places (the storage root, PackSongStore, SongScoreCache) and
 * TearDown takes them out again, so that one test does not see the songs of another. Tests that
 * rewrite a song resource call UnloadUnusedAssets before the next load, so that the new text is
 * read. The errors list of the base fixture shows what was logged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/Storage.h"
#include "music/musicxml/MusicXmlParser.h"
#include "music/songs/PackInfo.h"
#include "music/songs/PackSongStore.h"
#include "music/songs/SongFilesReader.h"
#include "music/songs/SongInfo.h"
#include "music/songs/SongScoreCache.h"
#include "tests/music/musicxml/MusicXmlTestSupport.h"

namespace tovrik {
namespace {
namespace fs = std::filesystem;
using music_test::ReadFixture;
using music_test::WriteFile;
using ::testing::ElementsAre;

// Pack texts kept in maps, as the pack store would hand them out.
class FakePackStore : public IPackSongStore {
public:
    std::map<std::string, std::vector<std::string>> songsOfPack;
    std::map<std::string, std::string> infos, scores, packInfos;
    std::vector<std::string> packList;
    std::set<std::string> basic, complete, downloading;

    // The index operator adds an empty entry for an unknown pack, so such a pack has no songs
    // rather than causing an error.
    std::vector<std::string> IterateSongsFromPack(const std::string& id) override { return songsOfPack[id]; }
    std::optional<std::string> GetSongInfo(const std::string& p) override { return Find(infos, p); }
    std::optional<std::string> GetScore(const std::string& p) override { return Find(scores, p); }
    std::optional<std::string> GetPackInfo(const std::string& id) override { return Find(packInfos, id); }
    std::vector<std::string> GetPackList() override { return packList; }
    bool HasPackBasicFiles(const std::string& id) override { return basic.count(id) > 0; }
    bool HasPackFiles(const std::string& id) override { return complete.count(id) > 0; }
    bool IsDownloadingPack(const std::string& id) override { return downloading.count(id) > 0; }

private:
    // A missing key gives nullopt, which stays distinct from a text that is present but empty.
    static std::optional<std::string> Find(const std::map<std::string, std::string>& m, const std::string& k) {
        auto it = m.find(k);
        return it == m.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

class CatalogueTest : public music_test::ResourcesTest {
protected:
    // The base SetUp comes first because the paths used below belong to it. The fixture keeps its
    // own pointer to the store, so a test can change the maps after the store has been installed.
    void SetUp() override {
        music_test::ResourcesTest::SetUp();
        const fs::path data = fs::path(TOVRIK_TEST_DATA_DIR) / "songs";
        fs::copy(data / "resources", resources, fs::copy_options::recursive);
        storage = tempRoot / "storage";
        fs::create_directories(storage);
        engine::Storage::SetRoot(storage);
        engine::Resources::UnloadUnusedAssets();
        store = std::make_shared<FakePackStore>();
        PackSongStore::Set(store);
        SongScoreCache::Clear();
    }
    void TearDown() override {
        SongScoreCache::Clear();
        PackSongStore::Set(nullptr);
        engine::Storage::ResetRoot();
        music_test::ResourcesTest::TearDown();
    }
    // Not part of SetUp, so that a test can first look at a storage folder without player songs.
    void CopyPlayerSongs() {
        fs::copy(fs::path(TOVRIK_TEST_DATA_DIR) / "songs" / "storage", storage, fs::copy_options::recursive);
    }
    // The name goes into the XML unescaped, so it must not contain characters such as & or <. The
    // name of the root element does not matter: these tests use i as well as s.
    static std::string Description(const std::string& name, int level) {
        return "<i><name>" + name + "</name><artist>x</artist><level>" + std::to_string(level) + "</level></i>";
    }

    fs::path storage;
    std::shared_ptr<FakePackStore> store;
};

// The order is that of the list file, not the alphabet: "tune" comes before "other". Paths of
// built-in songs carry no file extension, unlike those of player songs.
TEST_F(CatalogueTest, BuiltInSongsInListOrder) {
    std::vector<SongInfoPtr> songs = SongInfo::LoadMain();
    ASSERT_EQ(songs.size(), 2u);
    const SongInfo& tune = *songs[0];
    EXPECT_EQ(tune.path, "Songs/Main/tune");
    EXPECT_EQ(tune.name, "Tune");
    EXPECT_EQ(tune.artist, "Traditional");
    EXPECT_EQ(tune.level, 2);  // the first "level" counts
    EXPECT_EQ(tune.sublevel, 1);
    EXPECT_FLOAT_EQ(tune.PreviewStartTime, 30);
    EXPECT_FLOAT_EQ(tune.PreviewEndTime, 40);
    EXPECT_EQ(tune.Origin, SongOrigin::Resources);
    EXPECT_EQ(tune.Group, SongGroup::Main);
    EXPECT_EQ(tune.MelodyFilePath(), "Songs/Main/tune/melody");
    EXPECT_EQ(tune.BackingFilePath(), "Songs/Main/tune/backing");
    ASSERT_TRUE(tune.LocalizedNames);
    EXPECT_EQ(tune.LocalizedNames->at("de-DE"), "Weise");

    const SongInfo& other = *songs[1];
    EXPECT_EQ(other.path, "Songs/Main/other");
    EXPECT_FLOAT_EQ(other.PreviewStartTime, 5);
    EXPECT_FLOAT_EQ(other.PreviewEndTime, 9);
    EXPECT_FALSE(other.LocalizedNames);

    EXPECT_EQ(SongInfo::LoadSingleMain("other")->name, "Other");
}

// Preview times and level may be missing and are then 0. Name and artist may not, as the next test
// shows for the artist.
TEST_F(CatalogueTest, PreviewDefaults) {
    SongInfoPtr none = SongInfo::ParseDescription("<s><name>a</name><artist>b</artist></s>", "test");
    EXPECT_FLOAT_EQ(none->PreviewStartTime, 0);
    EXPECT_FLOAT_EQ(none->PreviewEndTime, 0);
    EXPECT_EQ(none->level, 0);
}

// Built-in songs load all or none: "tune" stays intact throughout, yet the damage to "other" makes
// LoadMain throw. The two preview cases hold numbers that fit a 32-bit int, so they have to be
// refused by their range and not by the parsing.
TEST_F(CatalogueTest, OneDamagedDescriptionFailsTheWholeList) {
    struct Case {
        const char* name;
        std::string info;
    };
    const Case cases[] = {
        {"two names", "<s><name>a</name><name>b</name><artist>x</artist></s>"},
        {"no artist", "<s><name>a</name></s>"},
        {"malformed", "<s><name>a</name><artist>x</artist>"},
        {"level not a number", "<s><name>a</name><artist>x</artist><level>two</level></s>"},
        {"preview start beyond any song", "<s><name>a</name><artist>x</artist><PreviewStartTime>2147483647</PreviewStartTime></s>"},
        {"preview end before the song", "<s><name>a</name><artist>x</artist><PreviewEndTime>-2147483648</PreviewEndTime></s>"},
        {"zone named twice", "<s><name>a</name><artist>x</artist><LocalizedNames><da>x</da><da>y</da></LocalizedNames></s>"},
    };
    for (const Case& c : cases) {
        WriteFile(resources / "Songs/Main/other/info.xml", c.info);
        engine::Resources::UnloadUnusedAssets();
        // Emptied for each case, or the message of an earlier one would satisfy the check below.
        errors.clear();
        EXPECT_THROW(SongInfo::LoadMain(), SongDescriptionError) << c.name;
        EXPECT_FALSE(errors.empty()) << c.name;
    }
    fs::remove(resources / "Songs/Main/other/info.xml");
    engine::Resources::UnloadUnusedAssets();
    EXPECT_THROW(SongInfo::LoadMain(), SongDescriptionError) << "missing description";
}

TEST_F(CatalogueTest, BuiltInListLinesAreTakenAsWritten) {
    WriteFile(resources / "Songs/Main/list.txt", "  tune\r\nother\r\n");
    engine::Resources::UnloadUnusedAssets();
    // The carriage return stays in "tune\r", which names no folder.
    EXPECT_THROW(SongInfo::LoadMain(), SongDescriptionError);

    // Blank lines are skipped, so a list made of nothing else gives an empty result and no
    // exception.
    WriteFile(resources / "Songs/Main/list.txt", "\n\n");
    engine::Resources::UnloadUnusedAssets();
    EXPECT_TRUE(SongInfo::LoadMain().empty());
}

// A missing folder counts as no songs. Paths are relative to the storage root, and the melody path
// has its extension, here .ogg.
TEST_F(CatalogueTest, PlayerSongsFromTheStorageFolder) {
    EXPECT_TRUE(SongInfo::LoadCustom().empty());  // no "Music/Custom" yet
    CopyPlayerSongs();
    std::vector<SongInfoPtr> songs = SongInfo::LoadCustom();
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(songs[0]->path, "Music/Custom/a-mine");
    EXPECT_EQ(songs[1]->path, "Music/Custom/b-mine");
    EXPECT_EQ(songs[1]->name, "Mine B");
    EXPECT_EQ(songs[1]->Origin, SongOrigin::Folder);
    EXPECT_EQ(songs[1]->Group, SongGroup::Custom);
    EXPECT_EQ(songs[1]->MelodyFilePath(), "Music/Custom/b-mine/melody.ogg");

    EXPECT_TRUE(SongInfo::HasCustomFolders());
}

// A folder made by hand that cannot be read hides none of the others: it is left out and
// named, whatever is wrong with it.
TEST_F(CatalogueTest, ADamagedPlayerSongFolderIsLeftOutAndNamed) {
    CopyPlayerSongs();
    fs::create_directories(storage / "Music/Custom/c-no-info");
    WriteFile(storage / "Music/Custom/d-bad-xml/info.xml", "<song><name>Half");
    // A folder bearing the file's name: the path exists, yet it cannot be read as a file.
    fs::create_directories(storage / "Music/Custom/e-info-is-a-folder/info.xml");
    std::vector<std::string> leftOut;
    std::vector<SongInfoPtr> songs = SongInfo::LoadCustom(&leftOut);
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(songs[0]->path, "Music/Custom/a-mine");
    EXPECT_EQ(songs[1]->path, "Music/Custom/b-mine");
    EXPECT_EQ(leftOut, (std::vector<std::string>{"c-no-info", "d-bad-xml", "e-info-is-a-folder"}));
    // Other messages may stand in errors too, so those about left-out folders are picked by their
    // wording. They give the whole path, while leftOut holds the bare folder names.
    std::vector<std::string> told;
    for (const std::string& e : errors)
        if (e.find("is left out") != std::string::npos) told.push_back(e);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_NE(told[0].find("\"Music/Custom/c-no-info\" is left out"), std::string::npos) << told[0];
    EXPECT_NE(told[1].find("\"Music/Custom/d-bad-xml\""), std::string::npos) << told[1];

    fs::remove_all(storage / "Music/Custom");
    fs::create_directories(storage / "Music/Custom");
    EXPECT_FALSE(SongInfo::HasCustomFolders()) << "an empty folder holds no songs";
}

// The name is looked up at the call, not at loading: the same objects answer differently after the
// language changes. For a built-in song the entry in its own description comes first, then the
// text "track" plus folder name, then a marker naming the missing key.
TEST_F(CatalogueTest, TranslatedNames) {
    WriteFile(resources / "Localization/Localization de-DE.csv", "key,de-DE\ntrack other,Anderes\nMusic/Custom/x,Meins");
    Language::Load(LanguageZone::de_de);
    std::vector<SongInfoPtr> main = SongInfo::LoadMain();
    EXPECT_EQ(main[0]->GetTranslatedName(), "Weise");
    EXPECT_EQ(main[1]->GetTranslatedName(), "Anderes");

    Language::Load(LanguageZone::en_gb);
    EXPECT_EQ(main[0]->GetTranslatedName(), "Tune (en)");  // no en-GB entry: "track tune"
    EXPECT_EQ(main[1]->GetTranslatedName(), "[undefined (id: track other)]");

    // A player's song shows the name from its description, while for the pack song below the
    // translation wins over its own name.
    SongInfo custom;
    custom.path = "Music/Custom/x";
    custom.name = "Own name";
    custom.Group = SongGroup::Custom;
    EXPECT_EQ(custom.GetTranslatedName(), "Own name");
    SongInfo pack;
    pack.path = "Pack1/song";
    pack.name = "Pack name";
    pack.Group = SongGroup::Extra;
    EXPECT_EQ(pack.GetTranslatedName(), "Pack song title");
}

// The store hands out levels 3, 1, 2 and the list comes back as 1, 2, 3, hence B, C, A. As with
// built-in songs, one missing description fails the whole pack.
TEST_F(CatalogueTest, PackSongsSortedByLevel) {
    store->songsOfPack["P"] = {"P/a", "P/b", "P/c"};
    store->infos = {{"P/a", Description("A", 3)}, {"P/b", Description("B", 1)}, {"P/c", Description("C", 2)}};
    std::vector<SongInfoPtr> songs = SongInfo::LoadExtraFromPack("P");
    std::vector<std::string> names;
    for (auto& s : songs) {
        names.push_back(s->name);
        EXPECT_EQ(s->Group, SongGroup::Extra);
        EXPECT_EQ(s->Origin, SongOrigin::AssetBundle);
        EXPECT_EQ(s->MelodyFilePath(), s->path + "/");
    }
    EXPECT_THAT(names, ElementsAre("B", "C", "A"));

    store->infos.erase("P/c");
    EXPECT_THROW(SongInfo::LoadExtraFromPack("P"), SongDescriptionError);
}

TEST_F(CatalogueTest, PackDescriptionsAndStates) {
    // A pack without its basic files is passed over silently, so two of three remain, in list
    // order. The unknown key "Extra" in the first text does no harm, and a colour that is not
    // given stays unset.
    store->packList = {"Pack1", "Pack2", "Pack3"};
    store->basic = {"Pack1", "Pack2"};  // Pack3 has not been fetched
    store->packInfos["Pack1"] =
        R"j({"Id":"Pack1","Name":"First","ShowTitle":true,"MinGameVersion":35000,"MusicTextColor":"#FF0000","Extra":1})j";
    store->packInfos["Pack2"] = R"j({"Id":"Pack2","Name":"Second","LocalizedNames":{"en-GB":"Second (en)"}})j";
    std::vector<std::shared_ptr<PackInfo>> packs = PackInfo::GetPackInfoList();
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(packs[0]->Name, "First");
    EXPECT_TRUE(packs[0]->ShowTitle);
    EXPECT_EQ(packs[0]->MinGameVersion, 35000);
    EXPECT_EQ(packs[0]->MusicTextColor, "#FF0000");
    EXPECT_FALSE(packs[0]->MusicButtonDownColor);
    EXPECT_EQ(packs[0]->GetTranslatedName(), "Album One");
    EXPECT_EQ(packs[1]->GetTranslatedName(), "Second (en)");

    // Basic files without a description give null and one logged error, not an exception. The
    // exact match also shows that nothing was logged before.
    store->basic.insert("Pack3");
    EXPECT_EQ(PackInfo::LoadSingle("Pack3"), nullptr);
    EXPECT_THAT(errors, ElementsAre("Tried to load pack info for ID Pack3 but couldn't find it!"));

    // The state is asked from the store at each call. Basic files alone count as not downloaded,
    // and a running download outranks complete files.
    EXPECT_EQ(packs[0]->GetPackState(), PackState::NotDownloaded);
    store->complete.insert("Pack1");
    EXPECT_EQ(packs[0]->GetPackState(), PackState::Available);
    store->downloading.insert("Pack1");
    EXPECT_EQ(packs[0]->GetPackState(), PackState::Downloading);
}

// Origin decides where the score is read: resources, storage folder or pack store. A missing or
// empty score gives null, while a time-wise one throws.
TEST_F(CatalogueTest, ScoresByOrigin) {
    CopyPlayerSongs();
    SongInfoPtr builtIn = SongInfo::LoadSingleMain("tune");
    auto score = SongFilesReader::LoadScore(*builtIn);
    ASSERT_TRUE(score);
    EXPECT_EQ(score->Work->WorkTitle, "Ties");

    std::vector<SongInfoPtr> custom = SongInfo::LoadCustom();
    EXPECT_EQ(SongFilesReader::LoadScore(*custom[0]), nullptr);  // empty score.xml
    EXPECT_TRUE(SongFilesReader::LoadScore(*custom[1]));
    EXPECT_EQ(SongFilesReader::LoadScore(*SongInfo::LoadSingleMain("other")), nullptr);  // no score

    SongInfo pack;
    pack.path = "P/a";
    pack.Origin = SongOrigin::AssetBundle;
    store->scores["P/a"] = ReadFixture("musicxml/timewise.xml");
    try {
        SongFilesReader::LoadScore(pack);
        FAIL() << "time-wise score accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "MusicXml.Domain.ScoreTimeWise not supported");
    }
}

// The cache goes by the song object, not its path: two objects for "tune" get separate scores. For
// the same object the same score comes back, edits included.
TEST_F(CatalogueTest, ScoreCacheKeepsTheScoreOfTheSameSongObject) {
    CopyPlayerSongs();
    EXPECT_EQ(SongScoreCache::GetOrLoadScore(nullptr), nullptr);
    SongInfoPtr first = SongInfo::LoadSingleMain("tune");
    SongInfoPtr sameSongOtherObject = SongInfo::LoadSingleMain("tune");

    auto a = SongScoreCache::GetOrLoadScore(first);
    ASSERT_TRUE(a);
    a->Parts[0].Measures[1].MeasureElements.clear();  // the sheet edits the shared score
    EXPECT_EQ(SongScoreCache::GetOrLoadScore(first), a);

    auto b = SongScoreCache::GetOrLoadScore(sameSongOtherObject);
    EXPECT_NE(b, a);
    EXPECT_FALSE(b->Parts[0].Measures[1].MeasureElements.empty());
    // One score is held at a time, so loading the second object pushed out the first. The test
    // still holds a, so a new score cannot land at its address and the comparison is reliable.
    EXPECT_NE(SongScoreCache::GetOrLoadScore(first), a);  // read again after another selection

    SongInfoPtr empty = SongInfo::LoadCustom()[0];
    EXPECT_EQ(SongScoreCache::GetOrLoadScore(empty), nullptr);

    // A failing read caches nothing: the previous score is not handed out for it.
    SongInfoPtr broken = SongInfo::LoadCustom()[1];
    // A score without parts makes the parser throw. Asking twice shows that the failed first read
    // leaves nothing the second could return.
    WriteFile(storage / "Music/Custom/b-mine/score.xml", "<score-partwise><part-list/></score-partwise>");
    EXPECT_THROW(SongScoreCache::GetOrLoadScore(broken), MusicXml::ParserScorePartsMissingException);
    EXPECT_THROW(SongScoreCache::GetOrLoadScore(broken), MusicXml::ParserScorePartsMissingException);
}

}  // namespace
}  // namespace tovrik
