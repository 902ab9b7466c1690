// Song pictures by origin, with the logo of the current language standing in.
#include "music/songs/SongIllustrationReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/localization/Language.h"
#include "music/packs/MusicDlcManager.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

namespace fs = std::filesystem;
using test::TestHost;

const fs::path kResources = fs::path(TOVRIK_SOURCE_DIR) / "resources";
const fs::path kPicture = kResources / "Songs/Main/first-note/illustration.png";  // 256 x 256
// Differs from the 256 of kPicture, so a texture's width alone tells the logo from the song
// picture.
constexpr int kLogoWidth = 512;

SongInfo Song(SongOrigin origin, std::string path) {
    SongInfo s;
    s.Origin = origin;
    s.path = std::move(path);
    s.name = "Tune";
    return s;
}

class SongIllustrationReaderTest : public ::testing::Test {
protected:
    // A player's song folder; `png` is copied in as its picture when given.
    SongInfo FolderSong(const fs::path* png, const std::string& bytes = {}) {
        SongInfo s = Song(SongOrigin::Folder, "Music/Custom/tune");
        const fs::path dir = host.storage() / s.path;
        fs::create_directories(dir);
        if (png) fs::copy_file(*png, dir / SongIllustrationReader::FolderFileName);
        // Lets a test stage a damaged picture under the right file name; binary mode keeps the
        // bytes unchanged. The unnamed stream closes at the end of the statement, before Load
        // reads the file.
        if (!bytes.empty()) std::ofstream(dir / SongIllustrationReader::FolderFileName, std::ios::binary) << bytes;
        return s;
    }
    // Compares pointers, not pixels: the fallback has to be the very texture the manager hands
    // out. A null result does not count as the default.
    static bool IsDefault(const std::shared_ptr<engine::Texture>& t) {
        return t && t == MusicDlcManager::GetDefaultIllustration();
    }

    TestHost host;
};

TEST_F(SongIllustrationReaderTest, EachOriginReadsItsOwnPicture) {
    auto builtIn = SongIllustrationReader::Load(Song(SongOrigin::Resources, "Songs/Main/first-note"));
    ASSERT_NE(builtIn, nullptr);
    EXPECT_FALSE(IsDefault(builtIn));
    EXPECT_EQ(builtIn->width(), 256);

    auto folder = SongIllustrationReader::Load(FolderSong(&kPicture));
    ASSERT_NE(folder, nullptr);
    EXPECT_FALSE(IsDefault(folder));
    EXPECT_EQ(folder->width(), 256);
    EXPECT_EQ(folder->height(), 256);
}

TEST_F(SongIllustrationReaderTest, MissingPicturesGiveTheDefaultQuietlyADamagedOneWithAnError) {
    struct Case {
        const char* what;
        SongInfo song;
    };
    // Each row lacks its picture for a different reason, and none of them may be logged as an
    // error.
    const Case cases[] = {
        {"folder song without a picture", FolderSong(nullptr)},
        {"built-in song without a picture", Song(SongOrigin::Resources, "Songs/Main/no-such-song")},
        {"pack song without a pack store", Song(SongOrigin::AssetBundle, "p1/s1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Keeps errors from an earlier row, or from building the rows, out of this row's count.
        host.ClearLogs();
        auto t = SongIllustrationReader::Load(c.song);
        EXPECT_TRUE(IsDefault(t));
        EXPECT_EQ(t->width(), kLogoWidth);
        EXPECT_EQ(host.CountLogs(engine::LogLevel::Error), 0);
    }
    host.ClearLogs();
    // This time the file exists but is no image, so the same default must come with at least one
    // logged error.
    EXPECT_TRUE(IsDefault(SongIllustrationReader::Load(FolderSong(nullptr, "not a picture at all"))));
    EXPECT_GE(host.CountLogs(engine::LogLevel::Error), 1);
}

TEST_F(SongIllustrationReaderTest, UnknownOriginIsLoggedAndGivesTheDefault) {
    auto t = SongIllustrationReader::Load(Song(static_cast<SongOrigin>(7), "somewhere"));
    EXPECT_TRUE(IsDefault(t));
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "Tried to load illustration from unknown origin: 7"));
}

TEST(SongIllustrationDefault, TheLogoOfTheCurrentLanguageWhenThereIsOne) {
    // Declared before the host, so it is destroyed after it. No songs are copied in, so the path
    // used below has no picture and Load must fall back.
    test::TempDir resources;
    fs::copy(kResources / "Localization", resources.path() / "Localization", fs::copy_options::recursive);
    fs::create_directories(resources.path() / "Textures/Logo");
    fs::copy_file(kResources / "Textures/Logo/Tovrik Logo.png", resources.path() / "Textures/Logo/Tovrik Logo.png");
    // The 256-wide song picture poses as the German logo: width 256 then proves that the de-DE
    // file was picked, and 512 for en_gb proves the plain logo, as no en-GB file exists here.
    fs::copy_file(kPicture, resources.path() / "Textures/Logo/Tovrik Logo de-DE.png");
    TestHost::Config config;
    config.resources = resources.path().string();
    TestHost host(config);

    Language::Load(LanguageZone::de_de);
    ASSERT_EQ(Language::CurrentZone(), LanguageZone::de_de);
    EXPECT_EQ(SongIllustrationReader::Load(Song(SongOrigin::Resources, "Songs/Main/none"))->width(), 256);
    Language::Load(LanguageZone::en_gb);
    EXPECT_EQ(SongIllustrationReader::Load(Song(SongOrigin::Resources, "Songs/Main/none"))->width(), kLogoWidth);
    // The chosen language is static and would carry over into later tests.
    Language::ResetForTests();
}

}  // namespace
}  // namespace tovrik
