/*
 * Runs the app's preparation as one coroutine and then starts the update coroutine, either
 * directly or through the language chooser's callback. Plain hooks run inside Try, which turns an
 * exception into a log line and a false result; failures inside awaited update steps are noticed
 * by RoutineFailureWatch. updatesStarted_ ties the two halves together, so that a repeated or
 * failing chooser does not start the updates twice.
 */
#include "framework/startup/AppStartupBase.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/SplashScreen.h"
#include "framework/input/EngineService.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/startup/Version.h"
#include "framework/userdata/Userdata.h"

namespace tovrik {

using engine::Log;

namespace {

// Results leave f through captured variables, which keep their earlier value when it throws before
// assigning; callers preset them accordingly. For a hook that returns a Routine this covers the
// call, not what happens while the routine is awaited.
template <typename F>
bool Try(const char* step, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Log::Exception(std::string("Start-up step ") + step + " failed: " + e.what());
    } catch (...) {
        Log::Exception(std::string("Start-up step ") + step + " failed");
    }
    return false;
}

// Notices a routine on this host that ends with an exception: the scheduler logs it and lets
// the waiting routine go on, which would otherwise not know.
class RoutineFailureWatch {
public:
    // The prefix has to match the scheduler's log wording exactly, or failures go unnoticed. It
    // holds only the host's name, so another routine failing on a host of that name during the
    // watch counts as well.
    explicit RoutineFailureWatch(std::string hostName)
        : prefix_("Routine on '" + std::move(hostName) + "' failed") {
        sink_ = Log::AddSink([this](const engine::LogLine& line) {
            // rfind from position 0 tests whether the line starts with the prefix.
            if (line.level == engine::LogLevel::Exception && line.text.rfind(prefix_, 0) == 0) failed = true;
        });
    }
    ~RoutineFailureWatch() { Log::RemoveSink(sink_); }
    // The sink captures this, and a copy's destructor would remove the same sink, so copying is
    // ruled out.
    RoutineFailureWatch(const RoutineFailureWatch&) = delete;
    RoutineFailureWatch& operator=(const RoutineFailureWatch&) = delete;

    bool failed = false;

private:
    std::string prefix_;
    int sink_ = 0;
};

}  // namespace

int32_t AppStartupBase::ReadLastRunVersion() {
    int32_t version = 0;
    // An unreadable version counts as a first run: migrations and steps run again.
    Try("LoadLastRunAppVersion", [&] { version = LoadLastRunAppVersion(); });
    return version;
}

engine::Routine AppStartupBase::StartAsRoutine() {
    Try("InitializePrioritizedSystems", [&] { InitializePrioritizedSystems(); });
    int32_t lastRunVersion = ReadLastRunVersion();
    // A difference in either direction counts, so going back to an older app version runs these
    // too. They come before the user data is loaded.
    if (lastRunVersion != Version::AsInt)
        Try("RunPrioritizedCompatibilityUpdates", [&] { RunPrioritizedCompatibilityUpdates(lastRunVersion); });
    Try("Userdata.Load", [&] {
        if (!Userdata::Load()) Userdata::LoadDefault();
    });
    // Covers a Load that threw, which skipped the LoadDefault inside the step.
    if (!Userdata::instance()) Userdata::LoadDefault();
    Try("InitializeOtherSystems", [&] { InitializeOtherSystems(); });
    Try("SetupRuntimeSettings", [&] { SetupRuntimeSettings(); });

    const float splashStart = EngineService::realtimeSinceStartup();
    if (!engine::SplashScreen::isFinished()) {
        for (;;) {
            co_await engine::NextFrame{};
            if (EngineService::realtimeSinceStartup() > splashStart + SplashScreenTimeout) {
                Log::Info("Continuing because splash screen is reportedly still showing after 10s.");
                break;
            }
            if (engine::SplashScreen::isFinished()) break;
        }
    }

    // Stays false when LoadLastUser throws, which leads to the language chooser.
    bool lastUser = false;
    Try("LoadLastUser", [&] { lastUser = LoadLastUser(); });
    engine::Routine report;
    // An empty Routine is accepted and means there is nothing to wait for.
    if (Try("ReportStorageProblems", [&] { report = ReportStorageProblems(); }) && report.valid())
        co_await std::move(report);
    if (lastUser) RunCompatibilityUpdates();
    else RunLanguageChooser();
}

engine::Routine AppStartupBase::ReportStorageProblems() { co_return; }

void AppStartupBase::RunLanguageChooser() {
    // The choice may arrive after this component is gone; the callback then does nothing.
    engine::Ref<AppStartupBase> self(this);
    bool called = Try("CallLanguageChooser", [&] {
        CallLanguageChooser([self] {
            if (AppStartupBase* s = self.get()) {
                if (s->updatesStarted_) {
                    Log::Warning("The language chooser reported its choice twice; the second call is ignored");
                    return;
                }
                s->RunCompatibilityUpdates();
            }
        });
    });
    // A chooser that could not open would leave the app here for good.
    if (!called && !updatesStarted_) RunCompatibilityUpdates();
}

void AppStartupBase::RunCompatibilityUpdates() {
    // Set before the coroutine starts, so a second report is recognised while the steps are still
    // running.
    updatesStarted_ = true;
    StartCoroutine(RunCompatibilityUpdates_Internal());
}

engine::Routine AppStartupBase::RunCompatibilityUpdates_Internal() {
    // Read anew instead of handed over from StartAsRoutine, so a version stored in between counts
    // here.
    const int32_t lastRunVersion = ReadLastRunVersion();
    if (lastRunVersion != Version::AsInt) {
        bool allEnded = true;
        for (size_t i = 0; i < updaters.size(); ++i) {
            // The local copy keeps the step alive while its routine is suspended, whatever happens
            // to updaters.
            std::shared_ptr<CompatibilityUpdater> step = updaters[i];
            if (!step) continue;
            std::string label = "update " + std::to_string(i);
            engine::Routine routine;
            if (!Try(label.c_str(), [&] { routine = step->ExecuteUpdate(lastRunVersion); })) {
                // Later steps still run. If the second of three fails, the third is executed, but
                // the version is not stored.
                allEnded = false;
                continue;
            }
            if (!routine.valid()) continue;
            // Lives for this one step, so a failure is charged to the step being awaited.
            RoutineFailureWatch watch(gameObject()->name());
            co_await std::move(routine);
            if (watch.failed) allEnded = false;
        }
        if (allEnded)
            Try("UpdateLastRunAppVersion", [&] { UpdateLastRunAppVersion(); });
        else
            Log::Warning("An update step failed; the last-run version stays, so the steps run again on the next start");
    }
    if (!Try("RunApp", [&] { RunApp(); })) {
        // Leave the start-up scene anyway.
        SceneLoader::LoadScene(SceneId::OpeningLogos, false, SceneLoaderConfiguration::FadeOutSceneDuration,
                               SceneLoaderConfiguration::FadeInSceneDuration);
    }
}

}  // namespace tovrik
