/*
 * Puts the static state of the game back to its starting values between tests. ResetGameState
 * clears each holder in turn and unsets the start-up hooks; PrepareFreshStart builds on it and
 * then sets two overrides for tests that run the start-up.
 */
#include "tests/support/GameState.h"

#include <optional>
#include <string>

#include "engine/platform/SplashScreen.h"
#include "framework/dialogs/Dialog.h"
#include "framework/input/InputContextManager.h"
#include "framework/input/PointerInput.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/userdata/Userdata.h"
#include "menus/profiles/UsernameInputDialog.h"
#include "menus/startup/AppStartup.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "music/profiles/VisitedPacksData.h"
#include "online/showcase/CheckAdBanner.h"

namespace tovrik::test {

void ResetGameState() {
    engine::SplashScreen::SetFinishedOverride(std::nullopt);
    UserProfile::UnLoad();
    Overlord::ResetForTests();
    Language::ResetForTests();
    InputContextManager::Reset();
    PointerInput::ResetStaticState();
    Dialog::ResetStacks();
    SceneLoader::ResetStatics();
    Userdata::Reset();
    VisitedPacksData::ResetCache();
    CheckAdBanner::ResetForTests();
    AppStartup::StartOnlineChecks = false;
    AppStartup::StartBannerCheck = nullptr;
    UsernameInputDialog::GetDeviceUserName = nullptr;
}

void PrepareFreshStart() {
    // The reset has to come first, because it clears the same two overrides that are set below.
    ResetGameState();
    engine::SplashScreen::SetFinishedOverride(true);
    // The hook is set but yields no name, which differs from the null hook that the reset leaves
    // behind.
    UsernameInputDialog::GetDeviceUserName = [] { return std::optional<std::string>(); };
}

}  // namespace tovrik::test
