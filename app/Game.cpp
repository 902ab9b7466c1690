#include "app/Game.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/localization/Language.h"
#include "gameplay/play/GameScene.h"
#include "menus/songselection/MusicSelectionScene.h"
#include "music/notes/Notes.h"
#include "music/packs/DlcUpdater.h"
#include "util/routines/Task.h"

namespace tovrik {

void Game::RegisterAll() {
    // Note names come from the localization table.
    Notes::LocalizedText = [](std::string_view key) { return Language::Get(key); };
    DialogTemplates::RegisterAll();
    DlcUpdater::ShowConfirmation = [](const std::string& text, std::function<void()> onConfirm,
                                      std::function<void()> onCancel) {
        ConfirmationDialog::Create(text, std::move(onConfirm), std::move(onCancel));
    };

    // Until the start-up scene exists, an empty one stands in.
    engine::SceneManager::Register("App Startup", [](engine::Scene&) {
        engine::GameObject::Create("App Startup");
    });
    GameScene::Register();
    MusicSelectionScene::Register();
}

void Game::InstallFrameSteps() {
    // Task continuations resume beside the routines.
    engine::Engine::Get().AddHook(engine::FramePhase::Routines, "tasks", [] { Tasks::Update(); });
}

void Game::Start() {
    RegisterAll();
    InstallFrameSteps();
    engine::SceneManager::LoadScene("App Startup");
}

}  // namespace tovrik
