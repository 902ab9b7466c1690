// The built-in localization sheets: every zone a profile can hold has a sheet that the game
// loads, with the same keys as the English one, the same placeholders, nothing the loader
// would choke on, and only characters the language's fonts can draw.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Skip.h"
#include "engine/core/Log.h"
#include "engine/text/Font.h"
#include "framework/localization/Language.h"
#include "framework/localization/LanguageZone.h"
#include "framework/localization/LocalizationSheet.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

namespace fs = std::filesystem;
constexpr const char* kReference = "en-GB";

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

fs::path SheetFile(const std::string& zone) {
    return fs::path(TOVRIK_RESOURCES_DIR) / "Localization" / ("Localization " + zone + ".csv");
}

// A sheet as the game reads it: texts of each key in row order, plus the raw rows.
struct Sheet {
    std::string zone;
    std::string bytes;
    std::vector<LocalizationSheet::Row> rows;
    std::map<std::string, std::vector<std::string>> texts;
};

const Sheet& SheetOf(const std::string& zone) {
    static std::map<std::string, std::unique_ptr<Sheet>> cache;
    auto& slot = cache[zone];
    if (!slot) {
        slot = std::make_unique<Sheet>();
        slot->zone = zone;
        slot->bytes = ReadBytes(SheetFile(zone));
        slot->rows = LocalizationSheet::ParseRows(slot->bytes);
        for (size_t r = 1; r < slot->rows.size(); ++r)
            if (slot->rows[r].size() >= 2) slot->texts[slot->rows[r][0]].push_back(slot->rows[r][1]);
    }
    return *slot;
}

std::set<std::string> Placeholders(const std::vector<std::string>& texts) {
    static const std::regex placeholder(R"(\{\d+\})");
    std::set<std::string> found;
    for (const std::string& t : texts)
        for (std::sregex_iterator it(t.begin(), t.end(), placeholder), end; it != end; ++it) found.insert(it->str());
    return found;
}

std::string Join(const std::set<std::string>& items) {
    std::string out;
    for (const std::string& s : items) out += (out.empty() ? "" : " ") + s;
    return out.empty() ? "none" : out;
}

// The keys scenes and templates ask for, with their kind ("text" or "list") and placeholders.
struct ManifestKey {
    std::string kind;
    std::set<std::string> placeholders;
};
std::map<std::string, ManifestKey> ReadManifest() {
    std::map<std::string, ManifestKey> keys;
    std::ifstream in(fs::path(TOVRIK_SOURCE_DIR) / "tools" / "localization" / "keys.csv");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, ',');) cells.push_back(cell);
        if (cells.empty()) continue;
        ManifestKey key;
        key.kind = cells.size() > 1 ? cells[1] : "text";
        if (cells.size() > 2) key.placeholders = Placeholders({cells[2]});
        keys[cells[0]] = key;
    }
    return keys;
}

// Every zone of the table: the offered ones and those only a stored profile may hold.
std::vector<LanguageZone> AllZones() {
    std::vector<LanguageZone> zones;
    for (const LanguageZoneRow& row : LanguageZoneTable) zones.push_back(row.zone);
    return zones;
}

std::string ZoneName(const testing::TestParamInfo<LanguageZone>& info) {
    std::string name = LanguageTypeExtensions::ToMemberName(info.param);
    return name;
}

class SheetTest : public testing::TestWithParam<LanguageZone> {
protected:
    std::string zone = LanguageTypeExtensions::ToZoneName(GetParam());
    const Sheet& sheet = SheetOf(zone);
    const Sheet& english = SheetOf(kReference);
};

TEST_P(SheetTest, IsWellFormedForTheLoader) {
    ASSERT_TRUE(fs::exists(SheetFile(zone))) << SheetFile(zone);
    EXPECT_EQ(sheet.bytes.find('\r'), std::string::npos) << "carriage return: line ends must be LF";
    EXPECT_NE(sheet.bytes.rfind("\xEF\xBB\xBF", 0), 0u) << "byte-order mark";
    ASSERT_FALSE(sheet.rows.empty());
    EXPECT_EQ(sheet.rows[0], (LocalizationSheet::Row{"key", zone})) << "header";
    for (size_t r = 1; r < sheet.rows.size(); ++r) {
        const LocalizationSheet::Row& row = sheet.rows[r];
        // An empty row is what a line end after the last row gives: the loader logs an error for it.
        ASSERT_EQ(row.size(), 2u) << "row " << r << (row.empty() ? " is empty" : " (" + row[0] + ")")
                                  << ": one key and one text; quote a text that holds a comma";
        EXPECT_FALSE(row[0].empty()) << "row " << r << " has no key";
        EXPECT_NE(row[1].find_first_not_of(" \n"), std::string::npos) << zone << ": " << row[0] << " has no text";
    }
}

