/*
 * Plays the application's start-up from the first hook to RunApp and checks the order of steps,
 * the stored version number and what happens when a step is slow or fails. TestStartup overrides
 * the hooks and notes each call in a log owned by the fixture; Step objects stand for the updaters
 * and write to the same log. A test creates the component with Make, sets its options, then steps
 * the host until RunApp is the last entry. The stored version decides whether updates run, and it
 * is written only after the updaters have finished without an error.
 */
#include "framework/startup/AppStartupBase.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/FileAccess.h"
#include "engine/platform/SplashScreen.h"
#include "framework/startup/Version.h"
#include "framework/userdata/Userdata.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::FileAccess;
using engine::LogLevel;
using Log = std::vector<std::string>;

// A start-up like the game's: the version lives in "Internal/version.txt".
class TestStartup : public AppStartupBase {
public:
    // Set by Make after the component has been added. The hooks write through it without a check,
    // so no frame may be stepped before that.
    Log* log = nullptr;
    bool lastUser = false;
    enum class Chooser { Immediately, Later, Never } chooser = Chooser::Immediately;
    std::function<void()> pendingChoice;
    std::set<std::string> throwing;
    // This list belongs to one component, while the log is shared and may be cleared between runs.
    // Indexes match only as long as a single start-up has written to the log.
    std::vector<int> frames;  // frame of each hook call, in the order of `log`

protected:
    void Note(const std::string& what) {
        log->push_back(what);
        frames.push_back(engine::Time::frameCount());
        // The call is noted before it throws, so a failing hook still appears in the log. The text
        // is cut at the bracket, so "RunPrioritizedCompatibilityUpdates(0)" is found under its
        // plain name.
        if (throwing.count(what.substr(0, what.find('('))))
            throw std::runtime_error(what + " broke");
    }
    void InitializePrioritizedSystems() override { Note("InitializePrioritizedSystems"); }
    int32_t LoadLastRunAppVersion() override {
        Note("LoadLastRunAppVersion");
        auto text = FileAccess::ReadAllText("Internal/version.txt");
        // A missing file means that the app has never run and counts as version 0.
        return text ? std::stoi(*text) : 0;
    }
    void UpdateLastRunAppVersion() override {
        Note("UpdateLastRunAppVersion");
        FileAccess::WriteAllText("Internal/version.txt", std::to_string(Version::AsInt));
    }
    void RunPrioritizedCompatibilityUpdates(int32_t v) override {
        Note("RunPrioritizedCompatibilityUpdates(" + std::to_string(v) + ")");
    }
    void InitializeOtherSystems() override { Note("InitializeOtherSystems"); }
    void SetupRuntimeSettings() override { Note("SetupRuntimeSettings"); }
    bool LoadLastUser() override {
        Note("LoadLastUser");
        return lastUser;
    }
    void CallLanguageChooser(std::function<void()> onChosen) override {
        // Note may throw here, in which case onChosen is neither called nor kept.
        Note("CallLanguageChooser");
        if (chooser == Chooser::Immediately) onChosen();
        else if (chooser == Chooser::Later) pendingChoice = onChosen;
    }
    void RunApp() override { Note("RunApp"); }
};

class Step : public CompatibilityUpdater {
public:
    enum class Fault { None, OnCall, InRoutine };
    Step(Log* log, std::string name, Fault fault = Fault::None) : log_(log), name_(std::move(name)), fault_(fault) {}
    engine::Routine ExecuteUpdate(int32_t lastRunVersion) override {
        // ExecuteUpdate is not a coroutine itself, so this error reaches the caller directly,
        // before any routine exists. The other fault is raised inside the running routine, two
        // frames later.
        if (fault_ == Fault::OnCall) throw std::runtime_error(name_ + " refused");
        return Run(lastRunVersion);
    }

private:
    engine::Routine Run(int32_t v) {
        log_->push_back(name_ + " begins(" + std::to_string(v) + ")");
        // Two frames pass between the two entries. If updaters ran side by side, the start of the
        // next one would show up before the end of this one.
        co_await engine::NextFrame{};
        co_await engine::NextFrame{};
        if (fault_ == Fault::InRoutine) throw std::runtime_error(name_ + " failed halfway");
        log_->push_back(name_ + " ends");
    }
    // Run is a coroutine that uses these members after each wait, so the updater must outlive its
    // routine. The component's updaters list shares ownership of it.
    Log* log_;
    std::string name_;
    Fault fault_;
};

struct Startup : ::testing::Test {
    test::TestHost host;
    Log log;

