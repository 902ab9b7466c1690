#pragma once
// The game's start-up steps, run by the framework's start-up routine in the "App Startup"
// scene: frame rate, version file and migrations of old profiles, online checks, the last
// player (or the language chooser), and then the opening logos.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "framework/startup/AppStartupBase.h"

namespace tovrik {

class AppStartup : public AppStartupBase {
public:
    static constexpr const char* VersionFilePath = "Internal/version.txt";
    static constexpr const char* LastUserFilePath = "Internal/last_user.txt";
    static constexpr const char* InternalFolder = "Internal";
    static constexpr int TargetFrameRate = 60;
    static constexpr int NeverSleep = -1;

#ifdef TOVRIK_NO_INTERNET_VERSION
    static constexpr bool IsOfflineBuild = true;
#else
    static constexpr bool IsOfflineBuild = false;
#endif
    // Whether the banner check and the pack-list update start (tests switch them off so no
    // request leaves the machine).
    static inline bool StartOnlineChecks = !IsOfflineBuild;
    // The sibling-app banner's flag check, installed by the online services.
    static inline std::function<void()> StartBannerCheck;

    // Migrations of profiles written by old versions.
    static void AddLearnedNotesToProfiles();
    static void ConvertProfilesToJson();

    // The version in the version file; none when the file is missing or unreadable, so a
    // broken file counts as a first run.
    static std::optional<int32_t> ReadVersionFile();
    // The stored last player's name (surrounding line ends dropped); none when missing or empty.
    static std::optional<std::string> ReadLastUser();
    // Makes "Internal" and writes the name as the last player; false (logged) on failure.
    static bool WriteLastUser(const std::string& name);

    // The "App Startup" scene with this component and its update steps.
    static void RegisterScene();

protected:
    void InitializePrioritizedSystems() override;
    int32_t LoadLastRunAppVersion() override;
    void UpdateLastRunAppVersion() override;
    void RunPrioritizedCompatibilityUpdates(int32_t lastRunAppVersion) override;
    void InitializeOtherSystems() override;
    void SetupRuntimeSettings() override;
    bool LoadLastUser() override;
    engine::Routine ReportStorageProblems() override;
    void CallLanguageChooser(std::function<void()> onLanguageChosen) override;
    void RunApp() override;
};

}  // namespace tovrik
