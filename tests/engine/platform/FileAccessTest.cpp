/*
 * Exercises file access on a real temporary folder that the StorageTest fixture installs as the
 * storage root. The tests pass mostly root-relative paths to FileAccess, while RawBytes, WriteRaw
 * and Entries go to the disk directly and so show marks and temporary files that FileAccess strips
 * or hides. Errors logged meanwhile gather in the fixture's errors vector, and the
 * failBeforeRename hook cuts a write short just before its last step. The closing tests turn to
 * Storage itself: which default root the environment gives, and when the folder is created.
 */
#include "engine/platform/FileAccess.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/engine/platform/PlatformTestSupport.h"

namespace engine {
namespace {

using platform_test::StorageTest;
using FileAccessTest = StorageTest;

// A file that cannot be opened yields an empty string rather than an exception, so a missing file
// shows up as a failed comparison.
std::string RawBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file with exactly these bytes. It neither creates parent folders nor reports
// a failure, so the folder must exist beforehand.
void WriteRaw(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

TEST_F(FileAccessTest, TextRoundTripsUnderTheStorageRootWithOneByteOrderMark) {
    ASSERT_TRUE(FileAccess::WriteAllText("Internal/userdata", "{\"a\": \"ü\"}"));
    // A hex escape takes in all hex digits that follow it, so text directly after \xBF in these
    // literals must not start with 0-9 or a-f.
    EXPECT_EQ(RawBytes(root / "Internal" / "userdata"), "\xEF\xBB\xBF{\"a\": \"ü\"}");
    EXPECT_EQ(FileAccess::ReadAllText("Internal/userdata"), "{\"a\": \"ü\"}");

    // Text that already carries a mark does not get a second one.
    ASSERT_TRUE(FileAccess::WriteAllText("twice", "\xEF\xBB\xBFx"));
    EXPECT_EQ(RawBytes(root / "twice"), "\xEF\xBB\xBFx");

    // With false as the third argument no mark is written, so the file holds just the five digits.
    ASSERT_TRUE(FileAccess::WriteAllText("plain.txt", "35607", false));
    EXPECT_EQ(RawBytes(root / "plain.txt"), "35607");
}

TEST_F(FileAccessTest, ReadingSkipsOnlyALeadingByteOrderMark) {
    struct Case {
        std::string_view stored, read;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBFhello", "hello"},
        {"hello", "hello"},
        {"\xEF\xBB\xBF", ""},
        {"", ""},
        {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},             // not leading
        {"\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},  // only one is a mark
        {"\xEF\xBB", "\xEF\xBB"},                       // a partial mark is data
    };
    // All rows reuse one file; WriteRaw truncates it, so a short row cannot keep the tail of a
    // longer one before it.
    for (const auto& c : cases) {
        WriteRaw(root / "f", c.stored);
        // A failed read gives no value at all, so the rows expecting "" also check that an empty
        // file, or one holding only a mark, still counts as read. PrintToString keeps unprintable
        // bytes legible in a failure message.
        EXPECT_EQ(FileAccess::ReadAllText("f"), std::string(c.read)) << ::testing::PrintToString(std::string(c.stored));
    }
}

TEST_F(FileAccessTest, BytesRoundTripIncludingZerosAndEmpty) {
    // The zeros would end a C string early, and the mark bytes in the middle must come back as
    // plain data.
    const std::vector<uint8_t> data = {0, 1, 0xEF, 0xBB, 0xBF, 0, 255};
    // None of the parent folders exist yet; the write has to create them.
    ASSERT_TRUE(FileAccess::WriteAllBytes("Music/DLC/pack/base", data));
    EXPECT_EQ(FileAccess::ReadAllBytes("Music/DLC/pack/base"), data);
    // An empty file reads back as an empty vector, which is different from the missing value of a
    // failed read.
    ASSERT_TRUE(FileAccess::WriteAllBytes("empty", {}));
    EXPECT_EQ(FileAccess::ReadAllBytes("empty"), std::vector<uint8_t>{});
}

TEST_F(FileAccessTest, CrashBeforeRenameKeepsTheOldFileAndLeavesNoTemporaryFile) {
    // This write must come before the hook is set, since with the hook on it would fail too.
    ASSERT_TRUE(FileAccess::WriteAllText("Users/Ann/profile.json", "old"));
    FileAccess::TestHooks::failBeforeRename = true;

    EXPECT_FALSE(FileAccess::WriteAllText("Users/Ann/profile.json", "new"));
    EXPECT_FALSE(FileAccess::WriteAllBytes("Users/Ann/profile.json", std::vector<uint8_t>{1, 2}));
    // A target that did not exist before must not come into being through a failed write.
    EXPECT_FALSE(FileAccess::WriteAllText("Users/Ann/never", "x"));

    EXPECT_EQ(FileAccess::ReadAllText("Users/Ann/profile.json"), "old");
    EXPECT_FALSE(FileAccess::Exists("Users/Ann/never"));
    // Entries lists hidden names too, so a leftover temporary file would appear here although
    // ListFiles would hide it.
    EXPECT_EQ(Entries(root / "Users" / "Ann"), std::vector<std::string>{"profile.json"});
    EXPECT_FALSE(errors.empty());
}

// A kill during a write leaves its temporary file behind; the next start sweeps those, at any
// depth, but not a fresh one (another copy of the game may be writing it) nor game files.
TEST_F(FileAccessTest, StartUpSweepDeletesOldTemporaryFilesOnly) {
    namespace fs = std::filesystem;
    fs::create_directories(root / "Music/DLC/pack/song");
    fs::create_directories(root / "Users/Ann");
    // One old file lies deep in the tree and one directly in the root, so the sweep has to cover
    // both.
    const fs::path old1 = root / "Music/DLC/pack/song/.tmp-content-a1b2", old2 = root / ".tmp-userdata-c3d4";
    const fs::path fresh = root / "Users/Ann/.tmp-profile.json-e5f6", kept = root / "Users/Ann/profile.json";
    // The files are written before their times are set back, because writing would renew the
    // modification time.
    for (const fs::path& p : {old1, old2, fresh, kept}) WriteRaw(p, "x");
    for (const fs::path& p : {old1, old2, kept})
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(2));
    // The count covers old1 and old2. The fresh file has the temporary name but not the age, and
    // profile.json has the age but not the name, so a file is swept only when both fit.
    EXPECT_EQ(FileAccess::SweepTemporaryFiles(), 2);
    EXPECT_FALSE(fs::exists(old1));
    EXPECT_FALSE(fs::exists(old2));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(kept));
}

TEST_F(FileAccessTest, FailedCopyKeepsTheOldTarget) {
    ASSERT_TRUE(FileAccess::WriteAllText("a", "new"));
    ASSERT_TRUE(FileAccess::WriteAllText("b", "old"));
    // Set only after both files are in place. Copy obeys the same hook as the writes, so it too
    // must prepare its result apart from the target.
    FileAccess::TestHooks::failBeforeRename = true;
    EXPECT_FALSE(FileAccess::Copy("a", "b", true));
    EXPECT_EQ(FileAccess::ReadAllText("b"), "old");
    // Just a and b remain; a third entry would be a temporary file left by the failed copy.
    EXPECT_EQ(Entries(root).size(), 2u);
}

TEST_F(FileAccessTest, WriteOverAFolderFailsAndKeepsTheFolder) {
    ASSERT_TRUE(FileAccess::CreateDirectory("Users/Ann"));
    ASSERT_TRUE(FileAccess::WriteAllText("Users/Ann/profile.json", "p"));
    EXPECT_FALSE(FileAccess::WriteAllText("Users/Ann", "x"));
    EXPECT_EQ(FileAccess::ReadAllText("Users/Ann/profile.json"), "p");
    // The listing of the parent shows that the failed write left no temporary file beside the
    // folder.
    EXPECT_EQ(Entries(root / "Users"), std::vector<std::string>{"Ann"});
}

TEST_F(FileAccessTest, PathsThatClimbOutOfTheStorageFolderAreRefused) {
    // A sibling of the root, named after it, so that a path climbing one level would land where
    // the test can look for it.
    const std::filesystem::path outside = root.parent_path() / (root.filename().string() + "-outside");
    const std::string climb = "../" + outside.filename().string();
    EXPECT_FALSE(FileAccess::WriteAllText(climb, "x"));
    // One step down and two up ends one level above the root, so checking only the start of the
    // path for ".." would miss it.
    EXPECT_FALSE(FileAccess::WriteAllText("Users/../../" + outside.filename().string(), "x"));
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_FALSE(FileAccess::ReadAllText("../etc/passwd"));
    EXPECT_FALSE(FileAccess::DeleteDirectory(".."));
    // One error for each refused call: two writes, one read and one delete.
    EXPECT_EQ(errors.size(), 4u);

    // ".." that stays inside is fine, and absolute paths are taken as they are.
    EXPECT_TRUE(FileAccess::WriteAllText("Users/../inside", "x"));
    EXPECT_TRUE(FileAccess::Exists(root / "inside"));
}

TEST_F(FileAccessTest, MissingFilesReadAsNothingWithAnError) {
    EXPECT_FALSE(FileAccess::ReadAllText("nope"));
    EXPECT_FALSE(FileAccess::ReadAllBytes("nope"));
    // Each failed read logs one error. The count is taken before the existence checks below, so it
    // says nothing about them.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_FALSE(FileAccess::Exists("nope"));
    EXPECT_FALSE(FileAccess::DirectoryExists("nope"));
}

TEST_F(FileAccessTest, ExistsTellsFilesFromFolders) {
    ASSERT_TRUE(FileAccess::WriteAllText("Music/Custom/song/info.xml", "<x/>"));
    EXPECT_TRUE(FileAccess::Exists("Music/Custom/song/info.xml"));
    EXPECT_FALSE(FileAccess::Exists("Music/Custom/song"));
    EXPECT_TRUE(FileAccess::DirectoryExists("Music/Custom/song"));
    EXPECT_FALSE(FileAccess::DirectoryExists("Music/Custom/song/info.xml"));
    // The empty path means the storage root itself.
    EXPECT_TRUE(FileAccess::DirectoryExists(""));
}

TEST_F(FileAccessTest, CopyRespectsOverwrite) {
    ASSERT_TRUE(FileAccess::WriteAllText("a", "A"));
    ASSERT_TRUE(FileAccess::WriteAllText("b", "B"));
    EXPECT_FALSE(FileAccess::Copy("a", "b", false));
    EXPECT_EQ(FileAccess::ReadAllText("b"), "B");
    EXPECT_TRUE(FileAccess::Copy("a", "b", true));
    EXPECT_EQ(FileAccess::ReadAllText("b"), "A");
    // Copy creates the missing folders sub and sub/dir on its way.
    EXPECT_TRUE(FileAccess::Copy("a", "sub/dir/c", false));
    EXPECT_EQ(FileAccess::ReadAllText("sub/dir/c"), "A");
    EXPECT_TRUE(FileAccess::Copy("a", "a", true));  // onto itself: unchanged
    EXPECT_EQ(FileAccess::ReadAllText("a"), "A");
    EXPECT_FALSE(FileAccess::Copy("missing", "d", true));
    // A copy without a source must not leave an empty target behind.
    EXPECT_FALSE(FileAccess::Exists("d"));
}

TEST_F(FileAccessTest, MoveNeverReplacesAnExistingTarget) {
    ASSERT_TRUE(FileAccess::WriteAllText("a", "A"));
    ASSERT_TRUE(FileAccess::WriteAllText("b", "B"));
    // Move has no overwrite switch: an existing target makes it fail, and both files keep their
    // contents.
    EXPECT_FALSE(FileAccess::Move("a", "b"));
    EXPECT_EQ(FileAccess::ReadAllText("a"), "A");
    EXPECT_EQ(FileAccess::ReadAllText("b"), "B");

    EXPECT_TRUE(FileAccess::Move("a", "Users/Bo/a"));
    EXPECT_FALSE(FileAccess::Exists("a"));
    EXPECT_EQ(FileAccess::ReadAllText("Users/Bo/a"), "A");

    EXPECT_TRUE(FileAccess::Move("Users/Bo", "Users/Cy"));  // folders move too
    EXPECT_EQ(FileAccess::ReadAllText("Users/Cy/a"), "A");
    EXPECT_FALSE(FileAccess::Move("missing", "x"));
}

TEST_F(FileAccessTest, DeleteRemovesFilesOnly) {
    ASSERT_TRUE(FileAccess::WriteAllText("Internal/has_rated", "1"));
    EXPECT_FALSE(FileAccess::Delete("Internal"));
    EXPECT_TRUE(FileAccess::DirectoryExists("Internal"));
    EXPECT_TRUE(FileAccess::Delete("Internal/has_rated"));
    EXPECT_FALSE(FileAccess::Exists("Internal/has_rated"));
    // The result tells whether the file is absent afterwards, not whether this call removed it.
    EXPECT_TRUE(FileAccess::Delete("Internal/has_rated"));  // already gone
}

TEST_F(FileAccessTest, FolderOperations) {
    ASSERT_TRUE(FileAccess::CreateDirectory("Music/DLC/p1/songs"));
    ASSERT_TRUE(FileAccess::CreateDirectory("Music/DLC/p1/songs"));  // again: fine
    ASSERT_TRUE(FileAccess::WriteAllText("Music/DLC/p1/base", "b"));
    ASSERT_TRUE(FileAccess::WriteAllText("Music/DLC/dlclist", "[]"));
    ASSERT_TRUE(FileAccess::CreateDirectory("Music/DLC/p0"));

    // p1 was created before p0, so the expected order is by name and not by creation. The extra
    // parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(FileAccess::ListDirectories("Music/DLC"), (std::vector<std::string>{"p0", "p1"}));
    EXPECT_EQ(FileAccess::ListFiles("Music/DLC"), std::vector<std::string>{"dlclist"});
    EXPECT_TRUE(FileAccess::ListFiles("Music/none").empty());
    // Listing a missing folder is not an error. This check has to stay ahead of the refused calls
    // below.
    EXPECT_TRUE(errors.empty());

    // The folder still holds base and songs, so the deletion is recursive.
    EXPECT_TRUE(FileAccess::DeleteDirectory("Music/DLC/p1"));
    EXPECT_FALSE(FileAccess::DirectoryExists("Music/DLC/p1"));
    EXPECT_TRUE(FileAccess::DeleteDirectory("Music/DLC/p1"));  // already gone
    EXPECT_FALSE(FileAccess::DeleteDirectory("Music/DLC/dlclist"));
    EXPECT_TRUE(FileAccess::Exists("Music/DLC/dlclist"));

    EXPECT_TRUE(FileAccess::DeleteDirectoryContents("Music"));
    EXPECT_TRUE(FileAccess::DirectoryExists("Music"));
    EXPECT_TRUE(Entries(root / "Music").empty());

    EXPECT_FALSE(FileAccess::CreateDirectory("Music/../../x"));
    ASSERT_TRUE(FileAccess::WriteAllText("file", "f"));
    EXPECT_FALSE(FileAccess::CreateDirectory("file"));
}

TEST_F(FileAccessTest, TheStorageFolderItselfCannotBeDeleted) {
    ASSERT_TRUE(FileAccess::WriteAllText("Internal/userdata", "u"));
    EXPECT_FALSE(FileAccess::DeleteDirectory(""));
    EXPECT_FALSE(FileAccess::DeleteDirectory("."));
    // The absolute spelling of the root must be recognised as well as the empty path and ".".
    EXPECT_FALSE(FileAccess::DeleteDirectory(root));
    EXPECT_TRUE(FileAccess::Exists("Internal/userdata"));
}

TEST_F(FileAccessTest, ListingHidesLeftoverTemporaryFiles) {
    // What a power cut between write and rename leaves behind.
    WriteRaw(root / ".tmp-profile.json-abcdefgh", "half");
    ASSERT_TRUE(FileAccess::WriteAllText("profile.json", "p"));
    EXPECT_EQ(FileAccess::ListFiles(""), std::vector<std::string>{"profile.json"});
}

TEST_F(FileAccessTest, WrittenFilesFollowTheUmask) {
    ASSERT_TRUE(FileAccess::WriteAllText("f", "x"));
    auto perms = std::filesystem::status(root / "f").permissions();
    // The mask can only be read by setting it, so it is 0 for a moment and is put back on the next
    // line.
    mode_t mask = ::umask(0);
    ::umask(mask);
    // With a mask of 022, for example, 0666 & ~022 gives 0644.
    auto expected = static_cast<std::filesystem::perms>(0666 & ~mask);
    EXPECT_EQ(perms & std::filesystem::perms::all, expected);
}

TEST(StorageRoot, DefaultFollowsXdgDataHomeThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // The values are copied because setenv may invalidate what getenv returned. Afterwards the old
    // pointers serve only to tell unset from set.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_DATA_HOME", "/data/x", 1);
    ::setenv("HOME", "/home/u", 1);
    EXPECT_EQ(Storage::DefaultRoot(), std::filesystem::path("/data/x/tovrik"));
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative XDG_DATA_HOME is treated as if it were unset, so HOME decides.
    EXPECT_EQ(Storage::DefaultRoot(), std::filesystem::path("/home/u/.local/share/tovrik"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Storage::DefaultRoot(), std::filesystem::path("/home/u/.local/share/tovrik"));

    // Reached even when a check above fails, because EXPECT does not leave the test; an ASSERT
    // there would skip the restoring.
    oldXdg ? (void)::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : (void)::unsetenv("XDG_DATA_HOME");
    oldHome ? (void)::setenv("HOME", savedHome.c_str(), 1) : (void)::unsetenv("HOME");
}

TEST_F(FileAccessTest, RootIsCreatedOnFirstUse) {
    Storage::SetRoot(root / "nested" / "store");
    // SetRoot only notes the path. Root() in the next check creates the folder, so these lines
    // must keep their order.
    EXPECT_FALSE(std::filesystem::exists(root / "nested"));
    EXPECT_EQ(Storage::Root(), root / "nested" / "store");
    EXPECT_TRUE(std::filesystem::is_directory(root / "nested" / "store"));
}

}  // namespace
}  // namespace engine
