/*
 * Checks loading asset bundles, ZIP archives whose manifest.json lists the assets by name and
 * type. Archives are built in memory or by the Python tool, loaded from memory, from a file or
 * asynchronously, and then compared with one shared set of expectations. Broken or oversized
 * archives must give no bundle and a logged reason, so the fixture collects the log lines.
 * Decoders and limits are registered on Bundle itself rather than on one bundle, which is why the
 * fixture resets them after each test.
 */
#include "tests/support/Skip.h"
#include "engine/bundles/Bundle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/bundles/BundleCreateRequest.h"
#include "engine/core/Log.h"
#include "tests/engine/bundles/ZipFiles.h"

using engine::AssetType;
using engine::Bundle;
using testbundles::Entry;
using testbundles::MakeZip;
using testbundles::SongEntries;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

// Stand-in for the audio module's clip: what a registered decoder makes.
struct FakeClip {
    // Either the entry name or the decoded bytes, depending on the decoder the test registers.
    std::string source;
};

// Gives each test its own folder and log record. The log sink is in place from construction, so
// messages logged during setup are kept too.
class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run in parallel from sharing a folder.
        folder = fs::temp_directory_path() / ("tovrik-bundles-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override {
        // Decoders and limits are shared by all bundles and would carry over into the next test. A
        // decoder may also refer to locals of the finished test body.
        Bundle::UnregisterDecoder<FakeClip>();
        Bundle::SetLimits(engine::BundleLimits{});
        // The sink writes into this fixture, so it must be gone before the fixture is.
        engine::Log::RemoveSink(sink);
        fs::remove_all(folder);
    }

    // Joins the error lines only. Warnings are left out, so a test that expects one searches lines
    // itself.
    std::string Errors() const {
        std::string all;
        for (const auto& l : lines)
            if (l.level >= engine::LogLevel::Error) all += l.text + "\n";
        return all;
    }

    fs::path folder;
    std::vector<engine::LogLine> lines;
    // Fixtures are built on the thread that runs the test, which makes this the id to compare log
    // calls with.
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> logThreads;
    // Declared last on purpose of order: the lists the sink writes to are already constructed when
    // the first message can arrive.
    int sink = engine::Log::AddSink([this](const engine::LogLine& line) {
        lines.push_back(line);
        logThreads.push_back(std::this_thread::get_id());
    });
};

// Holds what each way of loading the song archive must deliver. A failed ASSERT leaves only this
// helper, and the calling test carries on.
void ExpectSongBundle(Bundle& bundle) {
    auto score = bundle.LoadTextAsset("score");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->text(), "<score-partwise>\xC3\xA9</score-partwise>");  // BOM left off
    // The tags take 16 and 17 bytes and the accented letter 2, which makes 35; the byte order mark
    // adds 3.
    EXPECT_EQ(score->bytes().size(), 38u);  // the mark stays in the bytes
    // A second load returns the same object, not an equal copy.
    EXPECT_EQ(bundle.LoadTextAsset("score"), score);

    // A bytes asset reads as a text asset too, byte for byte.
    auto midi = bundle.LoadTextAsset("melody.mid.bytes");
    ASSERT_NE(midi, nullptr);
    // The length is given because the data contains zero bytes; without it the string would end
    // after "MThd".
    EXPECT_EQ(midi->bytes(), std::string("MThd\0\0\0\x06", 8));

    const auto* melody = bundle.GetAsset("melody", AssetType::Audio);
    ASSERT_NE(melody, nullptr);
    EXPECT_EQ(melody->entry, "audio/melody.ogg");
    EXPECT_EQ(std::string(melody->bytes->begin(), melody->bytes->end()), "OggS-pretend-audio");

    const auto* front = bundle.GetAsset("CoverFront", AssetType::Sprite);
    const auto* back = bundle.GetAsset("CoverBack", AssetType::Sprite);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    // The rectangle is optional, so its presence is checked before the lines below read through
    // it.
    ASSERT_TRUE(front->sprite.rect.has_value());
    EXPECT_FLOAT_EQ(front->sprite.rect->width, 128);
    EXPECT_FLOAT_EQ(front->sprite.rect->height, 64);
    EXPECT_FLOAT_EQ(front->sprite.pivot.y, 0);
    // The back cover starts at y = 64, just where the front cover's 64-pixel height ends, so both
    // are cut from one image.
    EXPECT_FLOAT_EQ(back->sprite.rect->y, 64);
    EXPECT_FLOAT_EQ(back->sprite.pivot.x, 0.5f);  // default pivot: centre
    EXPECT_EQ(front->bytes, back->bytes);         // one image, read once

    EXPECT_NE(bundle.GetAsset("illustration", AssetType::Texture), nullptr);
    EXPECT_FALSE(bundle.Contains("unlisted.txt"));
    // The comparison is sensitive to order and covers the whole list, so an extra name fails it as
    // well.
    EXPECT_THAT(bundle.GetAllAssetNames(),
                ::testing::ElementsAre("score", "melody.mid.bytes", "melody", "illustration", "CoverFront",
                                       "CoverBack"));
}

