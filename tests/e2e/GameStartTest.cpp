// The real game registry, started headless as the executable starts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "app/Game.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/platform/FileAccess.h"
#include "engine/render/Renderer.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/Dialog.h"
#include "framework/input/InputContextManager.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/startup/Version.h"
#include "menus/mainmenu/MainMenuSceneController.h"
#include "menus/mainmenu/ProfileAreaAnimator.h"
#include "menus/startup/AppStartup.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "tests/e2e/StartFixture.h"
#include "tests/support/GameState.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

// Starts the whole game headless with a stored profile and steps its frames until the main menu
// stands and its buttons are enabled. ActiveScene() gives the current scene's name, or an empty
// string when there is none, so the waits can compare names directly and a failure can say where
// the game stopped. The test then reads the language, the shown profile name and the scene
// loader's parent, writes a screenshot and resets the shared game state.
std::string ActiveScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

TEST(GameStart, StoredProfileReachesTheMainMenuInItsLanguage) {
    test::TestHost host;
    ASSERT_TRUE(test::PrepareStartWithProfile("Ada", [](UserProfile& p) { p.Language = LanguageZone::nl_nl; }));

    Game::Start();
    // The logos and the family splash play out on their own, then the menu's slow entrance.
    ASSERT_TRUE(host.StepUntil([] { return ActiveScene() == "Main Menu" && !SceneLoader::IsTransitioning(); }, 1500))
        << "stuck in " << ActiveScene();
    auto* menu = engine::GameObject::Find("Main Menu Canvas")->GetComponent<MainMenuSceneController>();
    ASSERT_NE(menu, nullptr);
    // The scene is active before its menu can be used, so this is a second wait, of up to 600
    // frames, for the entrance to finish.
    ASSERT_TRUE(host.StepUntil([&] { return menu->hasEnabledObjects(); }, 600));

    EXPECT_EQ(Language::CurrentZone(), LanguageZone::nl_nl);
    auto* area = engine::GameObject::Find("Main Menu Canvas/Profile Area Holder/Profile Area")->GetComponent<ProfileAreaAnimator>();
    // Searches within the label, so text around the name does not matter.
    EXPECT_NE(area->profileNameText->text().find("Ada"), std::string::npos);
    ASSERT_NE(SceneLoader::instance(), nullptr);
    // Checked on its own, because the next line follows the parent pointer.
    ASSERT_NE(SceneLoader::instance()->transform()->parent(), nullptr);
    EXPECT_EQ(SceneLoader::instance()->transform()->parent()->gameObject()->name(), "[Application]")
        << "the transitioner lives as long as the application object";
    EXPECT_EQ(host.CountLogs(engine::LogLevel::Exception), 0);

    // The menu as a player sees it, kept for people to look at.
    const std::string shot = std::string(TOVRIK_SOURCE_DIR) + "/build/test-artifacts/main-menu.png";
    // Creates the missing folders on the way and does nothing when they are already there.
    std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
    EXPECT_TRUE(engine::Renderer::WriteScreenshot(shot));
    std::cout << "[ screenshot ] " << shot << "\n";

    test::ResetGameState();
}

}  // namespace
}  // namespace tovrik
