/*
 * Covers the services that tie the program to its host system: device id, locale, web pages,
 * microphone permission, the quit flag and the data path. Their settings are static and outlive a
 * single test, so the fixtures install what a test needs and put back environment variables,
 * overrides and the page opener in TearDown. Where a real service would reach outside the process,
 * a recording opener or a scripted answer takes its place, and the tests check what was passed on
 * and when callbacks ran.
 */
#include <stdlib.h>

#include <optional>

#include "engine/platform/Application.h"
#include "engine/platform/Browser.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Locale.h"
#include "engine/platform/Permission.h"
#include "engine/platform/SplashScreen.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/support/TestHost.h"

namespace engine {
namespace {

using platform_test::StorageTest;

// ---- device id ----

using DeviceIdTest = StorageTest;

TEST_F(DeviceIdTest, MadeOnceKeptInTheStorageFolderAndRemadeOnlyWhenMissing) {
    const std::string first = DeviceInfo::UniqueIdentifier();
    EXPECT_EQ(first.size(), 32u);
    // No character outside lowercase hex digits is found, so the id is 32 such digits.
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(DeviceInfo::UniqueIdentifier(), first);
    EXPECT_EQ(FileAccess::ReadAllText(DeviceInfo::IdFileName), first);

    // A new process reads the same file.
    Storage::SetRoot(root);
    EXPECT_EQ(DeviceInfo::UniqueIdentifier(), first);

    ASSERT_TRUE(FileAccess::Delete(DeviceInfo::IdFileName));
    // The root is not set again here, so the missing file alone must bring a new id, whatever was
    // handed out before.
    const std::string second = DeviceInfo::UniqueIdentifier();
    EXPECT_NE(second, first);
    EXPECT_EQ(DeviceInfo::UniqueIdentifier(), second);
}

TEST_F(DeviceIdTest, AnUnreadableIdIsReplaced) {
    // Neither the length nor the characters fit an id. The false keeps a byte order mark out of
    // the file.
    ASSERT_TRUE(FileAccess::WriteAllText(DeviceInfo::IdFileName, "not an id", false));
    const std::string id = DeviceInfo::UniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    // The replacement must also be stored, or the next start would meet the bad text again.
    EXPECT_EQ(FileAccess::ReadAllText(DeviceInfo::IdFileName), id);
}

TEST_F(DeviceIdTest, IdStaysTheSameForTheRunWhenItCannotBeStored) {
    // With every write failing there is no file to read back, so the second call can only match
    // the first from memory.
    FileAccess::TestHooks::failBeforeRename = true;
    const std::string id = DeviceInfo::UniqueIdentifier();
    EXPECT_EQ(DeviceInfo::UniqueIdentifier(), id);
    EXPECT_FALSE(FileAccess::Exists(DeviceInfo::IdFileName));
}

TEST(DeviceInfo, NameAndPlatform) {
    EXPECT_FALSE(DeviceInfo::DeviceName().empty());
    EXPECT_EQ(DeviceInfo::PlatformName(), "Linux");
}

// ---- locale ----

TEST(Locale, PosixNamesBecomeLanguageTags) {
    struct Case {
        const char* posix;
        const char* tag;
    };
    // The encoding after "." and the modifier after "@" are dropped, "_" becomes "-", and case is
    // normalised: "ca_ES.UTF-8@valencia" gives "ca-ES" and "DE_de" gives "de-DE". A region may be
    // three digits, as in es_419, but not three letters. Names that do not fit, such as "x",
    // "german" or "de_", fall back to en-US, as do C, POSIX and the empty name.
    const Case cases[] = {
        {"de_DE.UTF-8", "de-DE"}, {"en_US", "en-US"},      {"pt_BR.utf8", "pt-BR"}, {"zh_TW.UTF-8", "zh-TW"},
        {"fr", "fr"},             {"sr_RS@latin", "sr-RS"}, {"ca_ES.UTF-8@valencia", "ca-ES"},
        {"DE_de", "de-DE"},       {"es_419", "es-419"},     {"ast_ES", "ast-ES"},
        {"C", "en-US"},           {"C.UTF-8", "en-US"},     {"POSIX", "en-US"},     {"", "en-US"},
        {"x", "en-US"},           {"german", "en-US"},      {"de_", "en-US"},       {"de_DEU", "en-US"},
        {"/etc/foo", "en-US"},
    };
    for (const auto& c : cases) EXPECT_EQ(Locale::FromPosix(c.posix), c.tag) << c.posix;
}

// Starts each test with the three locale variables unset, so the machine's own settings cannot
// leak in, and restores them afterwards.
class LocaleEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : Variables) {
            const char* value = std::getenv(v);
            // The optional keeps a variable that was unset apart from one set to an empty string.
            saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(v);
        }
    }
    void TearDown() override {
        // Values are matched to names by index, which relies on SetUp having pushed them in the
        // order of Variables.
        for (size_t i = 0; i < std::size(Variables); ++i)
            saved[i] ? (void)::setenv(Variables[i], saved[i]->c_str(), 1) : (void)::unsetenv(Variables[i]);
        Locale::SetOverride(std::nullopt);
    }
    static constexpr const char* Variables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved;
};

