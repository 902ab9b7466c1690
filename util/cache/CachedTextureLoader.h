#pragma once
// Remembers one sprite per key over an abstract loading operation; a key is loaded once,
// also when its load gave none.
#include <map>
#include <memory>

#include "engine/render/Sprite.h"

namespace tovrik {

template <class T>
class CachedTextureLoader {
public:
    virtual ~CachedTextureLoader() = default;

    std::shared_ptr<engine::Sprite> Get(const T& indexer) {
        if (auto it = cache.find(indexer); it != cache.end()) return it->second;
        auto sprite = load(indexer);
        cache.emplace(indexer, sprite);
        return sprite;
    }

protected:
    virtual std::shared_ptr<engine::Sprite> load(const T& indexer) = 0;

    std::map<T, std::shared_ptr<engine::Sprite>> cache;
};

}  // namespace tovrik
