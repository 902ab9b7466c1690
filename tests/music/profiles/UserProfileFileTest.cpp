/*
 * Pins down the profile file in both directions: the exact text a save writes, and what a load
 * makes of text that is complete, partial or damaged. Loading starts from zeros and not from the
 * defaults of a new profile, so an absent member is mostly 0 or false; text that holds no readable
 * profile gives the defaults instead, with the damaged file kept beside it. Each load or
 * LoadDefault sets the one active profile, which the tests then fetch through Active. The rest
 * covers the setters with their events, the option reset, the names a folder may have and the
 * listing of users.
 */
#include <gtest/gtest.h>

#include <functional>

#include "music/profiles/UserProfile.h"
#include "tests/music/profiles/ProfileTestSupport.h"

namespace tovrik {
namespace {

using engine::LogLevel;
using test::ProfileFixture;

// The test compares this text byte by byte, so a changed default, member order or indent shows up
// there. The language is written by its member name, the other enumerations as numbers.
constexpr const char* DefaultProfileJson = R"({
  "Name": "Ann",
  "Language": "en_gb",
  "IsFirstTime": true,
  "IsFirstTimeOpenCoverFlow": true,
  "IsFirstTimeBonusMusics": true,
  "DidThisNoteTutorial": false,
  "UseMelody": false,
  "UseBacking": true,
  "UseAmbient": true,
  "UseSfx": true,
  "NoteDelay": -240,
  "NoteSpeed": 100,
  "MusicSpeed": 100,
  "PlayingOctave": 5,
  "SongLevelProgress": 1,
  "SongSublevelProgress": 0,
  "LearnedNotes": [],
  "LearnedNotesNoRecorder": [],
  "DudadNameDisplay": 0,
  "SelectedMicrophone": null,
  "RecorderType": 0,
  "GameInputType": 0
})";

struct ProfileFile : ProfileFixture {
    // Writes the text as "Users/Ann/profile.json" and loads it.
    bool LoadText(const std::string& json) {
        WriteRaw("Users/Ann/profile.json", "\xEF\xBB\xBF" + json);
        return UserProfile::Load("Ann");
    }
};

TEST_F(ProfileFile, NewProfileIsWrittenWithMembersInOrderAndAByteOrderMark) {
    UserProfile::LoadDefault();
    UserProfile::Active()->Name = "Ann";
    ASSERT_TRUE(UserProfile::Save());
    EXPECT_EQ(ReadRaw("Users/Ann/profile.json"), std::string("\xEF\xBB\xBF") + DefaultProfileJson);
}

// Each value set here differs from the default, so a member that is not written or not read cannot
// pass by chance.
TEST_F(ProfileFile, EveryMemberSurvivesARoundTrip) {
    UserProfile::LoadDefault();
    auto p = UserProfile::Active();
    p->Name = "Bea";
    p->Language = LanguageZone::pt_br;
    p->IsFirstTime = false;
    p->IsFirstTimeOpenCoverFlow = false;
    p->IsFirstTimeBonusMusics = false;
    p->DidThisNoteTutorial = true;
    p->UseMelody = true;
    p->UseBacking = false;
    p->UseAmbient = false;
    p->UseSfx = false;
    p->NoteDelay = -800;
    p->NoteSpeed = 300;
    p->MusicSpeed = 50;
    p->PlayingOctave = 4;
    p->SongLevelProgress = 7;
    p->SongSublevelProgress = 2;
    p->LearnedNotes = {11, 9, 0};
    p->LearnedNotesNoRecorder = {26};
    p->DudadNameDisplay = DudadNameDisplayType::NameNeoLatinTi;
    // The last two bytes are one letter outside ASCII in UTF-8, which has to come through
    // unchanged.
    p->SelectedMicrophone = "USB Mikrofon \xC3\xA4";
    p->SetRecorderType(RecorderType::Baroque);
    p->SetGameInputType(GameInputType::Buttons);
    ASSERT_TRUE(UserProfile::Save());
    std::string first = ReadRaw("Users/Bea/profile.json");
    EXPECT_NE(first.find("\"Language\": \"pt_br\""), std::string::npos);

    UserProfile::UnLoad();
    ASSERT_TRUE(UserProfile::Load("Bea"));
    auto q = UserProfile::Active();
    EXPECT_EQ(q->Language, LanguageZone::pt_br);
    EXPECT_TRUE(q->UseMelody);
    EXPECT_EQ(q->NoteDelay, -800);
    EXPECT_EQ(q->MusicSpeed, 50);
    // Written in another order above; the set sorts its notes, so the order of adding is lost.
    EXPECT_EQ(q->LearnedNotes, (std::set<int>{0, 9, 11}));
    EXPECT_EQ(q->LearnedNotesNoRecorder, (std::set<int>{26}));
    EXPECT_EQ(q->DudadNameDisplay, DudadNameDisplayType::NameNeoLatinTi);
    EXPECT_EQ(q->SelectedMicrophone, std::optional<std::string>("USB Mikrofon \xC3\xA4"));
    EXPECT_EQ(q->GetRecorderType(), RecorderType::Baroque);
    EXPECT_EQ(q->GetGameInputType(), GameInputType::Buttons);
    ASSERT_TRUE(UserProfile::Save());
    // Comparing the second save with the first also covers the members not checked one by one
    // above, such as NoteSpeed and PlayingOctave: one that was lost in loading would be written
    // with another value.
    EXPECT_EQ(ReadRaw("Users/Bea/profile.json"), first);
}

