#pragma once
// The road of an end-to-end test from a fresh start of the game: the statics it begins from,
// a stored player who has entered last, and the menus from the main menu's start button into
// the song selection.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "app/Game.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputScript.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/platform/FileAccess.h"
#include "engine/platform/SplashScreen.h"
#include "framework/dialogs/Dialog.h"
#include "framework/input/InputContextManager.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/startup/Version.h"
#include "menus/mainmenu/MainMenuSceneController.h"
#include "menus/startup/AppStartup.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "tests/support/TestHost.h"

namespace tovrik::test {

inline std::string ActiveScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

// 1280 x 720, the engine's splash over, no state from an earlier test, no online checks.
inline void ResetForFreshStart() {
    engine::Screen::SetSize(1280, 720);
    engine::SplashScreen::SetFinishedOverride(true);
    Overlord::ResetForTests();
    Language::ResetForTests();
    InputContextManager::Reset();
    Dialog::ResetStacks();
    SceneLoader::ResetStatics();
    AppStartup::StartOnlineChecks = false;
}

inline void EndFreshStart() {
    engine::SplashScreen::SetFinishedOverride(std::nullopt);
    UserProfile::UnLoad();
}

// A player past the first-time story who has reached level and knows the notes, stored as
// the profile entered last at this version: the game starts into the main menu.
inline ::testing::AssertionResult StorePlayer(const std::string& name, int level, const std::set<int>& notes) {
    UserProfile::LoadDefault();
    UserProfile& player = *UserProfile::Active();
    player.Name = name;
    player.IsFirstTime = false;
    player.SongLevelProgress = level;
    player.LearnedNotes.insert(notes.begin(), notes.end());
    const bool saved = UserProfile::Save();
    UserProfile::UnLoad();
    if (!saved) return ::testing::AssertionFailure() << "the profile was not saved";
    if (!engine::FileAccess::CreateDirectory("Internal") ||
        !engine::FileAccess::WriteAllText("Internal/last_user.txt", name, false) ||
        !engine::FileAccess::WriteAllText("Internal/version.txt", std::to_string(Version::AsInt), false))
        return ::testing::AssertionFailure() << "the start-up files were not written";
    return ::testing::AssertionSuccess();
}

// Starts the game and clicks the main menu's start button once it has come to rest.
inline ::testing::AssertionResult StartIntoTheSongSelection(TestHost& host) {
    Game::Start();
    auto settled = [](const char* scene) {
        return [scene] { return ActiveScene() == scene && !SceneLoader::IsTransitioning(); };
    };
    if (!host.StepUntil(settled("Main Menu"), 1500)) return ::testing::AssertionFailure() << "stuck in " << ActiveScene();
    auto* menu = engine::GameObject::Find("Main Menu Canvas")->GetComponent<MainMenuSceneController>();
    if (!menu) return ::testing::AssertionFailure() << "no main menu";
    if (!host.StepUntil([&] { return menu->hasEnabledObjects(); }, 600))
        return ::testing::AssertionFailure() << "the main menu never showed its buttons";
    // The buttons fly in.
    const std::string start = "Main Menu Canvas/Menu Buttons/Start Button";
    engine::Vector2 last{-1, -1};
    if (!host.StepUntil([&] {
            engine::Vector2 now = engine::InputScript::ScreenPointOf(engine::GameObject::Find(start));
            const bool still = now.x == last.x && now.y == last.y;
            last = now;
            return still;
        }, 600))
        return ::testing::AssertionFailure() << "the start button never came to rest";
    if (!host.Click(start)) return ::testing::AssertionFailure() << "the start button cannot be clicked";
    if (!host.StepUntil(settled("Music Selection"), 600)) return ::testing::AssertionFailure() << "stuck in " << ActiveScene();
    return ::testing::AssertionSuccess();
}

}  // namespace tovrik::test
