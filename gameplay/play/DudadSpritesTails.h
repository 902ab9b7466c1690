#pragma once
// The tail bars' sprites, one per semitone name; both octaves share one.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace tovrik {

class DudadSpritesTails : public engine::Component {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dudad Tails Sprites Prefab";

    std::vector<std::string> TailNames;
    std::vector<std::shared_ptr<engine::Sprite>> TailSprites;
    std::map<std::string, std::shared_ptr<engine::Sprite>> TailSpritesDictionary;

    // A repeated name keeps the later sprite.
    void Init();
    // Throws std::out_of_range for a name that is not in the map.
    const std::shared_ptr<engine::Sprite>& Get(const std::string& noteName) const;
    const std::shared_ptr<engine::Sprite>& Get(int fluteIndex) const;

    // Names and sprites from "Textures/Dudad Tails/<semitone>".
    void LoadFromResources();
    static void RegisterTemplate();

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
