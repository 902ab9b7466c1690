/*
 * Supplies the steps that the start-up routine calls. State passes between runs through two small
 * text files: the version file decides which profile migrations run, and the last-user file
 * decides whether a player can be restored. The migrations and LoadLastUser share the one active
 * profile, and the migrations end by unloading it, so they have to come before the last player is
 * loaded. Unreadable files count as missing, while a version file that cannot be written stops the
 * start with an exception.
 */
#include "menus/startup/AppStartup.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/FileAccess.h"
#include "engine/platform/Storage.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogClickBlocker.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/localization/Language.h"
#include "framework/localization/LanguageUtils.h"
#include "framework/scenes/SceneId.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/startup/Version.h"
#include "menus/startup/LanguageChooserDialog.h"
#include "menus/startup/PrivacyPolicyUpdater.h"
#include "music/notes/LearnedNotes.h"
#include "music/packs/DlcUpdater.h"
#include "music/packs/MusicDlcManager.h"
#include "music/profiles/UserProfile.h"

namespace tovrik {

using engine::FileAccess;
using engine::Log;

namespace {

// Strips line ends at both ends but keeps spaces, which may belong to a name: "\r\nAnna B\r\n"
// gives "Anna B". Text of line ends alone gives an empty string.
std::string TrimLineEnds(std::string text) {
    auto isEnd = [](char c) { return c == '\n' || c == '\r'; };
    while (!text.empty() && isEnd(text.back())) text.pop_back();
    size_t start = 0;
    while (start < text.size() && isEnd(text[start])) ++start;
    return text.substr(start);
}

// The version numbers of policy changes; a first run always shows the policy.
const std::vector<int32_t> kPrivacyPolicyVersions = {35000};

}  // namespace

std::optional<int32_t> AppStartup::ReadVersionFile() {
    if (!FileAccess::Exists(VersionFilePath)) return std::nullopt;
    std::optional<std::string> text = FileAccess::ReadAllText(VersionFilePath);
    if (!text) {
        Log::Warning(std::string("\"") + VersionFilePath + "\" could not be read; taken as a first run");
        return std::nullopt;
    }
    std::string s = *text;
    // Whitespace goes everywhere, not just at the ends, so "350 00\n" reads as 35000. The unsigned
    // char parameter matters: isspace is undefined for negative char values other than EOF.
    s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); }), s.end());
    int32_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars stops without an error at the first character that is no digit, so the end check
    // is what rejects "35000b". A number too large for int32_t shows up in ec.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
        Log::Warning(std::string("\"") + VersionFilePath + "\" holds no version number; taken as a first run");
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> AppStartup::ReadLastUser() {
    if (!FileAccess::Exists(LastUserFilePath)) return std::nullopt;
    std::optional<std::string> text = FileAccess::ReadAllText(LastUserFilePath);
    if (!text) return std::nullopt;
    std::string name = TrimLineEnds(*text);
    if (name.empty()) return std::nullopt;
    return name;
}

// The folder is made first, as the file cannot be written without it.
bool AppStartup::WriteLastUser(const std::string& name) {
    if (!FileAccess::CreateDirectory(InternalFolder) || !FileAccess::WriteAllText(LastUserFilePath, name, false)) {
        Log::Error(std::string("\"") + LastUserFilePath + "\" could not be written");
        return false;
    }
    return true;
}

// Load, Active and Save all work on the one active profile, so each user is finished and saved
// before the next is loaded. A profile that fails to load is logged and skipped, and the rest
// still get their notes.
void AppStartup::AddLearnedNotesToProfiles() {
    for (const std::string& name : UserProfile::ListUsers()) {
        UserProfile::Load(name);
        auto profile = UserProfile::Active();
        if (!profile) {
            Log::Error("User profile null after loading: " + name);
            continue;
        }
        const int level = profile->SongLevelProgress;
        // Capped at the length of the unlock order, so a level beyond its end cannot index past
        // it. With level 3 and the tutorial not done, notes 0 and 1 are added and note 2 is left
        // out.
        const int count = std::min<int>(level, static_cast<int>(LearnedNotes::NotesUnlockOrderInt.size()));
        for (int j = 0; j < count; ++j) {
            // The note of the current level counts only once its tutorial was done.
            if (j == level - 1 && !profile->DidThisNoteTutorial) continue;
            profile->AddLearnedNote(LearnedNotes::NotesUnlockOrderInt[static_cast<size_t>(j)]);
        }
        UserProfile::Save();
    }
    UserProfile::UnLoad();
}

void AppStartup::ConvertProfilesToJson() {
    // Loading converts an old XML profile and saves it as JSON.
    for (const std::string& name : UserProfile::ListUsers()) UserProfile::Load(name);
    UserProfile::UnLoad();
}

void AppStartup::InitializePrioritizedSystems() { engine::Time::setTargetFrameRate(TargetFrameRate); }

