/*
 * Tests the localization code from zone names and sheet parsing, through loading and lookup, to
 * the choice of a zone from a locale and its JSON form. The sheet tests follow one path: write a
 * CSV under a temporary root, call Language::Load, then query the table through static calls. That
 * table, the current zone and the change event are shared by the whole process, so these tests use
 * SheetTest, which resets them and collects log lines in warnings and errors. The locale test sets
 * a global override and must clear it at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/platform/Locale.h"
#include "framework/localization/Language.h"
#include "framework/localization/LanguageConfiguration.h"
#include "framework/localization/LanguageEnumConverter.h"
#include "framework/localization/LanguageUtils.h"
#include "framework/localization/LocalizationSheet.h"
#include "tests/framework/localization/LocalizationTestSupport.h"

namespace tovrik {
namespace {
using ::testing::ElementsAre;
using localization_test::SheetTest;

TEST(LanguageZoneTest, NamesFollowTheTableAndUnknownValuesThrow) {
    EXPECT_EQ(LanguageTypeExtensions::ToZoneName(LanguageZone::en_gb), "en-GB");
    // The table has to be asked for zone names: da_dk gives da without a region, so replacing the
    // underscore in the member name would not do.
    EXPECT_EQ(LanguageTypeExtensions::ToZoneName(LanguageZone::da_dk), "da");
    EXPECT_EQ(LanguageTypeExtensions::ToZoneName(LanguageZone::sl_sl), "sl");
    EXPECT_EQ(LanguageTypeExtensions::ToNativeName(LanguageZone::pt_br), "Portugu\u00eas (Brasil)");
    // The Russian name keeps its Latin y.
    EXPECT_EQ(LanguageTypeExtensions::ToNativeName(LanguageZone::ru_ru), "\u0420y\u0441\u0441\u043a\u0438\u0439");
    // A plain EXPECT_THROW could not check the message. 14 is one past 13, the highest number in
    // the enabled list below.
    try {
        LanguageTypeExtensions::ToZoneName(static_cast<LanguageZone>(14));
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unknown LanguageZone 14");
    }
    EXPECT_THROW(LanguageTypeExtensions::ToNativeName(static_cast<LanguageZone>(-1)), std::invalid_argument);
}

TEST(LanguageZoneTest, EnabledLanguagesLeaveOutCroatianAndRussian) {
    std::vector<int> values;
    for (LanguageZone z : LanguageConfiguration::GetEnabledLanguages()) values.push_back(static_cast<int>(z));
    // 6 and 11 are the gaps; the converter test below ties 11 to ru_ru.
    EXPECT_THAT(values, ElementsAre(0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 12, 13));
}

TEST(LocalizationSheetTest, ReadsTheDialect) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::vector<std::string>> rows;
    };
    // A quote opens a quoted cell only at the cell's start. In a,"x"y,z" the text after the
    // closing quote still belongs to the quoted cell, so the comma stays and the result is xy,z.
    // An empty line gives a row with no cells, while a line holding just a carriage return gives a
    // row with one cell. Loading depends on that difference.
    const Case cases[] = {
        {"plain", "k,v\na,b", {{"k", "v"}, {"a", "b"}}},
        {"quoted comma and doubled quotes", "a,\"x, \"\"y\"\"\"", {{"a", "x, \"y\""}}},
        {"quoted line break", "a,\"one\ntwo\"\nb,c", {{"a", "one\ntwo"}, {"b", "c"}}},
        {"quote inside unquoted cell", "a,say \"hi\"", {{"a", "say \"hi\""}}},
        {"character after closing quote", "a,\"x\"y,z\"", {{"a", "xy,z"}}},
        {"trailing comma", "a,", {{"a", ""}}},
        {"empty line", "a\n\nb", {{"a"}, {}, {"b"}}},
        {"final line feed", "a\n", {{"a"}, {}}},
        {"carriage return stays", "a,b\r\n\r\nc,d", {{"a", "b\r"}, {"\r"}, {"c", "d"}}},
        {"text ends inside quote", "a,\"open\nstill", {{"a", "open\nstill"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(LocalizationSheet::ParseRows(c.text), c.rows) << c.name;
}

TEST_F(SheetTest, SingleAndRepeatedKeys) {
    WriteSheet("en-GB", "key,en-GB\na,One\nb,Two\nb,Deux\nb,Drei");
    Language::Load(LanguageZone::en_gb);
    EXPECT_EQ(Language::Get("a"), "One");
    EXPECT_TRUE(warnings.empty());

    // Get does not pick one of several texts for a repeated key. It returns the placeholder and
    // logs the same string as a warning.
    EXPECT_EQ(Language::Get("b"), "[undefined (id: b)]");
    EXPECT_THAT(warnings, ElementsAre("[undefined (id: b)]"));
    std::string text;
    EXPECT_FALSE(Language::TryGet("b", text));

    EXPECT_THAT(Language::GetList("b"), ElementsAre("Two", "Deux", "Drei"));
    EXPECT_THAT(Language::GetList("a"), ElementsAre("One"));
    EXPECT_THAT(Language::GetList("missing"), ElementsAre("[undefined (id: missing)]"));
    // One warning came from Get("b") and one from GetList("missing"); TryGet added none.
    EXPECT_EQ(warnings.size(), 2u);
    std::vector<std::string> list;
    EXPECT_FALSE(Language::TryGetList("missing", list));
    EXPECT_EQ(warnings.size(), 2u);  // the Try forms stay silent
}

TEST_F(SheetTest, TextComesFromTheZonesColumnAndKeysAreCaseSensitive) {
    WriteSheet("de-DE", "id,en-GB,de-DE\nhello,Hello,Hallo\nempty,Empty,\n");
    Language::Load(LanguageZone::de_de);
    // The column is found by the zone name in the header, here the third, and an empty cell there
    // is a valid text, not a missing key.
    EXPECT_EQ(Language::Get("hello"), "Hallo");
    EXPECT_EQ(Language::Get("empty"), "");
    std::string text;
    EXPECT_FALSE(Language::TryGet("Hello", text));
    EXPECT_EQ(Language::CurrentZone(), LanguageZone::de_de);
    // The final line feed gives one empty row, reported with its number.
    ASSERT_EQ(errors.size(), 1u);
    // Rows are numbered from 0 with the header included: hello is 1, empty is 2 and the row after
    // the last line feed is 3. The error is logged but the load still succeeds.
    EXPECT_EQ(errors[0],
              "Translation Sheet line 3 is empty.\nThis usually happens due to incorrect line endings. Change them "
              "to Unix(LF) using Sublime.");
}

TEST_F(SheetTest, LoadRaisesTheEventOnlyWhenItLoads) {
    WriteSheet("en-GB", "key,en-GB\na,One");
    int raised = 0;
    LanguageZone seen = LanguageZone::da_dk;
    Language::OnLanguageChanged().Add([&] {
        ++raised;
        // Reading the zone inside the callback proves that it is set before the event is raised.
        // Before any load it is da_dk, the value seen starts with, so an event raised too early
        // would leave seen unchanged.
        seen = Language::CurrentZone();
    });
    EXPECT_FALSE(Language::IsInitialized());
    EXPECT_EQ(Language::CurrentZone(), LanguageZone::da_dk);

    Language::Load(LanguageZone::en_gb);
    // Loading the zone that is already loaded does nothing, so raised stays at 1 until the forced
    // load below.
    Language::Load(LanguageZone::en_gb);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(seen, LanguageZone::en_gb);
    Language::Load(LanguageZone::en_gb, true);
    EXPECT_EQ(raised, 2);

    Language::Unload();
    EXPECT_EQ(raised, 2);
    EXPECT_FALSE(Language::IsInitialized());
    // Unload drops the texts but keeps the zone, and it raises no event.
    EXPECT_EQ(Language::CurrentZone(), LanguageZone::en_gb);
    EXPECT_EQ(Language::Get("a"), "[undefined (id: a)]");
}

TEST_F(SheetTest, FailedLoadKeepsThePreviousTable) {
    WriteSheet("en-GB", "key,en-GB\na,One");
    WriteSheet("fr-FR", "key,de-DE\na,Eins");                 // no column for the zone
    // The middle line parses to a single cell holding a carriage return, so the zone's column is
    // out of reach and the load throws. A blank line with a bare line feed would have no cells and
    // be logged without failing.
    WriteSheet("de-DE", "key,en-GB,de-DE\na,One,Eins\r\n\r\nb,Two,Zwei");  // CRLF blank line
    Language::Load(LanguageZone::en_gb);
    int raised = 0;
    // Added after the good load, so the count covers the failing loads alone.
    Language::OnLanguageChanged().Add([&] { ++raised; });

    struct Case {
        LanguageZone zone;
        const char* what;
    };
    for (Case c : {Case{LanguageZone::fr_fr, "no zone column"}, Case{LanguageZone::de_de, "row without zone cell"},
                   Case{LanguageZone::es_es, "missing sheet"}, Case{static_cast<LanguageZone>(14), "unknown zone"}}) {
        // Cleared for each case, so that every failure has to log an error of its own.
        errors.clear();
        EXPECT_ANY_THROW(Language::Load(c.zone)) << c.what;
        EXPECT_FALSE(errors.empty()) << c.what;
        EXPECT_EQ(Language::CurrentZone(), LanguageZone::en_gb) << c.what;
        EXPECT_TRUE(Language::IsInitialized()) << c.what;
        EXPECT_EQ(Language::Get("a"), "One") << c.what;
    }
    EXPECT_EQ(raised, 0);
}

TEST_F(SheetTest, UniqueCharactersCoverSingleAndListTextsButNoKeys) {
    WriteSheet("zh-CN", "key,zh-CN\nxyz,\u4e2d\nl,ab\nl,b\U0001F600");
    Language::Load(LanguageZone::zh_cn);
    // The set holds UTF-16 units, so the emoji U+1F600 counts as its two surrogates, D83D and
    // DE00. The b found in both list texts appears once, and x, y, z and l are absent because they
    // occur only in keys.
    std::set<char16_t> expected = {u'\u4e2d', u'a', u'b', char16_t(0xD83D), char16_t(0xDE00)};
    EXPECT_EQ(Language::CalculateUniqueCharacters(), expected);
}

TEST(LanguageUtilsTest, AutoChooseFromDeviceLocale) {
    struct Case {
        const char* locale;
        std::optional<LanguageZone> zone;
    };
    // Case and separator do not matter, and en and zh accept a foreign region. Portuguese needs a
    // known one, so pt-AO gives no zone, and ru-RU gives none although ru_ru exists.
    const Case cases[] = {
        {"en-US", LanguageZone::en_gb}, {"zh_TW", LanguageZone::zh_cn}, {"pt-BR", LanguageZone::pt_br},
        {"pt_PT", LanguageZone::pt_pt}, {"pt-AO", std::nullopt},        {"ru-RU", std::nullopt},
        {"DE-at", LanguageZone::de_de},
    };
    for (const Case& c : cases) {
        engine::Locale::SetOverride(c.locale);
        EXPECT_EQ(LanguageUtils::AutoChooseLanguage(), c.zone) << c.locale;
    }
    engine::Locale::SetOverride("x");
    EXPECT_THROW(LanguageUtils::AutoChooseLanguage(), std::invalid_argument);
    // The override is still the malformed x here, so the result can come only from the two
    // arguments.
    EXPECT_EQ(LanguageUtils::AutoChooseLanguage("pt", "pt_br"), LanguageZone::pt_br);
    // Without this the override would remain for whatever test runs next in the process.
    engine::Locale::SetOverride(std::nullopt);
}

TEST(LanguageEnumConverterTest, ReadsZoneNamesMemberNamesAndNumbers) {
    LanguageEnumConverter converter;
    for (const char* text : {"EN-gb", "en_gb", "En_Gb"})
        EXPECT_EQ(converter.ReadJson(nlohmann::json(text)), LanguageZone::en_gb) << text;
    EXPECT_EQ(converter.ReadJson(nlohmann::json("hr_hr")), LanguageZone::hr_hr);
    EXPECT_EQ(converter.ReadJson(nlohmann::json(11)), LanguageZone::ru_ru);
    EXPECT_THROW(converter.ReadJson(nlohmann::json("hr")), LanguageJsonError);
    EXPECT_THROW(converter.ReadJson(nlohmann::json(nullptr)), LanguageJsonError);
    EXPECT_THROW(converter.ReadJson(nlohmann::json(14)), LanguageJsonError);
    // Writing uses the member name pt_br, which ReadJson accepts as well as the zone name.
    EXPECT_EQ(converter.WriteJson(LanguageZone::pt_br), nlohmann::json("pt_br"));
}

}  // namespace
}  // namespace tovrik
