/*
 * Runs the game's start frame by frame and checks which dialogs and scenes appear, and what is
 * left on disk. A test first lays out its storage (a last user, a profile, a version number),
 * because the start reads these files once it runs; it then calls StartGame and steps frames until
 * a dialog or scene shows up. The version file links the tests: it decides whether update steps
 * such as the privacy policy run, and it is written anew only when they have succeeded. The last
 * tests call the version, policy and migration code directly, without a start.
 */
#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Storage.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/Toggle.h"
#include "framework/dialogs/DialogClickBlocker.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/startup/Version.h"
#include "framework/widgets/ScreenManager.h"
#include "menus/startup/LanguageChooserDialog.h"
#include "menus/startup/PrivacyPolicyUpdater.h"
#include "tests/support/Skip.h"
#include "tests/menus/startup/MenusFixture.h"

namespace tovrik::menustest {
namespace {

using engine::LogLevel;

class StartupFlow : public MenusFixture {
protected:
    // Clicks the chooser's row of a zone (through the user interface).
    void ChooseLanguage(LanguageChooserDialog* chooser, LanguageZone zone) {
        // A failed ASSERT or FAIL in here leaves only this helper; the calling test runs on and is
        // marked as failed.
        engine::Transform* rows = chooser->LanguagesParent.get();
        ASSERT_NE(rows, nullptr);
        for (int i = 0; i < rows->childCount(); ++i) {
            // Children without a LanguageItem give null and are passed over, so the parent may
            // hold other objects besides rows.
            auto* item = rows->GetChild(i)->gameObject()->GetComponent<LanguageItem>();
            if (item && item->Zone == zone) {
                item->OnLanguageButtonClick();
                return;
            }
        }
        FAIL() << "no row for the zone";
    }
};

TEST_F(StartupFlow, FirstRunAsksLanguageThenPrivacyThenShowsLogosAndTheProfileChooser) {
    StartGame();
    auto* chooser = WaitForDialog<LanguageChooserDialog>("Languages Menu Dialog");
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->LanguagesParent->childCount(), 12);
    EXPECT_FALSE(chooser->ClickBlocker->gameObject()->activeSelf()) << "a click beside it must not cancel it";
    EXPECT_EQ(FindDialog<PrivacyPolicyDialog>("Privacy Policy Dialog"), nullptr) << "the policy waits for a language";

    ChooseLanguage(chooser, LanguageZone::fr_fr);
    EXPECT_EQ(Language::CurrentZone(), LanguageZone::fr_fr);
    // A second click while the chooser closes changes nothing.
    ChooseLanguage(chooser, LanguageZone::de_de);
    EXPECT_EQ(Language::CurrentZone(), LanguageZone::fr_fr);

    auto* privacy = WaitForDialog<PrivacyPolicyDialog>("Privacy Policy Dialog");
    ASSERT_NE(privacy, nullptr);
    EXPECT_EQ(privacy->titleText->text(), Language::Get("privacy-policy-dialog-title"));
    // Confirm exists from the start but is active only while the toggle is on, so the test goes
    // on, off and on again to see it follow both ways.
    EXPECT_FALSE(privacy->ConfirmButton->gameObject()->activeSelf());
    privacy->toggle->setIsOn(true);
    EXPECT_TRUE(privacy->ConfirmButton->gameObject()->activeSelf());
    privacy->toggle->setIsOn(false);
    EXPECT_FALSE(privacy->ConfirmButton->gameObject()->activeSelf());
    host.StepSeconds(1.0);
    EXPECT_EQ(ActiveScene(), "App Startup") << "start-up waits for the policy";
    // The version file must not appear while the policy is open. Otherwise a player who quits here
    // would count as up to date and skip the dialog next time.
    EXPECT_EQ(ReadFile(AppStartup::VersionFilePath), "<missing>");

    privacy->toggle->setIsOn(true);
    host.Step();
    ASSERT_TRUE(host.Click("Privacy Policy Dialog/Panel/Confirm Button"));
    ASSERT_TRUE(StepUntilScene(SceneId::OpeningLogos, 120));
    EXPECT_EQ(ReadFile(AppStartup::VersionFilePath), std::to_string(Version::AsInt));

