/*
 * Checks how account data is saved and loaded, along with the scrambling helpers and the
 * ProtectedData settings. The stored file is JSON, XORed as UTF-16 units with a shifted key and
 * written as UTF-8. Userdata keeps static state, so the UserdataStore fixture resets it around
 * each test and supplies a key. Tests typically save, call Reset to forget the values in memory,
 * and load to see what the file really holds. WritePlain and ReadPlain repeat the scrambling
 * outside Userdata, to plant or inspect file contents.
 */
#include "framework/userdata/Userdata.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/platform/FileAccess.h"
#include "framework/startup/Version.h"
#include "framework/userdata/Obfuscation.h"
#include "framework/userdata/ProtectedData.h"
#include "framework/userdata/Utf16.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::FileAccess;
using engine::LogLevel;

// The result is dereferenced without a check, so the input has to be valid UTF-8.
std::u16string U(std::string_view s) { return *utf16::FromUtf8(s); }

struct UserdataStore : ::testing::Test {
    test::TestHost host;
    void SetUp() override {
        Userdata::Reset();
        Userdata::GetXorKey = [] { return std::string("test-key"); };
    }
    void TearDown() override {
        Userdata::Reset();
        Userdata::GetXorKey = nullptr;
        // Cleared here as well as in the test that sets it, so that a leftover flag can't make the
        // writes of later tests fail.
        FileAccess::TestHooks::failBeforeRename = false;
    }
    std::filesystem::path File() const { return host.storage() / "Internal" / "userdata"; }
    std::string RawFile() const {
        // Binary mode keeps the bytes as stored, including the byte order mark and the line ends.
        std::ifstream in(File(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The file as a scrambled copy of the given plain JSON, as another writer would make it.
    void WritePlain(std::string_view json, std::string key = "test-key") {
        // The order matters: the key is shifted first, then XORed over the UTF-16 units of the
        // text, and the result is encoded as UTF-8. A different key gives a file that the
        // fixture's key can't unscramble.
        auto scrambled = Obfuscation::Xor(U(json), Obfuscation::ImproveString(U(key), Userdata::KeyShift));
        ASSERT_TRUE(FileAccess::WriteAllText("Internal/userdata", utf16::ToUtf8(scrambled), true));
    }
    std::string ReadPlain() const {
        auto text = FileAccess::ReadAllText("Internal/userdata");
        auto units = utf16::FromUtf8(*text, true);
        // XOR undoes itself, so applying the same shifted key again restores the JSON.
        return utf16::ToUtf8(Obfuscation::Xor(*units, Obfuscation::ImproveString(U("test-key"), Userdata::KeyShift)));
    }
    // Searches messages of every level, because text that must stay out of the log must not appear
    // at a lower level either.
    bool AnyLogContains(std::string_view fragment) const {
        for (auto& l : host.logs())
            if (l.text.find(fragment) != std::string::npos) return true;
        return false;
    }
};

class RoundTrip : public UserdataStore, public ::testing::WithParamInterface<const char*> {};

TEST_P(RoundTrip, SaveThenLoadGivesTheAccountBack) {
    Userdata::LoadDefault();
    Userdata::Account().SetData("player@example.org", "token-123");
    Userdata::Account().UpdateData(std::string(GetParam()), true);
    int saved = 0, loaded = 0;
    auto s = Userdata::OnUserdataSaved.Add([&] { ++saved; });
    auto l = Userdata::OnUserdataLoaded.Add([&] { ++loaded; });
    ASSERT_TRUE(Userdata::Save());
    // Dropping the account from memory makes sure the values checked below come from the file.
    Userdata::Reset();
    ASSERT_TRUE(Userdata::Load());
    // The handlers capture local counters by reference and the events are static, so they have to
    // be removed before the test returns.
    Userdata::OnUserdataSaved.Remove(s);
    Userdata::OnUserdataLoaded.Remove(l);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(loaded, 1);
    const AccountData& a = Userdata::Account();
    EXPECT_EQ(a.GetLoginId(), "player@example.org");
    EXPECT_EQ(a.GetSessionId(), "token-123");
    EXPECT_EQ(a.GetUserName(), GetParam());
    EXPECT_TRUE(a.IsEmailVerified());
    EXPECT_EQ(Userdata::instance()->appVersion, Version::AsInt);
}

// Beside plain text the names cover accents, other scripts, characters that need two UTF-16 units,
// and a quote, a backslash and a line break that JSON must escape.
INSTANTIATE_TEST_SUITE_P(UserNames, RoundTrip,
                         ::testing::Values("plain", "Zoë Ångström", "Дмитрий", "王小明", "🎵 flute 🎶", "a\"b\\c\n"));

TEST_F(UserdataStore, AnAwkwardKeyStillRoundTrips) {
    // Key surrogates against text surrogates leave unpaired units in the scrambled text.
    Userdata::GetXorKey = [] { return std::string("🔑"); };
    Userdata::LoadDefault();
    Userdata::Account().SetData("a@b.c", "t");
    Userdata::Account().UpdateData(std::string("x😀y😀"), false);
    ASSERT_TRUE(Userdata::Save());
    Userdata::Reset();
    ASSERT_TRUE(Userdata::Load());
    EXPECT_EQ(Userdata::Account().GetUserName(), "x😀y😀");
}

TEST_F(UserdataStore, TheFileIsScrambledIndentedJsonWithAByteOrderMark) {
    Userdata::LoadDefault();
    ASSERT_TRUE(Userdata::Save());
    std::string raw = RawFile();
    ASSERT_GE(raw.size(), 3u);
    EXPECT_EQ(raw.substr(0, 3), "\xEF\xBB\xBF");
    // A readable member name in the raw bytes would mean the text was written without scrambling.
    EXPECT_EQ(raw.find("AppVersion"), std::string::npos);
    // The comparison fixes the exact layout: two-space indents, unset strings as null, and no line
    // break at the end. The AppVersion number is written out, so it has to be edited when the
    // saved version moves on.
    EXPECT_EQ(ReadPlain(),
              "{\n"
              "  \"AppVersion\": 35607,\n"
              "  \"Account\": {\n"
              "    \"LoginId\": null,\n"
              "    \"SessionId\": null,\n"
              "    \"IsEmailVerified\": false,\n"
              "    \"UserName\": null\n"
              "  }\n"
              "}");
    auto perms = std::filesystem::status(File()).permissions();
    // Masking leaves the bits for group and others, which must all be clear; the owner's bits are
    // not checked.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

// Having no file is the normal state before the first save, so Load returns false without a
// warning.
TEST_F(UserdataStore, NoFileGivesFalseSilently) {
    EXPECT_FALSE(Userdata::Load());
    EXPECT_EQ(Userdata::instance(), nullptr);
    EXPECT_EQ(host.CountLogs(LogLevel::Warning), 0);
}

// The plain text is what the file holds before scrambling, and the name becomes the suffix of the
// test's own name.
struct DamageCase {
    const char* name;
    std::string plain;
};

class Damaged : public UserdataStore, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(Damaged, IsLoggedAndKeptAsideButNeverLogsTheToken) {
    WritePlain(GetParam().plain);
    EXPECT_FALSE(Userdata::Load());
    EXPECT_EQ(Userdata::instance(), nullptr);
    EXPECT_TRUE(host.Logged(LogLevel::Exception, "could not be read"));
    // SECRET stands in each case near the point where reading fails, so an error message that
    // quotes its input would be caught here.
    EXPECT_FALSE(AnyLogContains("SECRET"));
    // The file is moved rather than copied: nothing stays at the original path, and the contents
    // survive under the new name.
    EXPECT_FALSE(FileAccess::Exists("Internal/userdata"));
    EXPECT_TRUE(FileAccess::Exists("Internal/userdata.damaged"));
    // The next damaged file does not replace the one kept before.
    WritePlain(GetParam().plain);
    EXPECT_FALSE(Userdata::Load());
    EXPECT_TRUE(FileAccess::Exists("Internal/userdata.damaged-2"));
}

// NoAppVersion is well-formed JSON without a required member, Truncated stops inside a string,
// WrongType puts text where a number belongs, and BadToken has an unquoted word. So both parse
// errors and errors in valid JSON take the same path.
INSTANTIATE_TEST_SUITE_P(
    Cases, Damaged,
    ::testing::Values(DamageCase{"NoAppVersion", R"({"Account": {"SessionId": "SECRET"}})"},
                      DamageCase{"Truncated", R"({"AppVersion": 1, "Account": {"SessionId": "SECRET)"},
                      DamageCase{"WrongType", R"({"AppVersion": "SECRET"})"},
                      DamageCase{"BadToken", R"({"AppVersion": 1, "Account": {"SessionId": SECRET}})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserdataStore, AWrongKeyCountsAsDamage) {
    // The JSON itself is in order; only the key differs, so unscrambling yields text that can't be
    // read, just like a damaged file.
    WritePlain(R"({"AppVersion": 35000, "Account": null})", "another-key");
    EXPECT_FALSE(Userdata::Load());
    EXPECT_TRUE(FileAccess::Exists("Internal/userdata.damaged"));
}

TEST_F(UserdataStore, ANullAccountLoadsEmptyAndUnknownMembersAreIgnored) {
    WritePlain(R"({"AppVersion": 30001, "Account": null, "Extra": [1, 2]})");
    ASSERT_TRUE(Userdata::Load());
    EXPECT_TRUE(host.Logged(LogLevel::Info, "NULL ACCOUNT"));
    // A null account in the file still gives an account object that can be asked, here one that is
    // logged out.
    EXPECT_FALSE(Userdata::Account().IsLoggedIn());
    // The stored 30001 is replaced in memory by the running version, so the next save writes the
    // current number.
    EXPECT_EQ(Userdata::instance()->appVersion, Version::AsInt);
}

TEST_F(UserdataStore, AnEmptyKeyFailsCleanly) {
    Userdata::LoadDefault();
    ASSERT_TRUE(Userdata::Save());
    Userdata::GetXorKey = [] { return std::string(); };
    // Xor throws when there is text but no key, so Save and Load have to turn that into false
    // instead of letting the exception out.
    EXPECT_FALSE(Userdata::Save());
    EXPECT_FALSE(Userdata::Load());
    // An empty key says nothing about the file, so unlike an unreadable one it must not be moved
    // aside.
    EXPECT_TRUE(FileAccess::Exists("Internal/userdata"));  // the good file stays
}

TEST_F(UserdataStore, AFailedWriteKeepsTheOldFileAndRaisesNothing) {
    Userdata::LoadDefault();
    Userdata::Account().SetData("old@example.org", "old");
    ASSERT_TRUE(Userdata::Save());
    Userdata::Account().SetData("new@example.org", "new");
    int saved = 0;
    auto id = Userdata::OnUserdataSaved.Add([&] { ++saved; });
    FileAccess::TestHooks::failBeforeRename = true;
    EXPECT_FALSE(Userdata::Save());
    FileAccess::TestHooks::failBeforeRename = false;
    Userdata::OnUserdataSaved.Remove(id);
    // Listeners take the event to mean that the data is on disk, so a failed write must not raise
    // it.
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(Userdata::Account().GetLoginId(), "new@example.org");  // memory keeps its values
    // Memory holds the new login and the file the old one, so the reset is needed to tell which of
    // them Load returns.
    Userdata::Reset();
    ASSERT_TRUE(Userdata::Load());
    EXPECT_EQ(Userdata::Account().GetLoginId(), "old@example.org");
}

TEST_F(UserdataStore, TheDefaultKeyIsTheProtectedSetting) {
    // With no key function set, the key has to come from the ProtectedData component created next.
    Userdata::GetXorKey = nullptr;
    auto* settings = engine::GameObject::Create("Settings")->AddComponent<ProtectedData>();
    settings->UserdataXorKey = "from-the-template";
    Userdata::LoadDefault();
    ASSERT_TRUE(Userdata::Save());
    // Naming the same key outright must open the file, which shows that the save above really used
    // the setting.
    Userdata::GetXorKey = [] { return std::string("from-the-template"); };
    Userdata::Reset();
    EXPECT_TRUE(Userdata::Load());
    engine::Object::DestroyImmediate(settings->gameObject());
}

TEST(AccountData, LoggedOutHidesNameAndLoginId) {
    AccountData a;
    EXPECT_FALSE(a.HasData());
    a.SetData("me@example.org", "tok");
    EXPECT_TRUE(a.IsLoggedIn());
    // No user name has been given yet, so GetUserName falls back to the login id that SetData
    // stored.
    EXPECT_EQ(a.GetUserName(), "me@example.org");
    EXPECT_FALSE(a.IsEmailVerified());
    EXPECT_TRUE(a.GetDateOfLastSessionValidation().has_value());
    a.ClearData();
    EXPECT_FALSE(a.GetUserName().has_value());
    EXPECT_FALSE(a.GetLoginId().has_value());
    EXPECT_FALSE(a.GetSessionId().has_value());
    EXPECT_FALSE(a.GetDateOfLastSessionValidation().has_value());
}

struct ShiftCase {
    std::u16string in;
    int shift;
    std::u16string out;
};

class ImproveString : public ::testing::TestWithParam<ShiftCase> {};

// Units are shifted modulo 65535, not 65536: 0 - 2 gives 65533, and 65535 + 1 = 65536 gives 1.
// Changing the modulus would change the effective key and make existing files unreadable.
TEST_P(ImproveString, WrapsBy65535) {
    EXPECT_EQ(Obfuscation::ImproveString(GetParam().in, GetParam().shift), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImproveString,
                         ::testing::Values(ShiftCase{std::u16string{0, 1}, -2, std::u16string{65533, 65534}},
                                           ShiftCase{std::u16string{65535}, 1, std::u16string{1}},
                                           ShiftCase{u"abc", 3, u"def"}, ShiftCase{u"", 5, u""}));

TEST(Obfuscation, XorRepeatsTheKeyAndUndoesItself) {
    std::u16string data = u"hello, world";
    std::u16string key = u"k\x1234";
    auto once = Obfuscation::Xor(data, key);
    ASSERT_EQ(once.size(), data.size());
    // The key has two units, so index 2 meets its first and index 3 its second. Both positions
    // hold the letter l, which makes the repeat visible.
    EXPECT_EQ(once[2], static_cast<char16_t>(u'l' ^ u'k'));
    EXPECT_EQ(once[3], static_cast<char16_t>(u'l' ^ 0x1234));
    EXPECT_EQ(Obfuscation::Xor(once, key), data);
    EXPECT_EQ(Obfuscation::Xor(u"", u""), u"");
    // Empty text needs no key, but text with an empty key has nothing to repeat and is refused.
    EXPECT_THROW(Obfuscation::Xor(u"x", u""), std::invalid_argument);
}

TEST(ProtectedData, TheDevelopmentStoreWinsAndASecondInstanceIsRefused) {
    test::TestHost host;
    // With no component in existence the getter falls back to the built-in default, read here from
    // a fresh object.
    EXPECT_EQ(ProtectedData::GetDLCBlobLink(), ProtectedData().DLCBlobLink);
    auto* first = engine::GameObject::Create("A")->AddComponent<ProtectedData>();
    first->UseDlcDev = true;
    first->DLCBlobDevParameters = "?dev=1";
    EXPECT_EQ(ProtectedData::GetDLCBlobLink(), first->DLCBlobDevLink);
    EXPECT_EQ(ProtectedData::GetDLCBlobParameters(), "?dev=1");
    auto* second = engine::GameObject::Create("B")->AddComponent<ProtectedData>();
    // The second component chooses the normal store, yet the getters go by the registered
    // instance, which must remain the first.
    second->UseDlcDev = false;
    EXPECT_TRUE(host.Logged(LogLevel::Error, "ProtectedData already has an instance"));
    EXPECT_EQ(ProtectedData::instance(), first);
    // The instance is shared state, so both objects are destroyed before another test creates its
    // own settings.
    engine::Object::DestroyImmediate(first->gameObject());
    engine::Object::DestroyImmediate(second->gameObject());
}

// Plants a settings file for each case and checks the resulting store address, its parameters and
// the log. A null link means that the file must be refused or has nothing to say, so the built-in
// address stays.
TEST(ProtectedData, ThePlayersSettingsFilePointsTheGameAtAnotherStore) {
    struct Case {
        const char* file;
        const char* link;        // what the store address becomes
        const char* parameters;  // and its parameters
        const char* logged;      // an error that must be logged, or null
    };
    const std::string builtIn = ProtectedData().DLCBlobLink;
    const Case cases[] = {
        {R"({"DLCBlobLink": "http://127.0.0.1:8765"})", "http://127.0.0.1:8765/", "", nullptr},
        {R"({"DLCBlobLink": "https://packs.example.org/store/", "DLCBlobParameters": "sig=1"})",
         "https://packs.example.org/store/", "sig=1", nullptr},
        {R"({"DLCBlobLink": "http://localhost/packs/"})", "http://localhost/packs/", "", nullptr},
        {R"({"DLCBlobLink": "http://packs.example.org/"})", nullptr, "", "must be an https address"},
        {R"({"DLCBlobLink": "http://127.0.0.1@packs.example.org/"})", nullptr, "", "must be an https address"},
        {R"({"DLCBlobLink": "file:///etc/"})", nullptr, "", "must be an https address"},
        {R"({"DLCBlobLink": 8765})", nullptr, "", "is not a text"},
        {R"(["http://127.0.0.1/"])", nullptr, "", "holds no JSON object"},
        {"{ not json", nullptr, "", "is not JSON"},
        {R"({"Other": 1})", nullptr, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new host for each case keeps the log counts separate, so an error from one case can't
        // satisfy or spoil the next.
        test::TestHost host;
        // The file has to be there before the component is added, since the getters are read
        // straight afterwards without a step.
        ASSERT_TRUE(FileAccess::WriteAllText(ProtectedData::SettingsFilePath, c.file, false));
        auto* settings = engine::GameObject::Create("Settings")->AddComponent<ProtectedData>();
        EXPECT_EQ(ProtectedData::GetDLCBlobLink(), c.link ? std::string(c.link) : builtIn);
        EXPECT_EQ(ProtectedData::GetDLCBlobParameters(), c.parameters);
        if (c.logged) EXPECT_TRUE(host.Logged(LogLevel::Error, c.logged));
        else EXPECT_EQ(host.CountLogs(LogLevel::Warning), 0);
        engine::Object::DestroyImmediate(settings->gameObject());
    }
}

}  // namespace
}  // namespace tovrik
