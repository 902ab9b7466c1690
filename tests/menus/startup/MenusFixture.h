#pragma once
// The game's menus run headless from a fresh storage folder: the kept objects, the start-up,
// profile chooser and main menu scenes, stand-in scenes for the rest, and helpers to find
// dialogs and wait for scenes.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/platform/FileAccess.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/input/InputContextManager.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneId.h"
#include "framework/scenes/SceneLoader.h"
#include "menus/mainmenu/MainMenuSceneController.h"
#include "menus/profiles/ProfileChooserSceneController.h"
#include "menus/profiles/UsernameInputDialog.h"
#include "menus/startup/AppStartup.h"
#include "menus/startup/ApplicationInitializer.h"
#include "menus/startup/StartupScenes.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "tests/support/GameState.h"
#include "tests/support/TestHost.h"

namespace tovrik::menustest {

class MenusFixture : public ::testing::Test {
protected:
    test::TestHost host;

    void SetUp() override {
        engine::Screen::SetSize(1280, 720);
        test::PrepareFreshStart();
        MainMenuSceneController::OpenOptionsMenu = nullptr;
        MainMenuSceneController::OpenLoginDialog = nullptr;

        DialogTemplates::RegisterAll();
        SceneLoader::RegisterTemplate();
        StartupScenes::Register();
        ProfileChooserSceneController::RegisterScene();
        MainMenuSceneController::RegisterScene();
    }

    void TearDown() override {
        test::ResetGameState();
    }

    // An empty scene standing in for one another part of the game builds.
    static void RegisterStandIn(SceneId id) {
        SceneIdExtensions::Register(id, [](engine::Scene&) { engine::GameObject::Create("Stand-in"); });
    }

    // The game's start: the initialiser, then the start-up scene.
    void StartGame() {
        ApplicationInitializer::Run();
        engine::SceneManager::LoadScene("App Startup");
    }
    // Kept objects only, then straight into one scene.
    void OpenScene(SceneId id) {
        Language::Load(LanguageZone::en_gb);
        ApplicationInitializer::Run();
        engine::SceneManager::LoadScene(SceneIdExtensions::ToSceneName(id));
        host.Step();
    }

    static std::string ActiveScene() {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : std::string();
    }
    bool StepUntilScene(SceneId id, int maxFrames = 1200) {
        const std::string name = SceneIdExtensions::ToSceneName(id);
        // A scene counts once the transition has ended.
        return host.StepUntil([&] { return ActiveScene() == name && !SceneLoader::IsTransitioning(); }, maxFrames);
    }

    template <typename T>
    static T* FindDialog(const std::string& name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    template <typename T>
    T* WaitForDialog(const std::string& name, int maxFrames = 120) {
        T* found = nullptr;
        host.StepUntil(
            [&] {
                found = FindDialog<T>(name);
                return found && found->IsInteractive();
            },
            maxFrames);
        // Past the opening animation, so clicks land where the buttons will stay.
        if (found) host.StepSeconds(0.6);
        return found;
    }

    // A profile on disk, as the profile chooser makes one.
    static void MakeProfile(const std::string& name, LanguageZone zone, bool firstTime = false, int level = 1) {
        UserProfile::LoadDefault();
        auto p = UserProfile::Active();
        p->Name = name;
        p->Language = zone;
        p->IsFirstTime = firstTime;
        p->SongLevelProgress = level;
        ASSERT_TRUE(UserProfile::Save());
        UserProfile::UnLoad();
    }
    static void WriteFile(const std::string& path, const std::string& text) {
        engine::FileAccess::CreateDirectory("Internal");
        ASSERT_TRUE(engine::FileAccess::WriteAllText(path, text, false));
    }
    static std::string ReadFile(const std::string& path) {
        if (!engine::FileAccess::Exists(path)) return "<missing>";
        return engine::FileAccess::ReadAllText(path).value_or("<unreadable>");
    }
};

}  // namespace tovrik::menustest
