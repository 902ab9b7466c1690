#include "gameplay/play/MiniDudadSprites.h"

namespace tovrik {

const std::map<std::string, std::shared_ptr<engine::Sprite>>& MiniDudadSprites::SpritesMap() {
    if (!built) {
        built = true;
        for (size_t i = 0; i < Sprites.size() && i < Names.size(); ++i) spritesMap[Names[i]] = Sprites[i];
    }
    return spritesMap;
}

}  // namespace tovrik