TEST_P(SheetTest, HasEveryKeyOfEnglishAndOfTheKeyList) {
    for (const auto& [key, rows] : english.texts) {
        auto it = sheet.texts.find(key);
        if (it == sheet.texts.end()) {
            ADD_FAILURE() << zone << ": " << key << " is missing";
            continue;
        }
        // A key on one row in English is looked up with Get, which finds nothing for a key
        // that stands on several rows. Lists (hints) may be longer or shorter per language.
        if (rows.size() == 1) {
            EXPECT_EQ(it->second.size(), 1u) << zone << ": " << key << " must stand on one row";
        } else {
            EXPECT_GE(it->second.size(), 2u) << zone << ": " << key << " is a list in " << kReference;
        }
    }
    for (const auto& [key, rows] : sheet.texts)
        EXPECT_TRUE(english.texts.count(key)) << zone << ": " << key << " is not in " << kReference;
    for (const auto& [key, wanted] : ReadManifest()) {
        auto it = sheet.texts.find(key);
        if (it == sheet.texts.end()) {
            ADD_FAILURE() << zone << ": " << key << " (asked for by the game) is missing";
            continue;
        }
        if (wanted.kind == "text") {
            EXPECT_EQ(it->second.size(), 1u) << zone << ": " << key;
        }
    }
}

TEST_P(SheetTest, PlaceholdersMatchEnglishAndWhatTheGameFills) {
    for (const auto& [key, texts] : sheet.texts) {
        auto ref = english.texts.find(key);
        if (ref == english.texts.end()) continue;
        EXPECT_EQ(Join(Placeholders(texts)), Join(Placeholders(ref->second))) << zone << ": " << key;
    }
    for (const auto& [key, wanted] : ReadManifest()) {
        auto it = sheet.texts.find(key);
        if (it != sheet.texts.end()) {
            EXPECT_EQ(Join(Placeholders(it->second)), Join(wanted.placeholders)) << zone << ": " << key;
        }
    }
}

TEST_P(SheetTest, LoadsThroughLanguage) {
    test::TestHost host;
    Language::ResetForTests();
    ASSERT_NO_THROW(Language::Load(GetParam()));
    EXPECT_TRUE(Language::IsInitialized());
    EXPECT_EQ(Language::CurrentZone(), GetParam());
    EXPECT_EQ(host.CountLogs(engine::LogLevel::Error), 0);
    for (const auto& [key, texts] : sheet.texts) {
        std::vector<std::string> list;
        ASSERT_TRUE(Language::TryGetList(key, list)) << key;
        EXPECT_EQ(list, texts) << key;
        std::string single;
        EXPECT_EQ(Language::TryGet(key, single), texts.size() == 1) << key;
    }
    Language::ResetForTests();
}

// The fonts the game draws a language with: DejaVu Sans (Latin, Greek, Cyrillic) as the base
// face, with the Simplified Chinese face of Noto Sans CJK as its first fallback for zh-CN.
std::vector<std::vector<std::string>> FontChainsOf(LanguageZone zone) {
    if (zone == LanguageZone::zh_cn) return {{"DejaVuSans", "NotoSansCJK"}, {"DejaVuSans-Bold", "NotoSansCJK-Bold"}};
    return {{"DejaVuSans"}, {"DejaVuSans-Bold"}};
}

std::shared_ptr<engine::Font> OpenFont(const std::string& name) {
    static std::map<std::string, std::shared_ptr<engine::Font>> fonts;
    auto& font = fonts[name];
    if (!font) {
        const engine::FontLibrary::Entry* entry = engine::FontLibrary::Find(name);
        if (entry) font = engine::Font::Create(entry->file, entry->faceIndex);
    }
    return font;
}

TEST_P(SheetTest, EveryCharacterIsInTheLanguagesFonts) {
    std::set<char32_t> used;
    for (const auto& [key, texts] : sheet.texts)
        for (const std::string& t : texts)
            for (char32_t c : engine::DecodeUtf8(t)) used.insert(c);
    EXPECT_EQ(used.count(U'\uFFFD'), 0u) << zone << ": not valid UTF-8";
    for (const std::vector<std::string>& chain : FontChainsOf(GetParam())) {
        std::vector<std::shared_ptr<engine::Font>> fonts;
        for (const std::string& name : chain) {
            fonts.push_back(OpenFont(name));
            ASSERT_TRUE(fonts.back()) << "font " << name << " is not installed";
        }
        std::string missing;
        for (char32_t c : used) {
            if (c == U'\n') continue;
            bool found = false;
            for (const auto& font : fonts) found = found || font->HasCharacter(c);
            if (!found) missing += engine::EncodeUtf8(std::u32string(1, c)) + " ";
        }
        EXPECT_TRUE(missing.empty()) << zone << " with " << chain.front() << ": no glyph for " << missing;
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, SheetTest, testing::ValuesIn(AllZones()), ZoneName);

// The keys the C++ sources ask for (literal lookups, key tables, note names, one title per
// built-in song) are found by the sheet tool; its check must pass.
TEST(LocalizationKeysTest, SheetToolFindsNoProblems) {
    std::string command = "python3 \"" + std::string(TOVRIK_SOURCE_DIR) + "/tools/localization/sheets.py\" check --quiet 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    int status = ::pclose(pipe);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) TOVRIK_SKIP_MISSING("python3 not found");
    EXPECT_EQ(status, 0) << output;
}

}  // namespace
}  // namespace tovrik