// Each step adds a stronger variable while the weaker ones stay set, so every change in the result
// comes from precedence alone.
TEST_F(LocaleEnvironment, FirstSetVariableWinsInCLibraryOrder) {
    EXPECT_EQ(Locale::Current(), "en-US");
    ::setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(Locale::Current(), "fr-FR");
    ::setenv("LC_MESSAGES", "de_AT.UTF-8", 1);
    EXPECT_EQ(Locale::Current(), "de-AT");
    ::setenv("LC_ALL", "", 1);  // empty counts as unset
    EXPECT_EQ(Locale::Current(), "de-AT");
    ::setenv("LC_ALL", "C", 1);
    // C counts as set, so it wins and maps to en-US instead of letting LC_MESSAGES through.
    EXPECT_EQ(Locale::Current(), "en-US");
    Locale::SetOverride("ja-JP");
    EXPECT_EQ(Locale::Current(), "ja-JP");
    // Without the override the environment decides again, and LC_ALL is still C.
    Locale::SetOverride(std::nullopt);
    EXPECT_EQ(Locale::Current(), "en-US");
}

// ---- browser ----

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Records the address instead of starting a browser. The lambda holds this, so TearDown
        // must replace it before the fixture is destroyed.
        Browser::SetOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        sink = Log::AddSink([this](const LogLine& line) {
            if (line.level >= LogLevel::Error) errors.push_back(line.text);
        });
    }
    void TearDown() override {
        Log::RemoveSink(sink);
        tovrik::test::InstallBrowserStandIn();
    }
    std::vector<std::string> opened, errors;
    int sink = 0;
};

