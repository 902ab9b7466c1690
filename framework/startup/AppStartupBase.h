#pragma once
// The first code of the start-up scene: fixes the order in which the app prepares itself and
// hands over to the game. Every step that touches the game's data is a hook of the subclass.
//
// Order: prioritized systems; the last-run version and, when it differs, the prioritized
// migrations; the user-data store (or its defaults); other systems; runtime settings; the
// splash wait (at most a little over 10 s); the last user; the report of a storage problem;
// the language chooser when there was no last user; then the update steps one after
// another, the storing of the version, and RunApp.
//
// A hook or step that throws is logged and the start goes on, so the app never stays on its
// first scene. The version is stored only when every update step ran to its end; after a
// failed step it stays, and the steps run again on the next start.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routines/Routine.h"
#include "framework/startup/CompatibilityUpdater.h"

namespace tovrik {

class AppStartupBase : public engine::Component {
public:
    static constexpr float SplashScreenTimeout = 10.0f;

    // The update steps in the order they run; empty entries are skipped.
    std::vector<std::shared_ptr<CompatibilityUpdater>> updaters;

    engine::Routine StartAsRoutine() override;

protected:
    virtual void InitializePrioritizedSystems() = 0;
    // Only reads: it is called twice per start.
    virtual int32_t LoadLastRunAppVersion() = 0;
    virtual void UpdateLastRunAppVersion() = 0;
    virtual void RunPrioritizedCompatibilityUpdates(int32_t lastRunAppVersion) = 0;
    virtual void InitializeOtherSystems() = 0;
    virtual void SetupRuntimeSettings() = 0;
    // True when the last player's profile, scores and language are loaded and active.
    virtual bool LoadLastUser() = 0;
    // Tells the player, and waits until told, when the game's data cannot be stored: before
    // any choice is asked that could not be kept.
    virtual engine::Routine ReportStorageProblems();
    // Must call onLanguageChosen once, when a language is chosen and the chooser has closed.
    virtual void CallLanguageChooser(std::function<void()> onLanguageChosen) = 0;
    virtual void RunApp() = 0;

private:
    void RunLanguageChooser();
    void RunCompatibilityUpdates();
    engine::Routine RunCompatibilityUpdates_Internal();
    int32_t ReadLastRunVersion();

    bool updatesStarted_ = false;
};

}  // namespace tovrik
