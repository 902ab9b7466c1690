#include "app/Game.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "framework/localization/Language.h"
#include "music/notes/Notes.h"

namespace tovrik {

void Game::RegisterAll() {
    // Note names come from the localization table.
    Notes::LocalizedText = [](std::string_view key) { return Language::Get(key); };

    // Until the start-up scene exists, an empty one stands in.
    engine::SceneManager::Register("App Startup", [](engine::Scene&) {
        engine::GameObject::Create("App Startup");
    });
}

void Game::Start() {
    RegisterAll();
    engine::SceneManager::LoadScene("App Startup");
}

}  // namespace tovrik