TEST_F(BrowserTest, OpensOnlyWebAddresses) {
    struct Case {
        std::string url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://example.com", true},
        {"http://example.com/privacy?lang=de#top", true},
        {"HTTPS://Example.com/", true},
        {"https://user@example.com:8080/x", true},
        {"https://example.com/path with space", true},
        {"https://example.com/ü", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:a@example.com", false},
        {"ftp://example.com", false},
        {"example.com", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {"", false},
        {"http://", false},
        {"https:///etc/passwd", false},
        {"https://?q", false},
        {"https://user@/x", false},
        {" https://example.com", false},
        {"https://example.com\n--new-window", false},
        {"https://example.com\r", false},
        {std::string("https://exa\0mple.com", 20), false},
        {"https://example.com\x7F", false},
        {"https://example.com\t", false},
    };
    for (const auto& c : cases) {
        // Cleared for each row so that the counts below belong to this address only.
        opened.clear();
        errors.clear();
        EXPECT_EQ(Browser::OpenURL(c.url), c.allowed) << c.url;
        // An address leads either to one call of the opener or to one logged error, not to both.
        EXPECT_EQ(opened.size(), c.allowed ? 1u : 0u) << c.url;
        EXPECT_EQ(errors.size(), c.allowed ? 0u : 1u) << c.url;
        // EXPECT does not stop the test, so opened may be empty here and must not be indexed
        // unchecked.
        if (c.allowed && !opened.empty()) {
            // The address reaches the opener unchanged; spaces are not escaped.
            EXPECT_EQ(opened[0], c.url);
        }
    }
}

TEST_F(BrowserTest, TheOpenersAnswerIsReturned) {
    // The address below passes the check, so the false can only come from this opener.
    Browser::SetOpener([](const std::string&) { return false; });
    EXPECT_FALSE(Browser::OpenURL("https://example.com"));
}

TEST_F(BrowserTest, TheTestHostsStandInTakesThePagesAndNoVariableChangesThat) {
    ::setenv("TOVRIK_TEST", "1", 1);  // once a switch of the product; it must mean nothing now
    // Must be created after SetUp has run, because the host puts its own opener in place of the
    // fixture's.
    tovrik::test::TestHost host;
    // The list is shared across tests and may hold earlier pages.
    tovrik::test::OpenedAddresses().clear();
    EXPECT_TRUE(Browser::OpenURL("https://example.com/a"));
    ::unsetenv("TOVRIK_TEST");
    EXPECT_TRUE(Browser::OpenURL("https://example.com/b"));
    EXPECT_EQ(tovrik::test::OpenedAddresses(), (std::vector<std::string>{"https://example.com/a", "https://example.com/b"}));
    EXPECT_TRUE(opened.empty()) << "the host's stand-in replaced the fixture's opener";
}

// ---- microphone permission ----

class PermissionTest : public ::testing::Test {
protected:
    // The scripted state is static; nullopt returns to the desktop behaviour.
    void TearDown() override { Permission::SetScripted(std::nullopt); }
};

TEST_F(PermissionTest, DesktopGrantsAtOnce) {
    EXPECT_TRUE(Permission::HasMicrophone());
    // Stays empty until the callback runs, so the check tells an immediate yes from a callback
    // that was never called.
    std::optional<bool> answer;
    Permission::RequestMicrophone([&](bool granted) { answer = granted; });
    EXPECT_EQ(answer, true);
    EXPECT_EQ(Permission::PendingCount(), 0);
}

TEST_F(PermissionTest, ScriptedRequestsWaitForTheAnswer) {
    Permission::SetScripted(false);
    EXPECT_FALSE(Permission::HasMicrophone());
    std::vector<bool> answers;
    Permission::RequestMicrophone([&](bool granted) { answers.push_back(granted); });
    Permission::RequestMicrophone([&](bool granted) { answers.push_back(granted); });
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(Permission::PendingCount(), 2);

    // One answer settles all waiting requests, and a refusal leaves the permission ungranted.
    Permission::AnswerPending(false);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_FALSE(Permission::HasMicrophone());

    // Asking again from the callback (a retry) waits for the next answer.
    answers.clear();
    // The first answer pushes false and queues the inner request, which must not be served by the
    // same round, so one remains pending. The second answer pushes true, giving {false, true}.
    Permission::RequestMicrophone([&](bool granted) {
        answers.push_back(granted);
        if (!granted) Permission::RequestMicrophone([&](bool again) { answers.push_back(again); });
    });
    Permission::AnswerPending(false);
    EXPECT_EQ(Permission::PendingCount(), 1);
    Permission::AnswerPending(true);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_TRUE(Permission::HasMicrophone());

    // Once granted, later requests are answered at once.
    bool later = false;
    Permission::RequestMicrophone([&](bool granted) { later = granted; });
    EXPECT_TRUE(later);
}

// ---- application ----

TEST(Application, QuitIsAFlagTheFrameLoopReads) {
    // The flag is process-wide, so the test clears it before relying on it.
    Application::ResetQuit();
    EXPECT_FALSE(Application::QuitRequested());
    Application::Quit();
    // A second Quit changes nothing: it is a flag and not a count, and one reset clears it.
    Application::Quit();
    EXPECT_TRUE(Application::QuitRequested());
    Application::ResetQuit();
    EXPECT_FALSE(Application::QuitRequested());
    EXPECT_TRUE(SplashScreen::isFinished());
}

using ApplicationPaths = StorageTest;
TEST_F(ApplicationPaths, PersistentDataPathIsTheStorageRoot) {
    EXPECT_EQ(Application::persistentDataPath(), root.string());
}

}  // namespace
}  // namespace engine