    // Without the family splash the logos lead straight to the profile chooser.
    ASSERT_TRUE(StepUntilScene(SceneId::ProfileChooser, 900));
    EXPECT_EQ(UserProfile::Active(), nullptr);
    EXPECT_NE(WaitForDialog<UsernameInputDialog>("Username Input Dialog"), nullptr)
        << "with no profile the name dialog opens at once";
}

TEST_F(StartupFlow, StoredLastUserGoesToTheMainMenuInItsLanguage) {
    // MakeProfile unloads the profile after saving, so an active Ada later on can only have been
    // loaded from disk by the start itself.
    MakeProfile("Ada", LanguageZone::de_de);
    WriteFile(AppStartup::LastUserFilePath, "Ada");
    // With the current version stored no update step is due, which keeps the privacy dialog away.
    WriteFile(AppStartup::VersionFilePath, std::to_string(Version::AsInt));
    StartGame();
    ASSERT_TRUE(StepUntilScene(SceneId::OpeningLogos, 60));
    EXPECT_EQ(FindDialog<LanguageChooserDialog>("Languages Menu Dialog"), nullptr);
    EXPECT_EQ(FindDialog<PrivacyPolicyDialog>("Privacy Policy Dialog"), nullptr);
    ASSERT_NE(UserProfile::Active(), nullptr);
    EXPECT_EQ(UserProfile::Active()->Name, "Ada");
    // No chooser was shown, so German comes from the stored profile.
    EXPECT_EQ(Language::CurrentZone(), LanguageZone::de_de);
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);

    host.PressKey(engine::KeyCode::Escape);  // ends the logos at once
    ASSERT_TRUE(StepUntilScene(SceneId::MainMenu, 60));
    EXPECT_EQ(ReadFile(AppStartup::VersionFilePath), std::to_string(Version::AsInt));
}

// A window dragged to another shape: the layouts and cameras of every scene hear of it.
TEST_F(StartupFlow, TheWindowsNewSizeReachesTheLayouts) {
    StartGame();
    // Lets the first frames pass before listening, so that only the resize below is recorded.
    host.Step(2);
    std::vector<int> widths;
    const auto listener = ScreenManager::ScreenSizeChanged().Add([&](const ScreenSizeChangeEventArgs& e) {
        widths.push_back(e.ScreenWidth);
    });
    engine::Screen::SetSize(1024, 768);
    host.Step(2);
    // The listener writes to a local vector through a reference while the event is static, so it
    // must be gone before the test returns.
    ScreenManager::ScreenSizeChanged().Remove(listener);
    // One resize gives exactly one event, although two frames were run: a second entry would mean
    // the change is reported again each frame.
    EXPECT_EQ(widths, std::vector<int>{1024});
}

// The test handles ModeZero in its final else, so a new value needs a branch of its own there.
enum class Unwritable { UnderAFile, FailingWrites, ModeZero };

// As another user for file checks on this thread only: root passes every mode bit, a user
// of no privilege does not. Nothing is changed when the process is not root.
class FileUserGuard {
public:
    FileUserGuard() {
        if (geteuid() != 0) return;
        // setfsuid reports no error; it returns the previous id whether or not it worked. The
        // second call passes the invalid id -1, which changes nothing, and so reads the id back:
        // 65534 if the switch took effect, 0 if it was refused.
        setfsuid(65534);
        active_ = setfsuid(static_cast<uid_t>(-1)) == 65534;
    }
    // Must run on the thread that made the guard, since the id belongs to a thread. Going back to
    // 0 is right because active_ is set only for a root process.
    ~FileUserGuard() {
        if (active_) setfsuid(0);
    }
    // Also true for a process that is not root, since the mode bits apply to it without any
    // switch.
    bool ModeBitsHold() const { return active_ || geteuid() != 0; }

private:
    bool active_ = false;
};

// Tests run as root, who may write anywhere: the folder lies under a regular file, every
// write fails where a full disk would fail it, or the folder has mode 000 and the checks are
// those of an unprivileged user.
class UnwritableStorage : public StartupFlow, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritableStorage, IsToldBeforeAnyChoiceAndTheStartGoesOnOnceClosed) {
    // Optional, so that only the ModeZero case switches user, and so that the switch can be ended
    // before the test does.
    std::optional<FileUserGuard> user;
    if (GetParam() == Unwritable::UnderAFile) {
        // The temporary stream closes the file at the end of the statement. No folder can be made
        // below a regular file, not even by root.
        std::ofstream(host.storage() / "a-file") << "x";
        engine::Storage::SetRoot(host.storage() / "a-file" / "storage");
    } else if (GetParam() == Unwritable::FailingWrites) {
        engine::FileAccess::TestHooks::failBeforeRename = true;
    } else {
        const auto locked = host.storage() / "locked";
        std::filesystem::create_directories(locked);
        // The parent must stay open to other users, so that the refusal comes from the locked
        // folder itself. All modes are set before the user switch, as afterwards this thread no
        // longer has root's rights over files.
        std::filesystem::permissions(host.storage(), std::filesystem::perms(0755));
        std::filesystem::permissions(locked, std::filesystem::perms::none);
        engine::Storage::SetRoot(locked);
        user.emplace();
        if (!user->ModeBitsHold()) TOVRIK_SKIP_MISSING("the right to check files as another user (setfsuid)");
        // With an error code the iterator reports the refusal instead of throwing.
        std::error_code unreadable;
        std::filesystem::directory_iterator(locked, unreadable);
        ASSERT_TRUE(unreadable) << "the folder must be unreadable as well";
    }
    StartGame();
    auto* error = WaitForDialog<ErrorDialog>("Error Dialog");
    ASSERT_NE(error, nullptr);
    // The message, a blank line, then the folder in question, so the player can see where the
    // trouble is.
    EXPECT_EQ(error->Text->text(), Language::Get("storage-not-writable") + "\n\n" + engine::Storage::Root().string());
    EXPECT_TRUE(Language::IsInitialized()) << "the device's language before any was chosen";
    EXPECT_TRUE(host.Logged(LogLevel::Error, "cannot be written"));
    EXPECT_EQ(FindDialog<LanguageChooserDialog>("Languages Menu Dialog"), nullptr) << "the chooser waits";
    host.StepSeconds(2.0);
    EXPECT_NE(FindDialog<ErrorDialog>("Error Dialog"), nullptr) << "only the player closes it";