    void SetUp() override {
        Userdata::Reset();
        // The splash screen counts as finished, so tests do not wait for it unless they override
        // this again.
        engine::SplashScreen::SetFinishedOverride(true);
    }
    void TearDown() override {
        engine::SplashScreen::SetFinishedOverride(std::nullopt);
        Userdata::Reset();
    }
    // The options set here and on the returned component take effect because the hooks run in
    // later frames, not inside AddComponent.
    TestStartup* Make(std::vector<std::shared_ptr<CompatibilityUpdater>> updaters = {}) {
        auto* s = engine::GameObject::Create("App Startup")->AddComponent<TestStartup>();
        s->log = &log;
        s->updaters = std::move(updaters);
        return s;
    }
    void RunToEnd() {
        // The empty check must come first, as back on an empty vector is undefined. Running out of
        // the 600 steps is not reported here; tests see it by their own check of the log.
        host.StepUntil([&] { return !log.empty() && log.back() == "RunApp"; }, 600);
    }
    std::optional<std::string> StoredVersion() { return FileAccess::ReadAllText("Internal/version.txt"); }
};

TEST_F(Startup, AFirstRunRunsEverythingInOrderAndASecondRunSkipsTheUpdates) {
    // The null entry between the two updaters must be passed over without stopping the list.
    Make({std::make_shared<Step>(&log, "privacy"), nullptr, std::make_shared<Step>(&log, "packs")});
    RunToEnd();
    // The version is loaded twice, once for the prioritized updates and again after the language
    // is settled, just before the updaters. Both get 0, as it is not written until the end.
    EXPECT_EQ(log, (Log{"InitializePrioritizedSystems", "LoadLastRunAppVersion", "RunPrioritizedCompatibilityUpdates(0)",
                        "InitializeOtherSystems", "SetupRuntimeSettings", "LoadLastUser", "CallLanguageChooser",
                        "LoadLastRunAppVersion", "privacy begins(0)", "privacy ends", "packs begins(0)", "packs ends",
                        "UpdateLastRunAppVersion", "RunApp"}));
    EXPECT_EQ(StoredVersion(), "35607");
    EXPECT_NE(Userdata::instance(), nullptr);  // the defaults, as nothing was stored

    log.clear();
    Userdata::Reset();
    auto* second = Make({std::make_shared<Step>(&log, "privacy")});
    // With a stored user the language chooser is not called. The version file still holds the
    // current number from the first run, so no updates run and nothing is written.
    second->lastUser = true;
    RunToEnd();
    EXPECT_EQ(log, (Log{"InitializePrioritizedSystems", "LoadLastRunAppVersion", "InitializeOtherSystems",
                        "SetupRuntimeSettings", "LoadLastUser", "LoadLastRunAppVersion", "RunApp"}));
}

class StoredVersions : public Startup, public ::testing::WithParamInterface<int> {};

// Any difference counts, not just an older number: 40000 is newer than 35607, yet the updates run
// and the stored version goes down to the current one.
TEST_P(StoredVersions, OnlyTheCurrentVersionSkipsTheUpdates) {
    const int stored = GetParam();
    FileAccess::WriteAllText("Internal/version.txt", std::to_string(stored));
    auto* s = Make({std::make_shared<Step>(&log, "step")});
    s->lastUser = true;
    RunToEnd();
    const bool runs = stored != Version::AsInt;
    auto has = [&](const std::string& e) { return std::find(log.begin(), log.end(), e) != log.end(); };
    EXPECT_EQ(has("RunPrioritizedCompatibilityUpdates(" + std::to_string(stored) + ")"), runs);
    EXPECT_EQ(has("step begins(" + std::to_string(stored) + ")"), runs);
    EXPECT_EQ(has("UpdateLastRunAppVersion"), runs);
    EXPECT_EQ(log.back(), "RunApp");
    EXPECT_EQ(StoredVersion(), "35607");
}

INSTANTIATE_TEST_SUITE_P(Versions, StoredVersions, ::testing::Values(30001, 34499, 35607, 40000));

TEST_F(Startup, AFinishedSplashCostsNoFrame) {
    auto* s = Make();
    s->lastUser = true;
    RunToEnd();
    auto at = [&](const std::string& e) { return s->frames[std::find(log.begin(), log.end(), e) - log.begin()]; };
    // The wait for the splash screen lies between these two hooks. An equal frame number shows
    // that it is skipped entirely and does not yield even once.
    EXPECT_EQ(at("LoadLastUser"), at("SetupRuntimeSettings"));
}

