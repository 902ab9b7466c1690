#pragma once
// The monsters' body sprites: four animation sprites per note from C5 to B6, and the dark
// sprites of each kind for a failed note.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace tovrik {

using SpriteArray = std::vector<std::shared_ptr<engine::Sprite>>;

class DudadSpritesBody : public engine::Component {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dudad Body Sprites Prefab";
    static constexpr int NBodies = 24;

    // By flute index 0 (C) to 23 (B6): C, CSharp, D, ... B, C6, CSharp6, ... B6.
    std::array<SpriteArray, NBodies> Bodies;
    SpriteArray NormalDark, NormalFrankyDark, HigherDark, HigherFrankyDark;

    // Null for an index outside 0..23.
    const SpriteArray* Get(int fluteIndex) const;
    const SpriteArray& GetFail(int fluteIndex) const;

    // Fills a set from "Textures/Dudad Atlases/<note>" (sprites "<note> 0" to "<note> 3").
    void LoadFromAtlases();
    // The template builder: an object carrying a loaded set.
    static void RegisterTemplate();

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