TEST_F(BundleTest, LoadsFromMemoryAndFromFile) {
    // Both storage methods must give identical assets.
    for (bool compress : {true, false}) {
        SCOPED_TRACE(compress ? "deflated" : "stored");
        const auto bytes = MakeZip(SongEntries(), compress);
        auto fromMemory = Bundle::LoadFromMemory(bytes, "song/content");
        ASSERT_NE(fromMemory, nullptr) << Errors();
        EXPECT_EQ(fromMemory->name(), "song/content");
        ExpectSongBundle(*fromMemory);

        const std::string path = (folder / "content").string();
        testbundles::WriteFileBytes(path, bytes);
        auto fromFile = Bundle::LoadFromFile(path);
        ASSERT_NE(fromFile, nullptr) << Errors();
        fs::remove(path);  // everything was read at load
        ExpectSongBundle(*fromFile);
    }
    // A successful load must not log any error on the way.
    EXPECT_EQ(Errors(), "");
}

TEST_F(BundleTest, TypeMismatchGivesNone) {
    auto bundle = Bundle::LoadFromMemory(MakeZip(SongEntries()));
    ASSERT_NE(bundle, nullptr);
    // An asset is looked up by name and type together, so a right name with the wrong type finds
    // nothing.
    EXPECT_EQ(bundle->GetAsset("score", AssetType::Audio), nullptr);
    EXPECT_EQ(bundle->GetAsset("melody", AssetType::Text), nullptr);
    EXPECT_EQ(bundle->GetAsset("CoverFront", AssetType::Texture), nullptr);
    EXPECT_EQ(bundle->LoadTextAsset("melody"), nullptr);
    EXPECT_EQ(bundle->LoadTextAsset("missing"), nullptr);

    Bundle::RegisterDecoder<FakeClip>(AssetType::Audio, [](const engine::BundleAsset& a) {
        return std::make_shared<FakeClip>(FakeClip{std::string(a.bytes->begin(), a.bytes->end())});
    });
    // The decoder is registered for audio, and "score" is a text asset, so it must not be handed
    // over even though FakeClip can be decoded.
    EXPECT_EQ(bundle->LoadAsset<FakeClip>("score"), nullptr);
    EXPECT_EQ(bundle->LoadAsset<int>("melody"), nullptr);  // no decoder for that type
    EXPECT_NE(bundle->LoadAsset<FakeClip>("melody"), nullptr);
}

