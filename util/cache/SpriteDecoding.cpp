/*
 * Decodes picture bytes into a texture and wraps it whole in a sprite.
 */
#include "util/cache/SpriteDecoding.h"

#include "engine/render/Texture.h"

namespace tovrik {

std::shared_ptr<engine::Sprite> SpriteFromImageBytes(std::span<const uint8_t> bytes, std::string name) {
    auto texture = engine::Texture::LoadBytes(bytes.data(), bytes.size(), std::move(name));
    if (!texture) return nullptr;
    // Measured first, because the next line moves the texture away.
    const engine::Rect whole(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return engine::Sprite::Create(std::move(texture), whole);
}

}  // namespace tovrik
