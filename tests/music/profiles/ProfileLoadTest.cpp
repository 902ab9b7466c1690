/*
 * Writes profile.json and profile.xml by hand, calls UserProfile::Load and checks what it returns,
 * which profile is active and what the files hold afterwards. The matrix test crosses the state of
 * both files with working or failing saves, while the table test feeds variants of one XML text to
 * LegacyUserProfile::Load alone. The other tests cover the conversion of old values, a restart
 * from the defaults and a copied folder. Active profiles, reset notices and the save-failure hook
 * are static state, so files are put in place before Load, and UnLoad comes before a profile is
 * read back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "music/profiles/LegacyToNewUserProfile.h"
#include "music/profiles/LegacyUserProfile.h"
#include "music/profiles/UserProfile.h"
#include "tests/music/profiles/ProfileTestSupport.h"

namespace tovrik {
namespace {

using engine::FileAccess;
using engine::LogLevel;
using test::ProfileFixture;

// Both files lie in the folder whose name is passed to Load, so either one can supply the profile
// for Load("Ann").
const std::string JsonPath = "Users/Ann/profile.json";
const std::string XmlPath = "Users/Ann/profile.xml";

// An old profile with every element; the tests change or drop single lines of it.
std::string LegacyXml(const std::string& replace = "", const std::string& with = "") {
    // The mixed spellings (True, true, FALSE, nameh) and the unsorted note list are part of the
    // test, since the conversion has to read them all. There is no element for the music speed.
    std::string xml = R"(<?xml version="1.0" encoding="utf-8"?>
<UserProfile>
  <name>Ann</name>
  <language>de</language>
  <isFirstTime>False</isFirstTime>
  <didThisNoteTutorial>True</didThisNoteTutorial>
  <useMelody>true</useMelody>
  <useBacking>FALSE</useBacking>
  <useAmbient>True</useAmbient>
  <useSfx>False</useSfx>
  <noteDelay>-300</noteDelay>
  <noteSpeed>150</noteSpeed>
  <playingOctave>4</playingOctave>
  <songLevelProgress>6</songLevelProgress>
  <songSublevelProgress>2</songSublevelProgress>
  <isFirstTimeOpenCoverFlow>False</isFirstTimeOpenCoverFlow>
  <isFirstTimeBonusMusics>False</isFirstTimeBonusMusics>
  <learnedNotes>11,9,7</learnedNotes>
  <learnedNotesNoRecorder>11</learnedNotesNoRecorder>
  <dudadNameDisplay>nameh</dudadNameDisplay>
  <recorderType>Baroque</recorderType>
  <selectedMicrophone>Old Mic</selectedMicrophone>
</UserProfile>
)";
    // With the default arguments the full text comes back. Otherwise the first match is replaced,
    // so the pattern must equal the text above character for character. A pattern that is not
    // found is reported here, and replace then throws because npos lies past the end.
    if (!replace.empty()) {
        size_t at = xml.find(replace);
        EXPECT_NE(at, std::string::npos) << replace;
        xml.replace(at, replace.size(), with);
    }
    return xml;
}

// The delay of -5 and the music speed of 80 differ from the -300 and 100 that the XML file leads
// to, so they show which file was loaded. It has no byte-order mark; tests put one in front when
// they write it.
const std::string ValidJson = R"({"Name":"Ann","Language":"fr_fr","NoteDelay":-5,"MusicSpeed":80})";

// Damaged means an object cut off in the middle, Missing means that no file is written.
// FallbackName uses the values of both enums as array indexes, so their order matters.
enum class JsonFile { Valid, Damaged, Missing };
// Broken is still well-formed XML, but it lacks the required name element.
enum class XmlFile { Present, Absent, Broken };

// The tuple holds the JSON state, the XML state and whether saving works.
class LoadFallback : public ProfileFixture, public ::testing::WithParamInterface<std::tuple<JsonFile, XmlFile, bool>> {};

// The branches split the 18 cases by outcome and return early: 6 with valid JSON, 2 with damaged
// JSON and no XML, 6 with no usable XML, and 4 that convert the old profile.
TEST_P(LoadFallback, Matrix) {
    auto [json, xml, saveWorks] = GetParam();
    const std::string damagedJson = "\xEF\xBB\xBF{\"Name\":\"Ann\",";
    if (json == JsonFile::Valid) WriteRaw(JsonPath, "\xEF\xBB\xBF" + ValidJson);
    if (json == JsonFile::Damaged) WriteRaw(JsonPath, damagedJson);
    if (xml == XmlFile::Present) WriteRaw(XmlPath, LegacyXml());
    if (xml == XmlFile::Broken) WriteRaw(XmlPath, LegacyXml("<name>Ann</name>", ""));
    // Both files are captured before Load, so that the checks can show byte for byte that a file
    // was left alone.
    const std::string xmlBefore = ReadRaw(XmlPath);
    const std::string jsonBefore = ReadRaw(JsonPath);
    // Makes the save inside Load fail when saveWorks is false; the files on disk are then expected
    // to stay as they were.
    FileAccess::TestHooks::failBeforeRename = !saveWorks;

    bool loaded = UserProfile::Load("Ann");
    // Switched off before the first ASSERT, which can leave the test early. A hook left on would
    // make saves fail in later tests of the same process.
    FileAccess::TestHooks::failBeforeRename = false;
    auto active = UserProfile::Active();

    if (json == JsonFile::Valid) {
        // The JSON file wins; the old file is not touched.
        EXPECT_TRUE(loaded);
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->NoteDelay, -5);
        EXPECT_EQ(active->MusicSpeed, 80);
        EXPECT_EQ(ReadRaw(JsonPath), jsonBefore);
        // A broken XML file must survive as well, since valid JSON means that the old profile is
        // not needed.
        EXPECT_EQ(Exists(XmlPath), xml != XmlFile::Absent);
        EXPECT_EQ(ReadRaw(XmlPath), xmlBefore);
        return;
    }
    if (json == JsonFile::Damaged) {
        EXPECT_TRUE(LoggedAtLeast(LogLevel::Warning, "profile.json\" could not be read"));
    }

    if (json == JsonFile::Damaged && xml == XmlFile::Absent) {
        // Nothing to fall back on: the damaged file is kept and the profile starts again.
        EXPECT_FALSE(LoggedAtLeast(LogLevel::Warning, "profile.xml"));
        // Starting again depends on the save: only when the new file can be written is the profile
        // loaded and the player given a notice.
        if (saveWorks) {
            EXPECT_EQ(ReadRaw(JsonPath + ".damaged"), damagedJson);
            EXPECT_TRUE(loaded);
            ASSERT_NE(active, nullptr);
            EXPECT_EQ(active->Name, "Ann");
            EXPECT_EQ(active->SongLevelProgress, 1);
            // The file must be exactly the byte-order mark followed by the serialized active
            // profile, so memory and disk agree right after the restart.
            EXPECT_EQ(ReadRaw(JsonPath), "\xEF\xBB\xBF" + UserProfile::Serialize(*active));
            EXPECT_EQ(UserProfile::TakeResetNotices(), std::vector<std::string>{"Ann"});
        } else {
            // Unlike a failed save after a conversion, this leaves no active profile at all.
            EXPECT_FALSE(loaded);
            EXPECT_EQ(active, nullptr);
            EXPECT_EQ(ReadRaw(JsonPath), jsonBefore);
            EXPECT_TRUE(UserProfile::TakeResetNotices().empty());
        }
        return;
    }
    // Three pairs get here: damaged JSON with broken XML, and missing JSON with absent or broken
    // XML. Load has to fail without writing, whether or not saving works. An XML file that exists
    // but can't be read therefore blocks the restart from defaults that a damaged JSON file alone
    // would get.
    if (xml != XmlFile::Present) {
        EXPECT_FALSE(loaded);
        EXPECT_EQ(active, nullptr);
        EXPECT_TRUE(LoggedAtLeast(LogLevel::Warning, "profile.xml\" could not be read"));
        EXPECT_EQ(ReadRaw(JsonPath), jsonBefore);
        EXPECT_EQ(Exists(JsonPath), json == JsonFile::Damaged);
        EXPECT_EQ(ReadRaw(XmlPath), xmlBefore);
        return;
    }

    // The old profile is converted and made active in either case.
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->Name, "Ann");
    EXPECT_EQ(active->Language, LanguageZone::de_de);
    // The old format text gives no music speed, so this value comes from the conversion and not
    // from the file.
    EXPECT_EQ(active->MusicSpeed, 100);
    // Here the result of Load tells whether the converted profile reached the disk, not whether
    // there is one to play with. The XML file may go only after the JSON file is written, or a
    // failed save would lose the profile.
    if (saveWorks) {
        EXPECT_TRUE(loaded);
        EXPECT_FALSE(Exists(XmlPath));
        EXPECT_EQ(ReadRaw(JsonPath), "\xEF\xBB\xBF" + UserProfile::Serialize(*active));
        EXPECT_EQ(LegacyUserProfile::Active, nullptr);
        // A damaged file that the conversion replaced is kept.
        if (json == JsonFile::Damaged) {
            EXPECT_EQ(ReadRaw(JsonPath + ".damaged"), damagedJson);
        }
    } else {
        // Tried again at the next start: the old file stays, nothing else changed.
        EXPECT_FALSE(loaded);
        EXPECT_EQ(ReadRaw(XmlPath), xmlBefore);
        EXPECT_EQ(Exists(JsonPath), json == JsonFile::Damaged);
        EXPECT_EQ(ReadRaw(JsonPath), jsonBefore);
    }
}

// Builds the test name from the enum values, for example (Damaged, Absent, true) becomes
// "JsonDamagedXmlAbsentSaveWorks". The names must be unique within the suite.
std::string FallbackName(const ::testing::TestParamInfo<std::tuple<JsonFile, XmlFile, bool>>& info) {
    const char* j[] = {"JsonValid", "JsonDamaged", "JsonMissing"};
    const char* x[] = {"XmlPresent", "XmlAbsent", "XmlBroken"};
    return std::string(j[static_cast<int>(std::get<0>(info.param))]) + x[static_cast<int>(std::get<1>(info.param))] +
           (std::get<2>(info.param) ? "SaveWorks" : "SaveFails");
}

INSTANTIATE_TEST_SUITE_P(AllCases, LoadFallback,
                         ::testing::Combine(::testing::Values(JsonFile::Valid, JsonFile::Damaged, JsonFile::Missing),
                                            ::testing::Values(XmlFile::Present, XmlFile::Absent, XmlFile::Broken),
                                            ::testing::Bool()),
                         FallbackName);

// The values in the XML text differ from those OnlyRequiredElements expects for absent optional
// elements, such as -300 against -150 for the delay, so an optional element that is skipped shows
// up here.
TEST_F(ProfileFixture, ConversionTakesOverEveryOldValue) {
    WriteRaw(XmlPath, LegacyXml());
    ASSERT_TRUE(UserProfile::Load("Ann"));
    auto p = UserProfile::Active();
    EXPECT_EQ(p->Name, "Ann");
    EXPECT_EQ(p->Language, LanguageZone::de_de);
    EXPECT_FALSE(p->IsFirstTime);
    EXPECT_TRUE(p->DidThisNoteTutorial);
    EXPECT_TRUE(p->UseMelody);
    EXPECT_FALSE(p->UseBacking);
    EXPECT_TRUE(p->UseAmbient);
    EXPECT_FALSE(p->UseSfx);
    EXPECT_EQ(p->NoteDelay, -300);
    EXPECT_EQ(p->NoteSpeed, 150);
    EXPECT_EQ(p->MusicSpeed, 100);
    EXPECT_EQ(p->PlayingOctave, 4);
    EXPECT_EQ(p->SongLevelProgress, 6);
    EXPECT_EQ(p->SongSublevelProgress, 2);
    EXPECT_FALSE(p->IsFirstTimeOpenCoverFlow);
    EXPECT_FALSE(p->IsFirstTimeBonusMusics);
    EXPECT_EQ(p->LearnedNotes, (std::set<int>{7, 9, 11}));
    EXPECT_EQ(p->LearnedNotesNoRecorder, std::set<int>{11});
    EXPECT_EQ(p->DudadNameDisplay, DudadNameDisplayType::NameH);
    EXPECT_EQ(p->GetRecorderType(), RecorderType::Baroque);
    EXPECT_EQ(p->GetGameInputType(), GameInputType::Recorder);
    EXPECT_EQ(p->SelectedMicrophone, std::optional<std::string>("Old Mic"));
}

// The check runs only for rows with reads set to true. Rows that must fail pass nullptr, and
// calling such an empty function would throw.
struct LegacyCase {
    const char* label;
    std::string xml;
    bool reads;
    std::function<void(const LegacyUserProfile&)> check;
};

class LegacyReading : public ProfileFixture, public ::testing::WithParamInterface<LegacyCase> {};

TEST_P(LegacyReading, Table) {
    const LegacyCase& c = GetParam();
    WriteRaw(XmlPath, c.xml);
    EXPECT_EQ(LegacyUserProfile::Load("Ann"), c.reads);
    if (!c.reads) {
        // A failed read must not leave a half-filled profile behind.
        EXPECT_EQ(LegacyUserProfile::Active, nullptr);
        EXPECT_TRUE(LoggedAtLeast(LogLevel::Warning, "could not be read"));
        return;
    }
    ASSERT_NE(LegacyUserProfile::Active, nullptr);
    c.check(*LegacyUserProfile::Active);
}

// Has to stand above LegacyCases, which copies it during static initialization, and that runs in
// order of definition within a file. The root element is p instead of UserProfile, so this row
// also shows that the root's name does not matter.
const std::string MinimalXml = R"(<p><name>Ann</name><language>en-gb</language><isFirstTime>true</isFirstTime>
<didThisNoteTutorial>false</didThisNoteTutorial><useMelody>false</useMelody><useBacking>true</useBacking>
<useAmbient>true</useAmbient><useSfx>true</useSfx></p>)";

// Apart from the first and last rows, each row changes one piece of the full text, so a failure
// points to one rule. A missing name or flag, or a repeated language, rejects the whole file.
// Optional elements may be absent, but a malformed value still rejects it. Repeats differ by
// element: the first noteSpeed counts and the second, "x", does no harm, while a second
// selectedMicrophone is an error.
const LegacyCase LegacyCases[] = {
    {"OnlyRequiredElements", MinimalXml, true,
     [](const LegacyUserProfile& p) {
         // The file says "en-gb"; reading rewrites it to the spelling with an upper-case region.
         EXPECT_EQ(p.Language, "en-GB");
         EXPECT_EQ(p.NoteDelay, -150);
         EXPECT_EQ(p.NoteSpeed, 100);
         EXPECT_EQ(p.PlayingOctave, 5);
         EXPECT_EQ(p.SongLevelProgress, 1);
         EXPECT_EQ(p.SongSublevelProgress, 0);
         EXPECT_TRUE(p.IsFirstTimeOpenCoverFlow);
         EXPECT_TRUE(p.IsFirstTimeBonusMusics);
         EXPECT_TRUE(p.LearnedNotes.empty());
         EXPECT_EQ(p.DudadNameDisplay, DudadNameDisplayType::None);
         EXPECT_EQ(p.GetRecorderType(), RecorderType::German);
         EXPECT_FALSE(p.SelectedMicrophone.has_value());
     }},
    {"PtLowerCaseRewritten", LegacyXml("<language>de</language>", "<language>pt-br</language>"), true,
     [](const LegacyUserProfile& p) { EXPECT_EQ(p.Language, "pt-BR"); }},
    {"FirstOptionalOccurrenceCounts", LegacyXml("<noteSpeed>150</noteSpeed>", "<noteSpeed>120</noteSpeed><noteSpeed>x</noteSpeed>"),
     true, [](const LegacyUserProfile& p) { EXPECT_EQ(p.NoteSpeed, 120); }},
    {"EmptyNoteList", LegacyXml("<learnedNotes>11,9,7</learnedNotes>", "<learnedNotes></learnedNotes>"), true,
     [](const LegacyUserProfile& p) { EXPECT_TRUE(p.LearnedNotes.empty()); }},
    {"EmptyMicrophoneIsTheDefaultDevice", LegacyXml("<selectedMicrophone>Old Mic</selectedMicrophone>", "<selectedMicrophone/>"),
     true, [](const LegacyUserProfile& p) { EXPECT_FALSE(p.SelectedMicrophone.has_value()); }},
    {"EnumsInAnyCase", LegacyXml("<recorderType>Baroque</recorderType>", "<recorderType>bAROQUE</recorderType>"), true,
     [](const LegacyUserProfile& p) { EXPECT_EQ(p.GetRecorderType(), RecorderType::Baroque); }},
    {"NameMissing", LegacyXml("<name>Ann</name>", ""), false, nullptr},
    {"LanguageRepeated", LegacyXml("<language>de</language>", "<language>de</language><language>fr</language>"), false,
     nullptr},
    {"FlagNotABoolean", LegacyXml("<useSfx>False</useSfx>", "<useSfx>no</useSfx>"), false, nullptr},
    {"FlagMissing", LegacyXml("<useAmbient>True</useAmbient>", ""), false, nullptr},
    {"DelayNotANumber", LegacyXml("<noteDelay>-300</noteDelay>", "<noteDelay>slow</noteDelay>"), false, nullptr},
    {"BadNoteList", LegacyXml("<learnedNotes>11,9,7</learnedNotes>", "<learnedNotes>11,,7</learnedNotes>"), false, nullptr},
    {"UnknownDisplay", LegacyXml("<dudadNameDisplay>nameh</dudadNameDisplay>", "<dudadNameDisplay>Klingon</dudadNameDisplay>"),
     false, nullptr},
    {"TwoMicrophones", LegacyXml("<selectedMicrophone>Old Mic</selectedMicrophone>",
                                 "<selectedMicrophone>A</selectedMicrophone><selectedMicrophone>B</selectedMicrophone>"),
     false, nullptr},
    {"NotXml", "<UserProfile><name>Ann</name", false, nullptr},
};

// The label becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, LegacyReading, ::testing::ValuesIn(LegacyCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Matching is on the whole text: "de" is known, but "de-DE" falls through to British English, as
// does the empty text. Portuguese is accepted with its region in either case.
TEST(LegacyLanguage, ConvertsTheKnownTextsAndEverythingElseToBritishEnglish) {
    const std::pair<const char*, LanguageZone> rows[] = {
        {"de", LanguageZone::de_de},    {"es", LanguageZone::es_es},    {"fr", LanguageZone::fr_fr},
        {"pt-br", LanguageZone::pt_br}, {"pt-BR", LanguageZone::pt_br}, {"pt-pt", LanguageZone::pt_pt},
        {"pt-PT", LanguageZone::pt_pt}, {"en-GB", LanguageZone::en_gb}, {"en-gb", LanguageZone::en_gb},
        {"it", LanguageZone::en_gb},    {"de-DE", LanguageZone::en_gb}, {"", LanguageZone::en_gb},
    };
    for (const auto& [text, zone] : rows) EXPECT_EQ(LegacyToNewUserProfile::ConvertLanguage(text), zone) << text;
}

TEST_F(ProfileFixture, ConvertedOldProfileWithoutDelayKeepsTheOldDefault) {
    WriteRaw(XmlPath, LegacyXml("<noteDelay>-300</noteDelay>", ""));
    ASSERT_TRUE(UserProfile::Load("Ann"));
    EXPECT_EQ(UserProfile::Active()->NoteDelay, -150);
    // Converted once: the next load reads the JSON file.
    UserProfile::UnLoad();
    // The -150 must have been saved by the first load, because the XML file it came from is gone
    // by now.
    ASSERT_TRUE(UserProfile::Load("Ann"));
    EXPECT_EQ(UserProfile::Active()->NoteDelay, -150);
    EXPECT_FALSE(Exists(XmlPath));
}

// A profile file with no profile in it (and no older file to fall back on) never makes the
// player unchoosable: the profile starts again from the defaults, its scores stay, and the
// player is told.
TEST_F(ProfileFixture, AnEmptyOrMissingProfileFileStartsAgainKeepingTheScores) {
    // The text of the "a folder" row is not used; that row creates a directory at the path of the
    // JSON file instead.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""}, {"only a byte-order mark", "\xEF\xBB\xBF"}, {"blank", "\xEF\xBB\xBF \r\n"},
        {"a folder", ""}, {"JSON null", "null"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        // Clears what the round before left, since an old ".damaged" file or score file would let
        // the checks below pass without cause.
        std::filesystem::remove_all(Abs("Users"));
        if (std::string(what) == "a folder") std::filesystem::create_directories(Abs(JsonPath));
        else WriteRaw(JsonPath, text);
        // The scores are saved through a default profile renamed to "Ann". Save is not called, so
        // the bad profile file written above stays in place for Load.
        UserProfile::LoadDefault();
        UserProfile::Active()->Name = "Ann";
        UserProfile::Active()->scoresMain["Bell Tower"] = SongScore{35607, 90, 100, 9, 10};
        // Writing to the map directly goes around SetScore, so the flag is set by hand before
        // SaveScores.
        UserProfile::Active()->dirtyMain = true;
        ASSERT_TRUE(UserProfile::Active()->SaveScores());
        UserProfile::UnLoad();

        ASSERT_TRUE(UserProfile::Load("Ann"));
        auto p = UserProfile::Active();
        EXPECT_EQ(p->Name, "Ann");
        EXPECT_TRUE(p->IsFirstTime);
        EXPECT_TRUE(Exists(JsonPath + ".damaged"));
        // For the folder case this shows that the directory was moved out of the way and a real
        // file put in its place.
        EXPECT_TRUE(std::filesystem::is_regular_file(Abs(JsonPath)));
        // Compared with a one-element list in each round, so notices from earlier rounds must not
        // pile up.
        EXPECT_EQ(UserProfile::TakeResetNotices(), std::vector<std::string>{"Ann"});
        ASSERT_TRUE(p->LoadScores());
        EXPECT_EQ(p->scoresMain.count("Bell Tower"), 1u);
        // The ".damaged" leftover must not appear as a second user.
        EXPECT_EQ(UserProfile::ListUsers(), std::vector<std::string>{"Ann"});
    }
}

// The folder is the profile: a folder copied by hand under another name stays that profile and
// never writes into the one it was copied from.
TEST_F(ProfileFixture, ACopiedFolderKeepsItsOwnNameAndNeverWritesTheOriginal) {
    WriteRaw("Users/Ada/profile.json", "\xEF\xBB\xBF" + ValidJson);  // names itself "Ann"
    WriteRaw(JsonPath, "\xEF\xBB\xBF" + ValidJson);
    const std::string annBefore = ReadRaw(JsonPath);
    ASSERT_TRUE(UserProfile::Load("Ada"));
    EXPECT_EQ(UserProfile::Active()->Name, "Ada");
    EXPECT_TRUE(LoggedAtLeast(LogLevel::Warning, "names itself \"Ann\""));
    // Changes a value, so that the save has something that could wrongly end up in Ann's file; the
    // reload at the end shows that it went to Ada's.
    UserProfile::Active()->SongLevelProgress = 7;
    ASSERT_TRUE(UserProfile::Save());
    EXPECT_EQ(ReadRaw(JsonPath), annBefore);
    UserProfile::UnLoad();
    ASSERT_TRUE(UserProfile::Load("Ada"));
    EXPECT_EQ(UserProfile::Active()->SongLevelProgress, 7);
}

// The same mark-only file as in the restart test, but with an XML file beside it. A level of 6 can
// only come from the old profile, as a restart would give 1.
TEST_F(ProfileFixture, EmptyJsonFileFallsBackToTheOldProfile) {
    WriteRaw(JsonPath, "\xEF\xBB\xBF");
    WriteRaw(XmlPath, LegacyXml());
    ASSERT_TRUE(UserProfile::Load("Ann"));
    EXPECT_EQ(UserProfile::Active()->SongLevelProgress, 6);
}

}  // namespace
}  // namespace tovrik
