/*
 * Keeps the tail sprites by semitone name and finds them by name or by flute index. Loading fills
 * two parallel lists, and Init builds from them the map that both lookups read, so Init must run
 * after loading and before the first Get.
 */
#include "gameplay/play/DudadSpritesTails.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "music/notes/Notes.h"

namespace tovrik {

void DudadSpritesTails::Init() {
    TailSpritesDictionary.clear();
    for (size_t i = 0; i < TailNames.size() && i < TailSprites.size(); ++i)
        TailSpritesDictionary[TailNames[i]] = TailSprites[i];
}

// The reference points into the map, so it lasts only until the next Init.
const std::shared_ptr<engine::Sprite>& DudadSpritesTails::Get(const std::string& noteName) const {
    auto it = TailSpritesDictionary.find(noteName);
    if (it == TailSpritesDictionary.end()) throw std::out_of_range("No tail sprite named " + noteName);
    return it->second;
}

const std::shared_ptr<engine::Sprite>& DudadSpritesTails::Get(int fluteIndex) const {
    // The second modulo brings a negative index into 0..11: -1 becomes 11, while 13 becomes 1.
    const int semitone = ((fluteIndex % 12) + 12) % 12;
    return Get(Notes::SemitoneToName(semitone));
}

void DudadSpritesTails::LoadFromResources() {
    TailNames.clear();
    TailSprites.clear();
    for (const char* name : Notes::SemitoneNames) {
        auto sprite = engine::Resources::Load<engine::Sprite>(std::string("Textures/Dudad Tails/") + name);
        if (!sprite) {
            engine::Log::Error(std::string("Missing tail sprite Textures/Dudad Tails/") + name);
            // Skipping the name together with the sprite keeps both lists in step; Get then throws
            // for that name.
            continue;
        }
        TailNames.emplace_back(name);
        TailSprites.push_back(std::move(sprite));
    }
}

void DudadSpritesTails::RegisterTemplate() {
    engine::Templates::Register(TemplatePath, [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("Dudad Tails Sprites", parent);
        go->AddComponent<DudadSpritesTails>()->LoadFromResources();
        return go;
    });
}

}  // namespace tovrik
