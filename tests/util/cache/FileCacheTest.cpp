/*
 * Checks a file cache that keeps each item in its own file and maps ids to file names in a JSON
 * registry beside them. Most tests add items, change files behind the cache's back or open the
 * folder again, then compare the files, the returned texts and the logs. Opening a folder a second
 * time stands for a restart, because the new cache has to work from what is on disk. The fixture
 * supplies the host whose logs are inspected and counts how often bytes are turned back into text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/FileAccess.h"
#include "tests/support/TestHost.h"
#include "util/cache/FileCache.h"

using engine::FileAccess;
using engine::LogLevel;
using tovrik::FileCache;
using tovrik::FileCacheRegistry;
using tovrik::test::TestHost;

namespace {

struct FileCacheTest : ::testing::Test {
    TestHost host;
    // Counts only the way from bytes to text, so it tells how many Gets had to decode an item.
    int conversions = 0;

    // The second converter captures this, so a cache must not be used after its fixture is gone.
    std::shared_ptr<FileCache<std::string>> Open(std::string_view folder = "texts", bool memory = false) {
        return FileCache<std::string>::LoadOrCreateCache(
            folder, [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); },
            [this](const std::vector<uint8_t>& b) {
                ++conversions;
                return std::string(b.begin(), b.end());
            },
            memory);
    }
    // The placeholder keeps a missing file apart from an empty one.
    static std::string Text(const std::string& path) { return FileAccess::ReadAllText(path).value_or("<missing>"); }
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    static void Write(const std::string& path, const std::string& text) {
        ASSERT_TRUE(FileAccess::WriteAllText(path, text, false));
    }
};

}  // namespace

TEST_F(FileCacheTest, ItemsSurviveAReopenThroughTheRegistry) {
    auto cache = Open();
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->basePath(), "App Caches/texts");
    cache->Add("song one", "first");
    cache->Add("song two", "second");

    auto registry = nlohmann::json::parse(Text("App Caches/texts/cache-registry.json"));
    EXPECT_EQ(registry["Version"], 35607);
    // The conversion to string throws if the entry is missing or isn't text, which also fails the
    // test.
    const std::string name = registry["FileMapping"]["song one"];
    EXPECT_EQ(name, FileCacheRegistry::HashName("song one"));
    EXPECT_EQ(Text("App Caches/texts/" + name), "first");

    auto again = Open();
    EXPECT_EQ(again->Get("song one"), "first");
    EXPECT_EQ(again->Get("song two"), "second");
    EXPECT_EQ(again->Get("unknown"), "");
    EXPECT_EQ(host.CountLogs(LogLevel::Warning), 0);
}

TEST_F(FileCacheTest, MemoryCopySparesTheFileReads) {
    struct Case {
        bool memory;
        int conversions;  // after Add and three Gets
    };
    // Without the memory copy each of the three Gets decodes the file; with it, Add has already
    // kept the text and none does.
    for (Case c : {Case{false, 3}, Case{true, 0}}) {
        conversions = 0;
        // Separate folders, so the second case doesn't start with the first one's files.
        auto cache = Open(c.memory ? "with memory" : "without memory", c.memory);
        cache->Add("a", "x");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(cache->Get("a"), "x");
        EXPECT_EQ(conversions, c.conversions) << "memory " << c.memory;
    }
}

// Files without a registry can't be matched to ids, so opening clears them, subfolders included.
// The neighbouring folder must stay as it is, and no warning is expected.
TEST_F(FileCacheTest, FolderWithoutRegistryIsEmptied) {
    Write("App Caches/texts/stray.bin", "old");
    Write("App Caches/texts/sub/deep.bin", "old");
    Write("App Caches/other/keep.bin", "kept");
    auto cache = Open();
    EXPECT_FALSE(FileAccess::Exists("App Caches/texts/stray.bin"));
    EXPECT_FALSE(FileAccess::DirectoryExists("App Caches/texts/sub"));
    EXPECT_TRUE(FileAccess::Exists("App Caches/texts/cache-registry.json"));
    EXPECT_EQ(Text("App Caches/other/keep.bin"), "kept");
    EXPECT_EQ(host.CountLogs(LogLevel::Warning), 0);
}

TEST_F(FileCacheTest, UnreadableRegistryIsLoggedAndStartsAfresh) {
    Open()->Add("a", "x");
    Write("App Caches/texts/cache-registry.json", "{ not json");
    auto cache = Open();
    EXPECT_TRUE(host.Logged(LogLevel::Exception, "cache-registry.json"));
    EXPECT_EQ(cache->Get("a"), "");
    // The file of "a" is removed as well, since no id leads to it any more.
    EXPECT_EQ(FileAccess::ListFiles("App Caches/texts"), std::vector<std::string>{"cache-registry.json"});
    EXPECT_TRUE(nlohmann::json::parse(Text("App Caches/texts/cache-registry.json"))["FileMapping"].empty());
}

TEST_F(FileCacheTest, KnownIdRewritesItsFileWithoutSavingTheRegistry) {
    auto cache = Open();
    cache->Add("a", "one");
    const std::string registryFile = "App Caches/texts/cache-registry.json";
    auto marked = nlohmann::json::parse(Text(registryFile));
    marked["Marker"] = true;  // gone if the registry were written again
    Write(registryFile, marked.dump());
    cache->Add("a", "two");
    EXPECT_TRUE(nlohmann::json::parse(Text(registryFile)).contains("Marker"));
    // Opening again shows that the new text went to the file that the unchanged registry already
    // names.
    EXPECT_EQ(Open()->Get("a"), "two");
}

TEST_F(FileCacheTest, IdsWhoseHashesMeetKeepTheirOwnFiles) {
    // "other" already holds the name that "new" hashes to.
    const std::string taken = FileCacheRegistry::HashName("new");
    nlohmann::json registry = {{"Version", 35607}, {"FileMapping", {{"other", taken}}}};
    Write("App Caches/texts/cache-registry.json", registry.dump());
    Write("App Caches/texts/" + taken, "other's");
    auto cache = Open();
    cache->Add("new", "new's");
    EXPECT_EQ(cache->Get("other"), "other's");
    EXPECT_EQ(cache->Get("new"), "new's");
    EXPECT_NE(*cache->registry().Find("new"), taken);
}

TEST_F(FileCacheTest, RegistryNamesOutsideTheFolderAreDropped) {
    Write("App Caches/victim.txt", "safe");
    // Seen from App Caches/texts, "../victim.txt" is the file written above. The entry is dropped,
    // so Add gives "evil" a new name inside the folder.
    nlohmann::json registry = {{"FileMapping", {{"evil", "../victim.txt"}, {"fine", "123"}}}};
    Write("App Caches/texts/cache-registry.json", registry.dump());
    auto cache = Open();
    EXPECT_TRUE(host.Logged(LogLevel::Error, "evil"));
    cache->Add("evil", "overwritten?");
    EXPECT_EQ(Text("App Caches/victim.txt"), "safe");
    EXPECT_EQ(cache->Get("evil"), "overwritten?");
}

TEST_F(FileCacheTest, DeleteRemovesTheFileAndAddWritesItAgain) {
    auto cache = Open("texts", true);
    cache->Add("a", "x");
    // Worked out before Delete and used again after the second Add, which must write to the same
    // name.
    const std::string file = "App Caches/texts/" + *cache->registry().Find("a");
    cache->Delete("a");
    EXPECT_FALSE(FileAccess::Exists(file));
    // The memory copy is on here, so this also shows that Delete clears it.
    EXPECT_EQ(cache->Get("a"), "");
    cache->Delete("never added");
    cache->Add("a", "y");
    EXPECT_EQ(Text(file), "y");
    EXPECT_EQ(host.CountLogs(LogLevel::Error), 0);
}

TEST_F(FileCacheTest, FailedItemWriteReachesTheCallerAndKeepsTheOldFile) {
    auto cache = Open();
    cache->Add("a", "old");
    // The switch is static and outlives the cache, so it has to be turned off again. EXPECT_THROW
    // lets the test go on to that line even if the check fails.
    FileAccess::TestHooks::failBeforeRename = true;
    EXPECT_THROW(cache->Add("a", "new"), std::runtime_error);
    FileAccess::TestHooks::failBeforeRename = false;
    EXPECT_EQ(Open()->Get("a"), "old");
}

TEST_F(FileCacheTest, FolderNamesOutsideAppCachesAreRefused) {
    // This folder has no registry, so a name wrongly accepted for it, or for App Caches itself,
    // could empty it.
    Write("App Caches/precious/item", "kept");
    Write("outside.txt", "kept");
    // Names are judged after resolving their dots: "a/../../precious" comes down to "../precious"
    // and leaves App Caches, while "a/../nested/one" below stays inside as "nested/one".
    for (const char* name : {"", ".", "./", "..", "../", "../x", "a/../..", "a/../../precious", "/tmp/x"}) {
        // Cleared for each name, so that an earlier error can't satisfy the check.
        host.ClearLogs();
        EXPECT_EQ(Open(name), nullptr) << "'" << name << "'";
        EXPECT_TRUE(host.Logged(LogLevel::Error, "Cache folder name")) << "'" << name << "'";
    }
    EXPECT_EQ(Text("App Caches/precious/item"), "kept");
    EXPECT_EQ(Text("outside.txt"), "kept");
    ASSERT_TRUE(Open("a/../nested/one"));
    EXPECT_EQ(Open("a/../nested/one")->basePath(), "App Caches/nested/one");
}
