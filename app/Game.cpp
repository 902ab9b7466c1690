#include "app/Game.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace tovrik {

void Game::RegisterAll() {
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
