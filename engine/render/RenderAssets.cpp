/*
 * Registers decoders that build textures and sprites from a bundle asset's bytes. Both give null
 * when the asset has no bytes, and the sprite decoder also when its picture can't be loaded.
 */
#include "engine/render/RenderAssets.h"

#include "engine/bundles/Bundle.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

void RegisterRenderBundleDecoders() {
    Bundle::RegisterDecoder<Texture>(AssetType::Texture, [](const BundleAsset& asset) -> std::shared_ptr<Texture> {
        if (!asset.bytes) return nullptr;
        return Texture::LoadBytes(asset.bytes->data(), asset.bytes->size(), asset.name);
    });
    // A bundle's sprite rectangle counts from the bottom left, as the sprite's own does.
    Bundle::RegisterDecoder<Sprite>(AssetType::Sprite, [](const BundleAsset& asset) -> std::shared_ptr<Sprite> {
        if (!asset.bytes) return nullptr;
        auto texture = Texture::LoadBytes(asset.bytes->data(), asset.bytes->size(), asset.name);
        if (!texture) return nullptr;
        // Without a rectangle of its own the sprite covers the whole picture, whose size is known
        // only after decoding.
        Rect rect = asset.sprite.rect.value_or(Rect(0, 0, float(texture->width()), float(texture->height())));
        auto sprite = Sprite::Create(texture, rect, asset.sprite.pivot, asset.sprite.pixelsPerUnit);
        if (sprite) sprite->setName(asset.name);
        return sprite;
    });
}

}  // namespace engine