TEST_F(BundleTest, RegisteredDecoderMakesOneObjectPerAssetUntilUnload) {
    int decodes = 0;
    Bundle::RegisterDecoder<FakeClip>(AssetType::Audio, [&](const engine::BundleAsset& a) {
        // Counts real decoding work, which tells a kept object from one decoded again.
        ++decodes;
        return std::make_shared<FakeClip>(FakeClip{a.entry});
    });
    auto bundle = Bundle::LoadFromMemory(MakeZip(SongEntries()));
    ASSERT_NE(bundle, nullptr);
    auto clip = bundle->LoadAsset<FakeClip>("melody");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->source, "audio/melody.ogg");
    // Returns the same pointer, and the count below stays at 1.
    EXPECT_EQ(bundle->LoadAsset<FakeClip>("melody"), clip);
    EXPECT_EQ(decodes, 1);

    bundle->Unload();
    EXPECT_TRUE(bundle->isUnloaded());
    // After Unload even an asset that was decoded earlier is no longer given out.
    EXPECT_EQ(bundle->LoadAsset<FakeClip>("melody"), nullptr);
    EXPECT_EQ(bundle->LoadTextAsset("score"), nullptr);
    EXPECT_EQ(bundle->GetAsset("melody", AssetType::Audio), nullptr);
    EXPECT_EQ(clip->source, "audio/melody.ogg");  // a clip still held stays valid
}

TEST_F(BundleTest, FailedDecodeIsLoggedAndGivesNone) {
    // A decoder reports failure by returning null, which the bundle must turn into an error naming
    // both itself and the asset.
    Bundle::RegisterDecoder<FakeClip>(AssetType::Audio, [](const engine::BundleAsset&) { return nullptr; });
    auto bundle = Bundle::LoadFromMemory(MakeZip(SongEntries()), "song/content");
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->LoadAsset<FakeClip>("melody"), nullptr);
    EXPECT_THAT(Errors(), HasSubstr("Bundle \"song/content\": audio asset \"melody\" could not be decoded"));
}

TEST_F(BundleTest, ArchiveWrittenByPythonZipfileLoads) {
    // Without a working Python 3 the tool cannot run, so the test is skipped instead of failing.
    if (std::system("python3 -c 'import zipfile' >/dev/null 2>&1") != 0) TOVRIK_SKIP_MISSING("no python3");
    const fs::path src = folder / "src";
    fs::create_directories(src / "audio");
    // Writes the entries out as ordinary files, creating subfolders as needed, so the tool can
    // pack a real directory tree.
    for (const Entry& e : SongEntries()) {
        const fs::path p = src / e.name;
        fs::create_directories(p.parent_path());
        testbundles::WriteFileBytes(p.string(), std::vector<std::uint8_t>(e.data.begin(), e.data.end()));
    }
    const std::string tool = std::string(TOVRIK_SOURCE_DIR) + "/tools/make_bundle.py";
    // The mode is appended straight to the command, hence its leading space.
    for (const char* mode : {"", " --stored"}) {
        SCOPED_TRACE(mode);
        // Both rounds write to the same path, so the second run has to replace the first archive.
        const fs::path out = folder / "python.bundle";
        const std::string command =
            "python3 '" + tool + "' '" + out.string() + "' --from '" + src.string() + "'" + mode;
        ASSERT_EQ(std::system(command.c_str()), 0);
        auto bundle = Bundle::LoadFromFile(out.string());
        ASSERT_NE(bundle, nullptr) << Errors();
        ExpectSongBundle(*bundle);
    }
    // The argument form of the tool, with a sprite rectangle.
    const fs::path out = folder / "args.bundle";
    // The six numbers are the rectangle's x, y, width and height, then the pivot's x and y: 1 2 30
    // 40 and 0 1.
    const std::string command = "python3 '" + tool + "' '" + out.string() + "' --asset info text '" +
                                (src / "score.xml").string() + "' --sprite Cover '" + (src / "covers.png").string() +
                                "' 1 2 30 40 0 1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto bundle = Bundle::LoadFromFile(out.string());
    ASSERT_NE(bundle, nullptr) << Errors();
    EXPECT_NE(bundle->LoadTextAsset("info"), nullptr);
    const auto* cover = bundle->GetAsset("Cover", AssetType::Sprite);
    ASSERT_NE(cover, nullptr);
    EXPECT_FLOAT_EQ(cover->sprite.rect->x, 1);
    EXPECT_FLOAT_EQ(cover->sprite.rect->height, 40);
    EXPECT_FLOAT_EQ(cover->sprite.pivot.y, 1);
}

