/*
 * Looks scene names up in kSceneIds; Register uses the same lookup, so an unknown id throws before
 * the engine is called.
 */
#include "framework/scenes/SceneId.h"

#include <stdexcept>

namespace tovrik {

std::string SceneIdExtensions::ToSceneName(SceneId id) {
    for (const auto& e : kSceneIds)
        if (e.id == id) return e.sceneName;
    throw std::invalid_argument("Unknown SceneId " + std::to_string(static_cast<int32_t>(id)));
}

void SceneIdExtensions::Register(SceneId id, engine::SceneManager::Builder builder) {
    engine::SceneManager::Register(ToSceneName(id), std::move(builder));
}

}  // namespace tovrik