struct ReadingCase {
    const char* label;
    const char* json;
    // Tells whether the text holds a readable profile, not what Load returns: that is true in both
    // cases.
    bool loads;
    // Empty for the cases that do not load, since those are all checked the same way.
    std::function<void(const UserProfile&)> check;
};

class ProfileReading : public ProfileFile, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(ProfileReading, StartsFromAZeroedProfile) {
    const ReadingCase& c = GetParam();
    bool loaded = LoadText(c.json);
    // A damaged file does not lock the player out: Load reports success and the profile starts
    // again.
    EXPECT_TRUE(loaded);
    if (!c.loads) {
        // No profile in the text: it starts again from the defaults, the damaged file kept beside it.
        EXPECT_TRUE(LoggedAtLeast(LogLevel::Warning, "could not be read"));
        ASSERT_NE(UserProfile::Active(), nullptr);
        EXPECT_EQ(UserProfile::Active()->Name, "Ann");
        // True is the default of a new profile. A profile read from partial text would have false
        // here, so this tells the two apart.
        EXPECT_TRUE(UserProfile::Active()->IsFirstTime);
        EXPECT_EQ(ReadRaw("Users/Ann/profile.json.damaged"), std::string("\xEF\xBB\xBF") + c.json);
        // The name is handed on so that the reset can be reported to the player.
        EXPECT_EQ(UserProfile::TakeResetNotices(), std::vector<std::string>{"Ann"});
        // Leaves before the call below, because calling an empty function object throws.
        return;
    }
    ASSERT_NE(UserProfile::Active(), nullptr);
    c.check(*UserProfile::Active());
}