// Puts the given manifest in front of the files. By default there is one file, "a.txt", which an
// asset can use by having that name, since an asset without "file" takes the entry named like
// itself.
std::vector<Entry> WithManifest(std::string manifest, std::vector<Entry> files = {{"a.txt", "A"}}) {
    files.insert(files.begin(), Entry{"manifest.json", std::move(manifest)});
    return files;
}

TEST_F(BundleTest, BadManifestsAreRefused) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        const char* reason;
    };
    // Each case breaks one rule and names a fragment of the message it should cause. An archive
    // may hold a manifest.json and still be refused, when it sits in a folder or lists itself as
    // an asset.
    const Case cases[] = {
        {"no manifest", {{"a.txt", "A"}}, "no manifest.json"},
        {"manifest in a folder", {{"sub/manifest.json", R"({"assets":[]})"}}, "no manifest.json"},
        {"not JSON", WithManifest("{assets:"), "manifest is not valid JSON"},
        {"no assets list", WithManifest(R"({"files":[]})"), "no \"assets\" list"},
        {"asset without type", WithManifest(R"({"assets":[{"name":"a"}]})"), "without a \"name\" or \"type\""},
        {"empty name", WithManifest(R"({"assets":[{"name":"","type":"text"}]})"), "empty name"},
        {"missing entry", WithManifest(R"({"assets":[{"name":"b","type":"text"}]})"), "which the archive lacks"},
        {"manifest as asset", WithManifest(R"({"assets":[{"name":"m","type":"text","file":"manifest.json"}]})"),
         "which the archive lacks"},
        {"twice", WithManifest(R"({"assets":[{"name":"a.txt","type":"text"},{"name":"a.txt","type":"text"}]})"),
         "listed twice"},
        {"bad rect", WithManifest(R"({"assets":[{"name":"a.txt","type":"sprite","rect":[0,0,-1,4]}]})"),
         "needs \"rect\""},
        {"bad pivot", WithManifest(R"({"assets":[{"name":"a.txt","type":"sprite","pivot":"centre"}]})"),
         "needs \"pivot\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with an empty record, so a message from an earlier case cannot satisfy
        // the checks.
        lines.clear();
        EXPECT_EQ(Bundle::LoadFromMemory(MakeZip(c.entries), "bad"), nullptr);
        EXPECT_THAT(Errors(), HasSubstr("Bundle \"bad\" refused: "));
        EXPECT_THAT(Errors(), HasSubstr(c.reason));
    }
}

TEST_F(BundleTest, SameNameWithAnotherTypeIsAnotherAsset) {
    // Two assets share the name "cover" and the same file and differ only in type. Neither counts
    // as a duplicate, and the third, of unknown type, does not spoil the bundle.
    auto bundle = Bundle::LoadFromMemory(MakeZip(WithManifest(
        R"({"assets":[{"name":"cover","type":"texture","file":"a.txt"},{"name":"cover","type":"sprite","file":"a.txt"},
                      {"name":"future","type":"hologram","file":"a.txt"}]})")));
    ASSERT_NE(bundle, nullptr) << Errors();
    EXPECT_NE(bundle->GetAsset("cover", AssetType::Texture), nullptr);
    EXPECT_NE(bundle->GetAsset("cover", AssetType::Sprite), nullptr);
    EXPECT_FALSE(bundle->Contains("future"));  // unknown kinds are skipped with a warning
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& l) {
        return l.level == engine::LogLevel::Warning && l.text.find("unknown type \"hologram\"") != std::string::npos;
    }));
}

