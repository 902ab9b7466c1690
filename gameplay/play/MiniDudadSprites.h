#pragma once
// Small monster pictures by note name, for the song list's level headers and the finger chart.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace tovrik {

class MiniDudadSprites : public engine::Component {
public:
    static constexpr const char* TemplatePath = "Prefabs/Mini Dudad Sprites Cache";
    static constexpr const char* ResourceFolder = "Textures/Mini Dudads";

    std::vector<std::string> Names;
    std::vector<std::shared_ptr<engine::Sprite>> Sprites;

    // Built on first use; later uses give the same map.
    const std::map<std::string, std::shared_ptr<engine::Sprite>>& SpritesMap();

    // The template of the set: every picture of the folder, named by its file (the notes of
    // the finger chart and the level headers' wings alike). Kept when already registered.
    static void RegisterTemplate();

protected:
    bool IsStepped() const override { return false; }

private:
    bool built = false;
    std::map<std::string, std::shared_ptr<engine::Sprite>> spritesMap;
};

}  // namespace tovrik
