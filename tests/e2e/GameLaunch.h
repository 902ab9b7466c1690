#pragma once
// The real game started headless as the executable starts it, by a player who has played
// before: what every test of the whole game sets up first.
#include <gtest/gtest.h>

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

// Forgets what an earlier game in this process left behind; the splash is done and no online
// check starts.
inline void PrepareGameStart() {
    engine::Screen::SetSize(1280, 720);
    engine::SplashScreen::SetFinishedOverride(true);
    Overlord::ResetForTests();
    Language::ResetForTests();
    InputContextManager::Reset();
    Dialog::ResetStacks();
    SceneLoader::ResetStatics();
    AppStartup::StartOnlineChecks = false;
}

// Stores the profile "Ada", shaped by `shape`, as the one the game enters at its start.
inline void StoreLastPlayer(const std::function<void(UserProfile&)>& shape) {
    UserProfile::LoadDefault();
    UserProfile::Active()->Name = "Ada";
    shape(*UserProfile::Active());
    ASSERT_TRUE(UserProfile::Save());
    UserProfile::UnLoad();
    ASSERT_TRUE(engine::FileAccess::CreateDirectory("Internal"));
    ASSERT_TRUE(engine::FileAccess::WriteAllText("Internal/last_user.txt", "Ada", false));
    ASSERT_TRUE(engine::FileAccess::WriteAllText("Internal/version.txt", std::to_string(Version::AsInt), false));
}

}  // namespace tovrik::test