TEST_F(BundleTest, DamagedAndTruncatedArchivesAreRefused) {
    // Stored without compression, so the audio text can be found in the archive and altered in
    // place.
    const auto good = MakeZip(SongEntries(), false);
    // The untouched archive loads, so the refusals below are due to the damage.
    ASSERT_NE(Bundle::LoadFromMemory(good), nullptr);

    // A stored entry's bytes changed in place: the CRC no longer matches.
    auto damaged = good;
    const std::string needle = "OggS-pretend-audio";
    auto at = std::search(damaged.begin(), damaged.end(), needle.begin(), needle.end());
    ASSERT_NE(at, damaged.end());
    // Flips one bit, turning the "p" of "pretend" into "P". The size stays the same, so only the
    // checksum can reveal it.
    at[5] ^= 0x20;

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // A ZIP reader starts from the directory at the end of the file, so cutting the tail removes
    // what it needs first, while cutting the head shifts the entries away from their recorded
    // offsets.
    std::vector<Case> cases = {
        {"crc mismatch", damaged},
        {"cut in half", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)}},
        {"last bytes cut", {good.begin(), good.end() - 5}},
        {"first bytes cut", {good.begin() + 30, good.end()}},
        {"not an archive", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"empty", {}},
    };
    auto deflated = MakeZip(SongEntries(), true);
    // XOR with a non-zero value changes each byte in the second quarter of the archive.
    for (std::size_t i = deflated.size() / 4; i < deflated.size() / 2; ++i) deflated[i] ^= 0x5A;
    cases.push_back({"deflate stream scrambled", deflated});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        EXPECT_EQ(Bundle::LoadFromMemory(c.bytes, "broken"), nullptr);
        EXPECT_THAT(Errors(), HasSubstr("Bundle \"broken\" refused: "));
    }
    lines.clear();
    EXPECT_EQ(Bundle::LoadFromFile((folder / "does-not-exist").string()), nullptr);
    // A file that cannot be opened is reported in the same "refused" form as a bad archive.
    EXPECT_THAT(Errors(), HasSubstr("refused: the file cannot be read"));
}

