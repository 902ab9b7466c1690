#pragma once
// The game started as the executable starts it, for a player whose profile the start-up
// enters: the statics as a fresh process has them, and the profile and "Internal" files on disk.
#include <functional>
#include <string>

#include "engine/core/Screen.h"
#include "engine/platform/FileAccess.h"
#include "engine/platform/SplashScreen.h"
#include "framework/dialogs/Dialog.h"
#include "framework/input/InputContextManager.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/startup/Version.h"
#include "menus/startup/AppStartup.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"

namespace tovrik::test {

// Call with a TestHost alive; `edit` sets up the profile before it is saved.
inline bool PrepareStartWithProfile(const std::string& name, const std::function<void(UserProfile&)>& edit) {
    engine::Screen::SetSize(1280, 720);
    engine::SplashScreen::SetFinishedOverride(true);
    Overlord::ResetForTests();
    Language::ResetForTests();
    InputContextManager::Reset();
    Dialog::ResetStacks();
    SceneLoader::ResetStatics();
    AppStartup::StartOnlineChecks = false;

    UserProfile::LoadDefault();
    UserProfile::Active()->Name = name;
    edit(*UserProfile::Active());
    if (!UserProfile::Save()) return false;
    UserProfile::UnLoad();
    return engine::FileAccess::CreateDirectory("Internal") &&
           engine::FileAccess::WriteAllText("Internal/last_user.txt", name, false) &&
           engine::FileAccess::WriteAllText("Internal/version.txt", std::to_string(Version::AsInt), false);
}

}  // namespace tovrik::test
