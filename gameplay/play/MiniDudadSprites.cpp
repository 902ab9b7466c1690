/*
 * Collects a folder of sprites into two parallel lists when the template is instantiated, and
 * turns them into a map by name on the first lookup.
 */
#include "gameplay/play/MiniDudadSprites.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"

namespace tovrik {

void MiniDudadSprites::RegisterTemplate() {
    if (engine::Templates::Has(TemplatePath)) return;
    engine::Templates::Register(TemplatePath, [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::Create("Mini Dudad Sprites Cache", parent);
        auto* sprites = go->AddComponent<MiniDudadSprites>();
        for (auto& sprite : engine::Resources::LoadAll<engine::Sprite>(ResourceFolder)) {
            // The name is read before the sprite is moved away on the next line.
            sprites->Names.push_back(sprite->name());
            sprites->Sprites.push_back(std::move(sprite));
        }
        return go;
    });
}

const std::map<std::string, std::shared_ptr<engine::Sprite>>& MiniDudadSprites::SpritesMap() {
    if (!built) {
        built = true;
        // Stops at the shorter list; of two equal names the later sprite wins.
        for (size_t i = 0; i < Sprites.size() && i < Names.size(); ++i) spritesMap[Names[i]] = Sprites[i];
    }
    return spritesMap;
}

}  // namespace tovrik
