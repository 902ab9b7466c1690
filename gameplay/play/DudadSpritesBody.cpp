/*
 * Loads one atlas of four frames for each of the 24 bodies and for the four dark failure sets, and
 * hands the sets out by flute index. The template builder adds the component and fills it at once,
 * so an instance is loaded before its creator can ask it for sprites. A failed load is logged and
 * leaves that set empty; the other sets still load.
 */
#include "gameplay/play/DudadSpritesBody.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/render/SpriteAtlas.h"
#include "music/notes/Flute.h"

namespace tovrik {

namespace {
constexpr int kFramesPerNote = 4;
constexpr const char* kAtlasFolder = "Textures/Dudad Atlases/";

// All or nothing: one missing frame drops the whole set, so the result holds either four sprites
// or none.
SpriteArray LoadAtlas(const std::string& name) {
    SpriteArray out;
    auto atlas = engine::Resources::Load<engine::SpriteAtlas>(kAtlasFolder + name);
    if (!atlas) {
        engine::Log::Error("Missing monster atlas " + std::string(kAtlasFolder) + name);
        return out;
    }
    for (int i = 0; i < kFramesPerNote; ++i) {
        auto sprite = atlas->GetSprite(name + " " + std::to_string(i));
        if (!sprite) {
            engine::Log::Error("Monster atlas " + name + " has no sprite " + std::to_string(i));
            return {};
        }
        out.push_back(std::move(sprite));
    }
    return out;
}
}  // namespace

// A non-null result can still be an empty array, when that note's atlas did not load.
const SpriteArray* DudadSpritesBody::Get(int fluteIndex) const {
    if (fluteIndex < 0 || fluteIndex >= NBodies) return nullptr;
    return &Bodies[static_cast<size_t>(fluteIndex)];
}

const SpriteArray& DudadSpritesBody::GetFail(int fluteIndex) const {
    // The range is tested before the flute is asked; an index outside it counts as natural, so -1
    // gives NormalDark.
    const bool accidental = fluteIndex >= 0 && fluteIndex < Flute::NUniqueNotes && Flute::IsAccidental(fluteIndex);
    if (fluteIndex > 11) return accidental ? HigherFrankyDark : HigherDark;
    return accidental ? NormalFrankyDark : NormalDark;
}

void DudadSpritesBody::LoadFromAtlases() {
    for (int f = 0; f < NBodies; ++f) Bodies[static_cast<size_t>(f)] = LoadAtlas(Flute::FluteIndexToName(f, true, '#'));
    NormalDark = LoadAtlas("NormalDark");
    NormalFrankyDark = LoadAtlas("NormalFrankyDark");
    HigherDark = LoadAtlas("HigherDark");
    HigherFrankyDark = LoadAtlas("HigherFrankyDark");
}

void DudadSpritesBody::RegisterTemplate() {
    engine::Templates::Register(TemplatePath, [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("Dudad Body Sprites", parent);
        go->AddComponent<DudadSpritesBody>()->LoadFromAtlases();
        return go;
    });
}

}  // namespace tovrik
