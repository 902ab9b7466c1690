#pragma once
// A named set of sprites cut from one sheet. On disk: "Name.png" with "Name.atlas.json":
//   {"pixelsPerUnit": 100, "sprites": [{"name": "a", "rect": [x, y, w, h], "pivot": [0.5, 0.5]}]}
// rect is in pixels from the top-left corner of the picture (as drawing tools give them).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteAtlas : public Object {
public:
    explicit SpriteAtlas(std::string name = {}) : Object(std::move(name)) {}

    // Null when missing.
    std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
    void Add(const std::string& name, std::shared_ptr<Sprite> sprite);
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    std::vector<std::string> names() const;  // in name order

    // Reads the JSON description (text) against its sheet; null and an error on bad input.
    static std::shared_ptr<SpriteAtlas> Parse(const std::string& json, std::shared_ptr<Texture> sheet,
                                              std::string name = {});

private:
    std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

}  // namespace engine