// A missing or unreadable file gives 0, the lowest value the migration ranges below start from.
int32_t AppStartup::LoadLastRunAppVersion() { return ReadVersionFile().value_or(0); }

// Unlike WriteLastUser, failure here throws instead of returning false.
void AppStartup::UpdateLastRunAppVersion() {
    if (!FileAccess::CreateDirectory(InternalFolder) ||
        !FileAccess::WriteAllText(VersionFilePath, std::to_string(Version::AsInt), false))
        throw std::runtime_error(std::string("\"") + VersionFilePath + "\" could not be written");
}

void AppStartup::RunPrioritizedCompatibilityUpdates(int32_t lastRunAppVersion) {
    // The bounds are inclusive: 0 to 30001 runs both migrations, 30002 to 34499 only the
    // conversion, and 34500 upwards neither. The notes are added before the conversion pass loads
    // the profiles again.
    if (lastRunAppVersion <= 30001) {
        AddLearnedNotesToProfiles();
        ConvertProfilesToJson();
    } else if (lastRunAppVersion <= 34499) {
        ConvertProfilesToJson();
    }
}

void AppStartup::InitializeOtherSystems() {
    if (IsOfflineBuild || !StartOnlineChecks) return;
    // Neither is waited for: their failures stay theirs.
    if (StartBannerCheck) StartBannerCheck();
    MusicDlcManager::UpdateDlcList();
}

void AppStartup::SetupRuntimeSettings() { engine::Screen::setSleepTimeout(NeverSleep); }

// False means that no name was stored or its profile did not load; scores and language are then
// left untouched.
bool AppStartup::LoadLastUser() {
    std::optional<std::string> name = ReadLastUser();
    if (!name) return false;
    UserProfile::Load(*name);
    auto profile = UserProfile::Active();
    if (!profile) return false;
    profile->LoadScores();
    Language::Load(profile->Language);
    return true;
}

// A coroutine that finishes at once when the storage is writable. Otherwise it holds the start-up
// until the player has closed the message.
engine::Routine AppStartup::ReportStorageProblems() {
    if (FileAccess::CanWrite()) co_return;
    const std::string folder = engine::Storage::Root().string();
    Log::Error("The storage folder " + folder + " cannot be written: profiles, scores and settings will not be kept");
    // Without a last player no language is loaded yet: the device's, as the chooser offers it.
    if (!Language::IsInitialized()) {
        LanguageZone zone = LanguageZone::en_gb;
        try {
            zone = LanguageUtils::AutoChooseLanguage().value_or(zone);
        } catch (const std::exception&) {
            // A locale without a language ("C"): English.
        }
        try {
            Language::Load(zone);
        } catch (const std::exception& e) {
            Log::Error(std::string("No language for the storage message: ") + e.what());
        }
    }
    ErrorDialog* error = ErrorDialog::Create(Language::Get("storage-not-writable") + "\n\n" + folder);
    if (engine::TextUGUI* text = error ? error->Text.get() : nullptr) {
        // A long folder or a long language: smaller type rather than text over the frame.
        engine::TextSettings& settings = text->settings();
        settings.autoSize = true;
        settings.fontSizeMin = 20;
        // The present size is the upper limit, so the text can shrink to 20 but never grow.
        settings.fontSizeMax = text->fontSize();
    }
    // The Ref turns null once the dialog is destroyed, which ends the wait; a raw pointer would
    // dangle. If no dialog was made, the loop ends immediately.
    engine::Ref<Dialog> dialog(error);
    while (dialog) co_await engine::NextFrame{};
}

void AppStartup::CallLanguageChooser(std::function<void()> onLanguageChosen) {
    LanguageChooserDialog* d = LanguageChooserDialog::Create(nullptr);
    if (!d) throw std::runtime_error("the language chooser could not be opened");
    // Only a language choice ends it: a click beside it must not.
    if (DialogClickBlocker* blocker = d->ClickBlocker.get()) blocker->gameObject()->SetActive(false);
    // Start-up goes on after the closing animation, not at the click, which is why Create gets no
    // callback.
    d->OnEndAnimationAfterConfirm.Add([cb = std::move(onLanguageChosen)] { cb(); });
}

void AppStartup::RunApp() {
    SceneLoader::LoadScene(SceneId::OpeningLogos, false, SceneLoaderConfiguration::FadeOutSceneDuration,
                           SceneLoaderConfiguration::FadeInSceneDuration);
}

void AppStartup::RegisterScene() {
    // The lambda builds the component when the scene is made, with the policy updater placed ahead
    // of the pack updater.
    SceneIdExtensions::Register(SceneId::AppStartup, [](engine::Scene&) {
        engine::GameObject* go = engine::GameObject::Create("App Startup");
        auto* startup = go->AddComponent<AppStartup>();
        startup->updaters.push_back(std::make_shared<PrivacyPolicyUpdater>(kPrivacyPolicyVersions));
        startup->updaters.push_back(std::make_shared<DlcUpdater>());
    });
}

}  // namespace tovrik
