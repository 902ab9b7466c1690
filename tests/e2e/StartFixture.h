#pragma once
// The game started as the executable starts it, for a player whose profile the start-up
// enters: the statics as a fresh process has them, and the profile and "Internal" files on disk.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/Game.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputScript.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/platform/FileAccess.h"
#include "engine/platform/SplashScreen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UI.h"
#include "framework/dialogs/Dialog.h"
#include "framework/input/InputContextManager.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/startup/Version.h"
#include "menus/mainmenu/MainMenuSceneController.h"
#include "menus/songselection/MusicList.h"
#include "menus/songselection/SongObject.h"
#include "menus/startup/AppStartup.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "tests/support/GameState.h"
#include "tests/support/TestHost.h"

namespace tovrik::test {

// Call with a TestHost alive; `edit` sets up the profile before it is saved.
inline bool PrepareStartWithProfile(const std::string& name, const std::function<void(UserProfile&)>& edit) {
    engine::Screen::SetSize(1280, 720);
    PrepareFreshStart();

    UserProfile::LoadDefault();
    UserProfile::Active()->Name = name;
    edit(*UserProfile::Active());
    if (!UserProfile::Save()) return false;
    UserProfile::UnLoad();
    return engine::FileAccess::CreateDirectory("Internal") &&
           engine::FileAccess::WriteAllText("Internal/last_user.txt", name, false) &&
           engine::FileAccess::WriteAllText("Internal/version.txt", std::to_string(Version::AsInt), false);
}

inline std::string ActiveScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

// Starts the game and clicks the main menu's start button, once it has come to rest, into
// the song selection.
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
    if (!host.StepUntil(
            [&] {
                engine::Vector2 now = engine::InputScript::ScreenPointOf(engine::GameObject::Find(start));
                const bool still = now.x == last.x && now.y == last.y;
                last = now;
                return still;
            },
            600))
        return ::testing::AssertionFailure() << "the start button never came to rest";
    if (!host.Click(start)) return ::testing::AssertionFailure() << "the start button cannot be clicked";
    if (!host.StepUntil(settled("Music Selection"), 600))
        return ::testing::AssertionFailure() << "stuck in " << ActiveScene();
    return ::testing::AssertionSuccess();
}

// Turns the wheel over the song list until the row shows in the list's window, as a player
// does, then clicks it.
inline ::testing::AssertionResult ClickSongRow(TestHost& host, MusicList& list, SongObject& row) {
    engine::ScrollRect* scroll = list.ScrollRect.get();
    if (!scroll) return ::testing::AssertionFailure() << "the song list has no scroll view";
    const engine::RectTransform* window = scroll->viewport ? scroll->viewport.get() : scroll->gameObject()->rectTransform();
    const engine::Camera* camera = scroll->gameObject()->GetComponentInParent<engine::Canvas>()->eventCamera();
    auto over = engine::UI::ScreenPointOf(scroll->gameObject());
    if (!over) return ::testing::AssertionFailure() << "the song list is not on screen";
    host.MouseMove(*over);
    host.Step();
    auto shown = [&] {
        auto at = engine::UI::ScreenPointOf(row.gameObject());
        return at && engine::RectTransformUtility::RectangleContainsScreenPoint(window, *at, camera);
    };
    for (int turns = 0; !shown(); ++turns) {
        if (turns == 400) return ::testing::AssertionFailure() << "the row never scrolled into view";
        host.Scroll(-1);
        host.Step();
    }
    // Past the scroll's inertia, so the click lands where the row rests.
    host.StepSeconds(1.0);
    if (!shown() || !host.Click(row.gameObject())) return ::testing::AssertionFailure() << "the row cannot be clicked";
    return ::testing::AssertionSuccess();
}

}  // namespace tovrik::test