    ASSERT_TRUE(host.Click("Error Dialog/Panel/Confirm Button"));
    EXPECT_NE(WaitForDialog<LanguageChooserDialog>("Languages Menu Dialog"), nullptr) << "then the start goes on";
    if (user) {
        // The order matters: changing a mode needs the owner or root, so root's rights must come
        // back first.
        user.reset();
        std::filesystem::permissions(host.storage() / "locked", std::filesystem::perms::owner_all);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, UnwritableStorage,
                         ::testing::Values(Unwritable::UnderAFile, Unwritable::FailingWrites, Unwritable::ModeZero));

// A last player whose profile file was emptied (a kill in mid-write on an old file system):
// the start goes on with that player from the defaults, and the main menu says so.
TEST_F(StartupFlow, ADamagedLastProfileStartsAgainAndTheMainMenuSaysSo) {
    MakeProfile("Ada", LanguageZone::en_gb);
    // The file still exists but holds nothing, unlike the missing profile of the Ghost test, which
    // leads to the language chooser instead.
    ASSERT_TRUE(engine::FileAccess::WriteAllText(UserProfile::ProfilePath("Ada"), "", false));
    WriteFile(AppStartup::LastUserFilePath, "Ada");
    WriteFile(AppStartup::VersionFilePath, std::to_string(Version::AsInt));
    StartGame();
    ASSERT_TRUE(StepUntilScene(SceneId::OpeningLogos, 60));
    ASSERT_NE(UserProfile::Active(), nullptr);
    EXPECT_EQ(UserProfile::Active()->Name, "Ada");
    host.PressKey(engine::KeyCode::Escape);
    ASSERT_TRUE(StepUntilScene(SceneId::MainMenu, 120));
    auto* notice = WaitForDialog<InformationDialog>("Information Dialog");
    ASSERT_NE(notice, nullptr);
    std::string expected = Language::Get("profile-was-reset");
    // Puts the name in place of the three characters of "{0}". A text without that placeholder
    // makes replace throw std::out_of_range.
    expected.replace(expected.find("{0}"), 3, "Ada");
    EXPECT_EQ(notice->dialogText->text(), expected);
}

TEST_F(StartupFlow, LastUserWhoseProfileIsGoneAsksForTheLanguage) {
    // Only the last user's name is stored; no profile is made for it.
    WriteFile(AppStartup::LastUserFilePath, "Ghost");
    WriteFile(AppStartup::VersionFilePath, std::to_string(Version::AsInt));
    StartGame();
    auto* chooser = WaitForDialog<LanguageChooserDialog>("Languages Menu Dialog");
    ASSERT_NE(chooser, nullptr);
    ChooseLanguage(chooser, LanguageZone::en_gb);
    // Same version: no updater, so no privacy dialog.
    ASSERT_TRUE(StepUntilScene(SceneId::OpeningLogos, 120));
    EXPECT_EQ(FindDialog<PrivacyPolicyDialog>("Privacy Policy Dialog"), nullptr);
}

class ThrowingUpdater : public CompatibilityUpdater {
public:
    // The counter lives in the test, so it can still be read once the start-up scene and its
    // updaters are gone.
    int* runs;
    explicit ThrowingUpdater(int* r) : runs(r) {}
    engine::Routine ExecuteUpdate(int32_t) override {
        ++*runs;
        // Waits a frame first, so the exception comes out of a resumed routine and not out of its
        // first stretch.
        co_await engine::NextFrame{};
        throw std::runtime_error("the update broke");
    }
};

TEST_F(StartupFlow, ThrowingUpdateStepDoesNotBlockStartupAndKeepsTheOldVersion) {
    int runs = 0, laterRuns = 0;
    // Takes the place of the scene builder registered in SetUp, so it must come before StartGame
    // loads the scene.
    SceneIdExtensions::Register(SceneId::AppStartup, [&](engine::Scene&) {
        auto* startup = engine::GameObject::Create("App Startup")->AddComponent<AppStartup>();
        startup->updaters.push_back(std::make_shared<ThrowingUpdater>(&runs));
        // An empty entry must be passed over without stopping the steps after it.
        startup->updaters.push_back(nullptr);
        // Runs after the broken one: the steps still go on.
        startup->updaters.push_back(std::make_shared<ThrowingUpdater>(&laterRuns));
    });
    MakeProfile("Ada", LanguageZone::en_gb);
    WriteFile(AppStartup::LastUserFilePath, "Ada");
    WriteFile(AppStartup::VersionFilePath, "35000");
    StartGame();
    ASSERT_TRUE(StepUntilScene(SceneId::OpeningLogos, 120));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(laterRuns, 1);
    EXPECT_EQ(ReadFile(AppStartup::VersionFilePath), "35000") << "the steps run again on the next start";
    EXPECT_TRUE(host.Logged(LogLevel::Warning, "last-run version stays"));
}

TEST_F(StartupFlow, UnreadableVersionFileCountsAsFirstRun) {
    WriteFile(AppStartup::VersionFilePath, "three");
    EXPECT_EQ(AppStartup::ReadVersionFile(), std::nullopt);
    EXPECT_TRUE(host.Logged(LogLevel::Warning, "holds no version number"));
    // Space around the number is accepted: " 34999\n" reads as 34999.
    WriteFile(AppStartup::VersionFilePath, " 34999\n");
    EXPECT_EQ(AppStartup::ReadVersionFile(), 34999);
}

TEST(PrivacyPolicyRule, DueOnFirstRunAndAfterAPolicyChangeUpToThisVersion) {
    struct Case {
        std::vector<int32_t> policies;
        int32_t lastRun;
        bool due;
    };
    // A last run of 0 or less counts as a first run and is due even with no policies listed.
    // Otherwise a policy must be newer than the last run and not beyond this version: 35000 is due
    // after 34999 but not after 35000, and 36000 is not yet due after 1.
    const Case cases[] = {
        {{35000}, 34999, true}, {{35000}, 35000, false}, {{36000}, 1, false}, {{36000}, 0, true},
        {{}, -5, true},         {{35607}, 35606, true},  {{35607}, 35607, false},
    };
    for (const Case& c : cases) {
        PrivacyPolicyUpdater updater(c.policies);
        EXPECT_EQ(updater.HasPrivacyPolicyUpdate(c.lastRun), c.due) << "last run " << c.lastRun;
    }
}

class Migrations : public MenusFixture {};

TEST_F(Migrations, LearnedNotesAreBackFilledUpToTheLevel) {
    struct Case {
        const char* name;
        int level;
        bool tutorialDone;
        std::set<int> expected;
    };
    // Level n brings the notes of the n - 1 levels before it: level 3 gives 11 and 9, level 10
    // gives nine notes. At level 1 the finished tutorial alone decides whether 11 is there.
    const std::vector<Case> cases = {
        {"One", 1, false, {}},
        {"OneDone", 1, true, {11}},
        {"Three", 3, false, {11, 9}},
        {"Ten", 10, false, {11, 9, 7, 12, 14, 4, 2, 0, 5}},
    };
    for (const Case& c : cases) {
        MakeProfile(c.name, LanguageZone::en_gb, false, c.level);
        // MakeProfile has no parameter for the tutorial flag and unloads at its end, so the
        // profile is loaded again to set it.
        ASSERT_TRUE(UserProfile::Load(c.name));
        UserProfile::Active()->DidThisNoteTutorial = c.tutorialDone;
        ASSERT_TRUE(UserProfile::Save());
    }
    // The migration starts with no active profile and must leave none behind, as checked after it.
    UserProfile::UnLoad();
    AppStartup::AddLearnedNotesToProfiles();
    EXPECT_EQ(UserProfile::Active(), nullptr);
    for (const Case& c : cases) {
        // Loading afresh shows that the notes were saved to disk and not just changed in memory.
        ASSERT_TRUE(UserProfile::Load(c.name));
        EXPECT_EQ(UserProfile::Active()->LearnedNotes, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tovrik::menustest
