/*
 * Pins down the text forms the pack store relies on: ids, the address paths made from them, dates
 * and the JSON list that holds both. The checks work on values in memory, with no server and no
 * disk. The list tests build on the others, since each entry carries an id and optional dates, and
 * the text written by ToJson has to come back unchanged through FromJson. No state passes between
 * the tests, so they can run in any order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <utility>

#include "music/packs/AssetBundleList.h"
#include "music/packs/DlcIds.h"

namespace tovrik {
namespace {

TEST(DlcIdsTest, OnlySafeRelativePathsAreIds) {
    struct Case {
        const char* id;
        bool safe;
    };
    // A dot inside a name is fine, as in "a-b_c.d/x", but a segment that is just "." or ".." is
    // refused, and so are empty segments, backslashes, colons, control characters and non-ASCII
    // letters. "dlclist" is refused because the list itself is stored under that name.
    const Case cases[] = {
        {"p1/base", true},           {"p1/Song (live)/content", true}, {"a-b_c.d/x", true},
        {"", false},                 {"/p1/base", false},              {"p1//base", false},
        {"p1/base/", false},         {".", false},                     {"..", false},
        {"p1/../p2/base", false},    {"p1/./base", false},             {"p1\\base", false},
        {"C:/base", false},          {"p1/ba:se", false},              {"dlclist", false},
        {"p1/.tmp-123", false},      {"p1/é/base", false},             {"p1/\x01/base", false},
    };
    for (const Case& c : cases) EXPECT_EQ(DlcIds::IsSafe(c.id), c.safe) << '"' << c.id << '"';
    // The two lengths sit on either side of the limit: 255 characters pass, 256 do not.
    EXPECT_FALSE(DlcIds::IsSafe(std::string(256, 'a')));
    EXPECT_TRUE(DlcIds::IsSafe(std::string(255, 'a')));
}

TEST(DlcIdsTest, APackOwnsOnlyTheFilesInsideItsFolder) {
    EXPECT_TRUE(DlcIds::BelongsToPack("p1/base", "p1"));
    EXPECT_TRUE(DlcIds::BelongsToPack("p1/s/content", "p1"));
    // A bare prefix test would give "p10/base" to "p1"; the match has to include the slash.
    EXPECT_FALSE(DlcIds::BelongsToPack("p10/base", "p1"));
    EXPECT_FALSE(DlcIds::BelongsToPack("p1", "p1"));
    EXPECT_FALSE(DlcIds::BelongsToPack("p1/base", ""));
    EXPECT_EQ(DlcIds::PackIdOf("p1/s/content"), "p1");
    EXPECT_EQ(DlcIds::SongIdOf("p1/s/content"), "p1/s");
    EXPECT_EQ(DlcIds::WithoutQuery("http://h/x/dlclist?sig=secret"), "http://h/x/dlclist");
    EXPECT_EQ(DlcIds::WithoutQuery("http://h/x/dlclist#sig=secret"), "http://h/x/dlclist");
}

TEST(DlcIdsTest, AddressPathEncodesEachSegmentAndKeepsTheSlashes) {
    // The last row shows why "%" is encoded too: left alone, it could not be told from the start
    // of an escape. A slash stays as it is because it separates segments.
    const std::pair<const char*, const char*> cases[] = {
        {"p1/base", "p1/base"},
        {"my pack/base", "my%20pack/base"},
        {"p1/Song (live)/content", "p1/Song%20%28live%29/content"},
        {"a-b_c.d~/x", "a-b_c.d~/x"},
        {"%/?#&+", "%25/%3F%23%26%2B"},
    };
    for (const auto& [id, path] : cases) EXPECT_EQ(DlcIds::AddressPath(id), path) << id;
}

TEST(PackListTest, DatesReadAnyNumbersAndWriteFixedWidths) {
    EXPECT_EQ(DlcDateTime::FromString("2024-3-1T7:5:9").ToString(), "2024-03-01T07:05:09");
    EXPECT_LT(DlcDateTime::FromString("2024-03-01T12:00:00"), DlcDateTime::FromString("2024-03-01T12:00:01"));
    EXPECT_EQ(DlcDateTime::MinValue().ToString(), "0001-01-01T00:00:00");
    EXPECT_EQ(DlcDateTime::FromTimePoint(std::chrono::system_clock::time_point{}).ToString(), "1970-01-01T00:00:00");
    EXPECT_EQ(DlcDateTime::FromTimePoint(std::chrono::sys_days{std::chrono::year{2024} / 2 / 29} + std::chrono::hours{23} +
                                         std::chrono::minutes{59} + std::chrono::seconds{58})
                  .ToString(),
              "2024-02-29T23:59:58");
    // In turn: no time, a space for the "T", 30 February, month 13, hour 24, a zone suffix, a
    // fraction of a second, and letters for numbers.
    for (const char* bad : {"2024-03-01", "2024-03-01 12:00:00", "2024-02-30T00:00:00", "2024-13-01T00:00:00",
                            "2024-03-01T24:00:00", "2024-03-01T12:00:00Z", "2024-03-01T12:00:00.5", "x-y-zTa:b:c"})
        EXPECT_THROW(DlcDateTime::FromString(bad), std::runtime_error) << bad;
}

TEST(PackListTest, LocalFileIsIndentedWithKeysInOrderAndNullDates) {
    AssetBundleList list;
    list.LastUpdate = DlcDateTime::FromString("2024-03-01T12:00:00");
    list.AssetBundles.push_back({"p1/base", DlcDateTime::FromString("2024-03-01T12:00:00"), std::nullopt});
    const std::string expected = R"({
  "LastUpdate": "2024-03-01T12:00:00",
  "AssetBundles": [
    {
      "Id": "p1/base",
      "LastUpdate": "2024-03-01T12:00:00",
      "LastLocalUpdate": null
    }
  ]
})";
    EXPECT_EQ(list.ToJson(), expected);
    AssetBundleList back = AssetBundleList::FromJson(expected, "test");
    ASSERT_EQ(back.AssetBundles.size(), 1u);
    EXPECT_FALSE(back.AssetBundles[0].LastLocalUpdate);
    EXPECT_EQ(back.ToJson(), expected);
}

TEST(PackListTest, MalformedListsAreRefusedAndUnsafeEntriesLeftOut) {
    // Valid JSON is not enough: both top-level keys are required, the date must parse, and one
    // entry without an Id fails the whole list.
    for (const char* bad : {"not json", "[]", R"({"AssetBundles": []})", R"({"LastUpdate": "2024-03-01T12:00:00"})",
                            R"({"LastUpdate": "yesterday", "AssetBundles": []})",
                            R"({"LastUpdate": "2024-03-01T12:00:00", "AssetBundles": [{"LastUpdate": null}]})"})
        EXPECT_THROW(AssetBundleList::FromJson(bad, "test"), std::runtime_error) << bad;

    // Four entries go in and two come out. "../x" is dropped for its id and the second "p1/base"
    // as a duplicate, while a null or absent date is accepted.
    AssetBundleList list = AssetBundleList::FromJson(
        R"({"LastUpdate": "2024-03-01T12:00:00", "AssetBundles": [
            {"Id": "../x"}, {"Id": "p1/base", "LastUpdate": null}, {"Id": "p1/base"}, {"Id": "p2/base"}]})",
        "test");
    ASSERT_EQ(list.AssetBundles.size(), 2u);
    EXPECT_EQ(list.AssetBundles[0].Id, "p1/base");
    EXPECT_EQ(list.AssetBundles[1].Id, "p2/base");
}

}  // namespace
}  // namespace tovrik