TEST_F(BundleTest, OversizedArchivesAreRefusedUnread) {
    std::vector<Entry> bomb = WithManifest(R"({"assets":[{"name":"zeros","type":"bytes"}]})",
                                           {{"zeros", std::string(4 * 1024 * 1024, '\0')}});
    const auto bombBytes = MakeZip(bomb, true);
    ASSERT_LT(bombBytes.size(), 64u * 1024);  // small on the wire, big once inflated

    std::vector<Entry> many = WithManifest(R"({"assets":[]})");
    // Twenty files plus "a.txt" and the manifest make the 22 entries in the expected message.
    for (int i = 0; i < 20; ++i) many.push_back({"f" + std::to_string(i), "x"});

    struct Case {
        const char* what;
        engine::BundleLimits limits;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // Each object tightens a single limit and keeps the defaults for the rest, so a refusal can be
    // traced to that limit.
    engine::BundleLimits archive, entries, total, manifest;
    archive.maxArchiveBytes = 1000;
    entries.maxEntries = 10;
    total.maxUncompressedBytes = 1024 * 1024;
    manifest.maxManifestBytes = 10;
    const Case cases[] = {
        {"archive size", archive, MakeZip(SongEntries()), "exceeds the limit of 1000"},
        {"entry count", entries, MakeZip(many), "22 entries exceed the limit of 10"},
        {"uncompressed total", total, bombBytes, "uncompressed size exceeds the limit of 1048576 bytes"},
        {"manifest size", manifest, MakeZip(SongEntries()), "manifest exceeds the size limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        // The loading functions take no limits of their own and use the ones set here.
        Bundle::SetLimits(c.limits);
        EXPECT_EQ(Bundle::LoadFromMemory(c.bytes, "big"), nullptr);
        EXPECT_THAT(Errors(), HasSubstr(c.reason));
        // The same archive passes the default limits.
        EXPECT_NE(Bundle::Read(c.bytes, "big", engine::BundleLimits{}).bundle, nullptr);
    }
    // A file over the size limit is refused before it is read.
    const std::string path = (folder / "big.bundle").string();
    testbundles::WriteFileBytes(path, MakeZip(SongEntries()));
    Bundle::SetLimits(archive);
    lines.clear();
    EXPECT_EQ(Bundle::LoadFromFile(path), nullptr);
    EXPECT_THAT(Errors(), HasSubstr("exceeds the limit of 1000"));
}

// With the limits the game runs with: one asset that inflates past what a song ever holds
// (a zip bomb: a few hundred kilobytes on the wire) is refused from the archive's directory,
// before anything is inflated.
TEST_F(BundleTest, TheDefaultLimitsRefuseAnAssetThatInflatesPastAnyRealSong) {
    // One byte past the limit, worked out from the default so that the test follows if the default
    // changes.
    const std::uint64_t over = engine::BundleLimits{}.maxEntryBytes + 1;
    const auto bomb = MakeZip(WithManifest(R"({"assets":[{"name":"melody","type":"audio"}]})",
                                           {{"melody", std::string(over, '\0')}}),
                              true);
    // Confirms that the archive itself is small, so its own size is not what gets it refused.
    ASSERT_LT(bomb.size(), 1024u * 1024);
    // Read puts the reason in its result, so the test can check it without going through the log.
    const Bundle::LoadResult read = Bundle::Read(bomb, "bomb", engine::BundleLimits{});
    EXPECT_EQ(read.bundle, nullptr);
    EXPECT_THAT(read.error, HasSubstr("\"melody\" inflates to " + std::to_string(over) + " bytes"));
}

TEST_F(BundleTest, AsyncLoadsCompleteAtThePollOnTheMainThread) {
    const std::string path = (folder / "content").string();
    testbundles::WriteFileBytes(path, MakeZip(SongEntries()));
    std::shared_ptr<Bundle> fromFile, fromMemory;
    int badCalls = 0;

    auto fileLoad = Bundle::LoadFromFileAsync(path);
    // The callback takes a raw pointer because the request owns its callbacks: holding the owning
    // pointer there would make the request keep itself alive.
    fileLoad->completed.Add([&, raw = fileLoad.get()](engine::AsyncOperation&) { fromFile = raw->assetBundle(); });
    {
        auto memoryLoad = Bundle::LoadFromMemoryAsync(MakeZip(SongEntries()), "mem");
        memoryLoad->completed.Add(
            [&, raw = memoryLoad.get()](engine::AsyncOperation&) { fromMemory = raw->assetBundle(); });
        // Two bytes are no archive. The request must still complete, done but without a bundle.
        auto badLoad = Bundle::LoadFromMemoryAsync({'n', 'o'}, "junk");
        badLoad->completed.Add([&, raw = badLoad.get()](engine::AsyncOperation& op) {
            ++badCalls;
            EXPECT_TRUE(op.isDone());
            EXPECT_EQ(raw->assetBundle(), nullptr);
        });
    }  // the caller may drop the requests: they live until their end
    // Completes the outstanding requests here. The callbacks write to locals of this test, so they
    // must have run before it ends.
    engine::BundleCreateRequest::WaitAll();

    ASSERT_NE(fromFile, nullptr);
    ASSERT_NE(fromMemory, nullptr);
    ExpectSongBundle(*fromFile);
    // A failed load must call its callback exactly once, neither skipping nor repeating it.
    EXPECT_EQ(badCalls, 1);
    EXPECT_THAT(Errors(), HasSubstr("Bundle \"junk\" refused"));
    // Log lines, including the refusal of the bad archive, must be issued on the thread that runs
    // the test, even though the loads are asynchronous.
    for (auto id : logThreads) EXPECT_EQ(id, mainThread);
    // This request was kept, so its final state can still be read after completion.
    EXPECT_TRUE(fileLoad->isDone());
    EXPECT_FLOAT_EQ(fileLoad->progress(), 1.0f);
}

}  // namespace
