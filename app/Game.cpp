/*
 * Wires the separate modules together and starts the game. Start goes through the stages in order:
 * registration fills the scene, template and callback tables, the task step is hooked into the
 * frame loop, the initializer runs, and the first scene is asked for by name. That name is looked
 * up among the registered scenes, so registration has to come first. The class keeps no state of
 * its own; its work lands in static callbacks and registries that belong to other classes.
 */
#include "app/Game.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/video/ffmpeg/FfmpegVideo.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneId.h"
#include "framework/scenes/SceneLoader.h"
#include "gameplay/play/GameScene.h"
#include "gameplay/scenes/CreditsScene.h"
#include "gameplay/scenes/GameCompletedScene.h"
#include "gameplay/scenes/GameTowerAnimationScene.h"
#include "gameplay/scenes/StoryScene.h"
#include "gameplay/tutorial/FingerTutorialScene.h"
#include "menus/coverflow/CoverFlowTemplates.h"
#include "menus/mainmenu/MainMenuSceneController.h"
#include "menus/options/OptionsSceneController.h"
#include "menus/profiles/ProfileChooserSceneController.h"
#include "menus/songselection/MusicSelectionScene.h"
#include "menus/startup/AppStartup.h"
#include "menus/startup/ApplicationInitializer.h"
#include "menus/startup/StartupScenes.h"
#include "music/notes/Notes.h"
#include "music/packs/DlcUpdater.h"
#include "online/showcase/CheckAdBanner.h"
#include "online/showcase/QuillmereScenes.h"
#include "util/routines/Task.h"

namespace tovrik {

void Game::RegisterAll() {
    engine::FfmpegVideo::Install();
    // Note names come from the localization table.
    Notes::LocalizedText = [](std::string_view key) { return Language::Get(key); };
    DialogTemplates::RegisterAll();
    // The updater reaches the dialog only through this callback. Both handlers arrive by value and
    // are moved on, so the lambda keeps no copy of them.
    DlcUpdater::ShowConfirmation = [](const std::string& text, std::function<void()> onConfirm,
                                      std::function<void()> onCancel) {
        ConfirmationDialog::Create(text, std::move(onConfirm), std::move(onCancel));
    };
    SceneLoader::RegisterTemplate();

    // One line per scene (and its templates).
    StartupScenes::Register();
    ProfileChooserSceneController::RegisterScene();
    MainMenuSceneController::RegisterScene();
    GameScene::Register();
    StoryScene::Register();
    GameTowerAnimationScene::Register();
    GameCompletedScene::Register();
    CreditsScene::Register();
    FingerTutorialScene::Register();
    MusicSelectionScene::Register();
    OptionsSceneController::Register();
    CoverFlowTemplates::RegisterAll();
    QuillmereScenes::Register();
    // Only stores the hook; CheckVersion does not run during registration.
    AppStartup::StartBannerCheck = [] { CheckAdBanner::CheckVersion(); };
}

// The lambda captures nothing, so the engine holds no pointer that could outlive its owner.
void Game::InstallFrameSteps() {
    // Task continuations resume beside the routines.
    engine::Engine::Get().AddHook(engine::FramePhase::Routines, "tasks", [] { Tasks::Update(); });
}

// Expects an initialized engine: main calls this after Init and before Run.
void Game::Start() {
    RegisterAll();
    InstallFrameSteps();
    ApplicationInitializer::Run();
    engine::SceneManager::LoadScene(SceneIdExtensions::ToSceneName(SceneId::AppStartup));
}

}  // namespace tovrik