// Null is accepted for the name, the microphone and the learned notes, but not for the language or
// a flag. A language may be a number, a zone name such as de-DE or a member name such as fr_fr, in
// upper or lower case. 4294967296 is 2 to the power of 32 and does not fit a 32-bit integer. One
// value of the wrong kind rejects the whole text, while unknown members are passed over.
const ReadingCase ReadingCases[] = {
    {"EmptyObject", "{}", true,
     [](const UserProfile& p) {
         EXPECT_EQ(p.Name, "Ann");  // the folder's name: a profile is its folder
         EXPECT_EQ(p.Language, LanguageZone::da_dk);  // zone 0
         EXPECT_FALSE(p.IsFirstTime);
         EXPECT_FALSE(p.IsFirstTimeOpenCoverFlow);
         EXPECT_FALSE(p.UseBacking);
         EXPECT_EQ(p.NoteDelay, 0);
         EXPECT_EQ(p.NoteSpeed, 0);
         // The exception to the zeros: a music speed of 0, absent or written as such, becomes 100.
         // A note speed of 0 stays.
         EXPECT_EQ(p.MusicSpeed, 100);
         EXPECT_EQ(p.PlayingOctave, 0);
         // A new profile starts at level 1, so 0 shows that the default was not filled in.
         EXPECT_EQ(p.SongLevelProgress, 0);
         EXPECT_TRUE(p.LearnedNotes.empty());
         EXPECT_FALSE(p.SelectedMicrophone.has_value());
         EXPECT_EQ(p.GetRecorderType(), RecorderType::German);
         EXPECT_EQ(p.GetGameInputType(), GameInputType::Recorder);
     }},
    {"MusicSpeedZero", R"({"Name":"Ann","MusicSpeed":0,"NoteSpeed":0})", true,
     [](const UserProfile& p) {
         EXPECT_EQ(p.MusicSpeed, 100);
         EXPECT_EQ(p.NoteSpeed, 0);
     }},
    {"MusicSpeedKept", R"({"MusicSpeed":75})", true, [](const UserProfile& p) { EXPECT_EQ(p.MusicSpeed, 75); }},
    {"WithoutLevel", R"({"Name":"Ann","SongSublevelProgress":2})", true,
     [](const UserProfile& p) {
         EXPECT_EQ(p.SongLevelProgress, 0);
         EXPECT_EQ(p.SongSublevelProgress, 2);
     }},
    {"ZoneName", R"({"Language":"de-DE"})", true, [](const UserProfile& p) { EXPECT_EQ(p.Language, LanguageZone::de_de); }},
    {"ZoneNameOtherCase", R"({"Language":"DE-de"})", true,
     [](const UserProfile& p) { EXPECT_EQ(p.Language, LanguageZone::de_de); }},
    {"MemberName", R"({"Language":"fr_fr"})", true, [](const UserProfile& p) { EXPECT_EQ(p.Language, LanguageZone::fr_fr); }},
    {"MemberNameUpperCase", R"({"Language":"PT_PT"})", true,
     [](const UserProfile& p) { EXPECT_EQ(p.Language, LanguageZone::pt_pt); }},
    {"ZoneNumber", R"({"Language":4})", true, [](const UserProfile& p) { EXPECT_EQ(p.Language, LanguageZone::fr_fr); }},
    {"NullMicrophoneAndNotes", R"({"SelectedMicrophone":null,"LearnedNotes":null,"Name":null})", true,
     [](const UserProfile& p) {
         EXPECT_FALSE(p.SelectedMicrophone.has_value());
         EXPECT_TRUE(p.LearnedNotes.empty());
         EXPECT_EQ(p.Name, "Ann");  // a null name is the folder's
     }},
    {"UnknownMembersIgnored", R"({"Later":{"x":1},"NoteDelay":-10})", true,
     [](const UserProfile& p) { EXPECT_EQ(p.NoteDelay, -10); }},
    {"JsonNull", "null", false, nullptr},
    {"Truncated", R"({"Name":"Ann","Language":"en_gb",)", false, nullptr},
    {"UnknownLanguage", R"({"Language":"xx-XX"})", false, nullptr},
    {"NullLanguage", R"({"Language":null})", false, nullptr},
    {"NullFlag", R"({"IsFirstTime":null})", false, nullptr},
    {"TextForNumber", R"({"NoteDelay":"fast"})", false, nullptr},
    {"NumberOutOfRange", R"({"NoteSpeed":4294967296})", false, nullptr},
    {"Array", "[1,2]", false, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Table, ProfileReading, ::testing::ValuesIn(ReadingCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ProfileFile, LanguageReadAsZoneNameIsWrittenAsMemberName) {
    ASSERT_TRUE(LoadText(R"({"Name":"Ann","Language":"de-de"})"));
    ASSERT_TRUE(UserProfile::Save());
    // Reading takes several spellings but writing knows one, so a load followed by a save brings
    // the file into the common form.
    EXPECT_NE(ReadRaw("Users/Ann/profile.json").find("\"Language\": \"de_de\""), std::string::npos);
}

// On Android, setting the input mode also sets the melody: off for 0, on for 1. A saved file has
// UseMelody before GameInputType, so there the mode has the last word. In the last row the mode
// comes first and turns the melody on, then the member turns it off again. Elsewhere the stored
// value stands.
TEST_F(ProfileFile, OnAndroidTheInputModeDecidesTheMelody) {
    struct Row {
        bool android;
        const char* json;
        bool melody;
    };
    const Row rows[] = {
        {true, R"({"UseMelody":true,"GameInputType":0})", false},
        {true, R"({"UseMelody":false,"GameInputType":1})", true},
        {false, R"({"UseMelody":true,"GameInputType":0})", true},
        {false, R"({"UseMelody":false,"GameInputType":1})", false},
        // The members are set in the order of the text.
        {true, R"({"GameInputType":1,"UseMelody":false})", false},
    };
    for (const Row& r : rows) {
        // Has to be set before the load, because the melody is decided while the members are read.
        UserProfile::RunsOnAndroid = r.android;
        ASSERT_TRUE(LoadText(r.json)) << r.json;
        EXPECT_EQ(UserProfile::Active()->UseMelody, r.melody) << r.json << " android " << r.android;
    }
}

TEST_F(ProfileFile, SettersRaiseTheirEvents) {
    UserProfile::LoadDefault();
    auto p = UserProfile::Active();
    // A new profile has a handler already: raising never finds the event empty.
    EXPECT_FALSE(p->OnRecorderTypeChanged.Empty());
    EXPECT_FALSE(p->OnGameInputTypeChanged.Empty());
    std::vector<RecorderType> types;
    std::vector<GameInputType> modes;
    // The handlers hold references to the two local lists, so the setters may be called just while
    // these exist.
    p->OnRecorderTypeChanged.Add([&](RecorderType t) { types.push_back(t); });
    p->OnGameInputTypeChanged.Add([&](GameInputType m) { modes.push_back(m); });
    p->SetRecorderType(RecorderType::Baroque);
    p->SetGameInputType(GameInputType::Buttons);
    // One entry means that the event was raised once for the call, with the new value.
    EXPECT_EQ(types, std::vector<RecorderType>{RecorderType::Baroque});
    EXPECT_EQ(modes, std::vector<GameInputType>{GameInputType::Buttons});
}

// Each option is first moved off its default, so that the reset has something to undo. The octave
// and the learned notes are left alone as well: the octave stays at 4 although a new profile has
// 5.
TEST_F(ProfileFile, DefaultOptionsLeaveLanguageFingeringModeAndProgress) {
    UserProfile::LoadDefault();
    auto p = UserProfile::Active();
    p->Language = LanguageZone::hu_hu;
    p->SetRecorderType(RecorderType::Baroque);
    p->SetGameInputType(GameInputType::Buttons);
    p->SongLevelProgress = 6;
    p->PlayingOctave = 4;
    // The mode is Buttons by now, so the note goes into the set for playing without a recorder and
    // the other one stays empty.
    p->AddLearnedNote(11);
    p->UseMelody = true;
    p->UseSfx = false;
    p->MusicSpeed = 60;
    p->NoteDelay = 0;
    p->NoteSpeed = 250;
    p->DudadNameDisplay = DudadNameDisplayType::NameH;
    p->SelectedMicrophone = "Headset";
    p->SetDefaultOptions();
    EXPECT_FALSE(p->UseMelody);
    EXPECT_TRUE(p->UseSfx);
    EXPECT_EQ(p->MusicSpeed, 100);
    EXPECT_EQ(p->NoteDelay, -240);
    EXPECT_EQ(p->NoteSpeed, 100);
    EXPECT_EQ(p->DudadNameDisplay, DudadNameDisplayType::None);
    EXPECT_FALSE(p->SelectedMicrophone.has_value());
    EXPECT_EQ(p->Language, LanguageZone::hu_hu);
    EXPECT_EQ(p->GetRecorderType(), RecorderType::Baroque);
    EXPECT_EQ(p->GetGameInputType(), GameInputType::Buttons);
    EXPECT_EQ(p->SongLevelProgress, 6);
    EXPECT_EQ(p->PlayingOctave, 4);
    EXPECT_EQ(p->LearnedNotesNoRecorder, std::set<int>{11});
    EXPECT_TRUE(p->LearnedNotes.empty());
}

// ---- names ----

struct NameCase {
    // A std::string and not a plain pointer, as one of the names contains a zero character.
    std::string name;
    bool valid;
};

class ProfileNames : public ProfileFixture, public ::testing::WithParamInterface<NameCase> {};

// Saving and loading must agree with IsValidName. A name refused by just one of them could leave a
// profile that cannot be opened, or reach a path outside the folder of its own.
TEST_P(ProfileNames, RefusedAtCreationAndAtLoading) {
    const NameCase& c = GetParam();
    EXPECT_EQ(UserProfile::IsValidName(c.name), c.valid);
    UserProfile::LoadDefault();
    UserProfile::Active()->Name = c.name;
    EXPECT_EQ(UserProfile::Save(), c.valid);
    if (c.valid) {
        EXPECT_TRUE(Exists("Users/" + c.name + "/profile.json"));
        UserProfile::UnLoad();
        EXPECT_TRUE(UserProfile::Load(c.name));
        EXPECT_EQ(UserProfile::Active()->Name, c.name);
    } else {
        EXPECT_TRUE(LoggedAtLeast(LogLevel::Warning, "could not be saved"));
        EXPECT_FALSE(UserProfile::Load(c.name));
        // The default profile was active before this call, so a refused load also clears the
        // active one. A damaged file is different: it leaves a usable default profile.
        EXPECT_EQ(UserProfile::Active(), nullptr);
        EXPECT_TRUE(LoggedAtLeast(LogLevel::Error, "cannot be loaded"));
        // Nothing was written, in the storage folder or beside it.
        EXPECT_FALSE(Exists("Users") && !std::filesystem::is_empty(Abs("Users")));
        EXPECT_FALSE(std::filesystem::exists(host.storage().parent_path() / "profile.json"));
    }
}

// Repeats the whole string, so a letter of two bytes stays intact: 64 times "\xC3\xA9" makes 64
// characters in 128 bytes.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The limit is 64 characters, not bytes: 64 two-byte letters pass and 65 do not. Refused are the
// empty name, the two dot names, both kinds of slash, control characters including 7F and the
// two-byte U+0085, and bytes that are not UTF-8. The zero character needs the explicit length of
// 5, as the plain literal would end at "nul", which is a different name.
INSTANTIATE_TEST_SUITE_P(Table, ProfileNames,
                         ::testing::Values(NameCase{"Ann", true}, NameCase{"gorfintulmaveks!", true},
                                           NameCase{"Jos\xC3\xA9 M. 2", true}, NameCase{Repeat("a", 64), true},
                                           NameCase{Repeat("\xC3\xA9", 64), true}, NameCase{"", false},
                                           NameCase{".", false}, NameCase{"..", false}, NameCase{"a/b", false},
                                           NameCase{"../x", false}, NameCase{"a\\b", false},
                                           NameCase{"tab\there", false}, NameCase{"line\n", false},
                                           NameCase{std::string("nul\0x", 5), false}, NameCase{"del\x7F", false},
                                           NameCase{"c1\xC2\x85", false}, NameCase{"bad\xFF", false},
                                           NameCase{Repeat("a", 65), false},
                                           NameCase{Repeat("\xC3\xA9", 65), false}));

TEST_F(ProfileFixture, ListUsersNamesFoldersWithAProfileFile) {
    // With no Users folder at all the list is empty and nothing fails.
    EXPECT_TRUE(UserProfile::ListUsers().empty());
    WriteRaw("Users/Cleo/profile.json", "{}");
    WriteRaw("Users/Ann/profile.xml", "<p/>");
    WriteRaw("Users/Empty/notes.txt", "x");
    std::filesystem::create_directories(Abs("Users/Bare"));
    WriteRaw("Users/Bob/profile.json", "{}");
    WriteRaw("Users/Bob/profile.xml", "<p/>");
    WriteRaw("Users/stray-file", "x");
    // Either kind of profile file is enough, and Bob, who has both, is listed once. Folders
    // without one and the loose file are passed over. The names come out sorted, although Cleo was
    // made first.
    EXPECT_EQ(UserProfile::ListUsers(), (std::vector<std::string>{"Ann", "Bob", "Cleo"}));
}

}  // namespace
}  // namespace tovrik