TEST_F(Startup, ASplashThatNeverEndsIsLeftAfterTenSeconds) {
    engine::SplashScreen::SetFinishedOverride(false);
    auto* s = Make();
    s->lastUser = true;
    host.StepSeconds(9.5);
    // After 9.5 seconds start-up must still be waiting, which keeps the limit from being shortened
    // unnoticed.
    EXPECT_EQ(std::count(log.begin(), log.end(), "LoadLastUser"), 0);
    RunToEnd();
    EXPECT_EQ(log.back(), "RunApp");
    int lines = 0;
    // Each comparison adds 0 or 1, so this counts the exact message. It must appear once, not in
    // each frame after the limit.
    for (auto& l : host.logs())
        lines += l.level == LogLevel::Info &&
                 l.text == "Continuing because splash screen is reportedly still showing after 10s.";
    EXPECT_EQ(lines, 1);
}

TEST_F(Startup, TheUpdatesWaitForTheLanguageChooser) {
    auto* s = Make({std::make_shared<Step>(&log, "step")});
    s->chooser = TestStartup::Chooser::Later;
    host.Step(30);
    EXPECT_EQ(log.back(), "CallLanguageChooser");  // a chooser that never calls back: start-up waits
    ASSERT_TRUE(s->pendingChoice);
    s->pendingChoice();
    s->pendingChoice();  // a second report is ignored
    RunToEnd();
    EXPECT_EQ(std::count(log.begin(), log.end(), "RunApp"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "step ends"), 1);
    EXPECT_TRUE(host.Logged(LogLevel::Warning, "reported its choice twice"));
}

TEST_F(Startup, ThrowingHooksAreLoggedAndTheStartGoesOn) {
    auto* s = Make({std::make_shared<Step>(&log, "step")});
    // The failed LoadLastUser counts as no user, which is why the chooser is called at all. The
    // chooser then throws before it can report, and that failure has to release the start-up as a
    // choice would.
    s->throwing = {"InitializePrioritizedSystems", "RunPrioritizedCompatibilityUpdates", "InitializeOtherSystems",
                   "LoadLastUser", "CallLanguageChooser"};
    s->chooser = TestStartup::Chooser::Never;
    RunToEnd();
    EXPECT_EQ(log.back(), "RunApp");
    EXPECT_TRUE(host.Logged(LogLevel::Exception, "Start-up step CallLanguageChooser failed: CallLanguageChooser broke"));
    EXPECT_TRUE(host.Logged(LogLevel::Exception, "LoadLastUser broke"));
    // A failed hook, even the one for prioritized updates, does not keep the new version from
    // being stored. A failed updater does, as the next test shows.
    EXPECT_EQ(StoredVersion(), "35607");
}

// One updater fails when called and one halfway through its routine; neither stops the third. The
// version stays at 30001, so it still differs from the current one and the updates are due again
// at the next start.
TEST_F(Startup, AFailedStepLetsTheOthersRunButKeepsTheOldVersion) {
    FileAccess::WriteAllText("Internal/version.txt", "30001");
    auto* s = Make({std::make_shared<Step>(&log, "first", Step::Fault::OnCall),
                    std::make_shared<Step>(&log, "second", Step::Fault::InRoutine),
                    std::make_shared<Step>(&log, "third")});
    s->lastUser = true;
    RunToEnd();
    EXPECT_EQ(log.back(), "RunApp");
    EXPECT_NE(std::find(log.begin(), log.end(), "third ends"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "UpdateLastRunAppVersion"), log.end());
    EXPECT_EQ(StoredVersion(), "30001");
    EXPECT_TRUE(host.Logged(LogLevel::Exception, "first refused"));
    EXPECT_TRUE(host.Logged(LogLevel::Exception, "second failed halfway"));
}

struct VersionCase {
    int version;
    const char* text;
};

class VersionText : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionText, ReadsMajorMinorPatch) {
    EXPECT_EQ(Version::GetVersionAsString(GetParam().version), GetParam().text);
}

// The number splits into groups of two digits from the right: 35607 is 3, 56 and 07. The last two
// groups keep their leading zeros while the major part has none, so 0 reads "0.00.00" and 123456
// reads "12.34.56".
INSTANTIATE_TEST_SUITE_P(Cases, VersionText,
                         ::testing::Values(VersionCase{35607, "3.56.07"}, VersionCase{30001, "3.00.01"},
                                           VersionCase{0, "0.00.00"}, VersionCase{123456, "12.34.56"}));

TEST(Version, AsString) { EXPECT_EQ(Version::AsString(), "v3.56.07"); }

}  // namespace
}  // namespace tovrik
