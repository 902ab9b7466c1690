#pragma once
// One asset named by a bundle's manifest: its raw bytes and what the manifest
// says about it. Audio, texture and sprite assets are decoded on demand by the
// decoder that their module registers with Bundle.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class AssetType { Text, Bytes, Audio, Texture, Sprite };

// The manifest's names: "text", "bytes", "audio", "texture", "sprite".
const char* AssetTypeName(AssetType type);
std::optional<AssetType> ParseAssetType(std::string_view name);

struct SpriteInfo {
    // In pixels of the image, origin bottom left; none = the whole image.
    std::optional<Rect> rect;
    Vector2 pivot{0.5f, 0.5f};  // fraction of the rectangle
    float pixelsPerUnit = 100.0f;
};

struct BundleAsset {
    std::string name;
    AssetType type = AssetType::Bytes;
    std::string entry;  // path inside the archive
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    SpriteInfo sprite;  // Sprite only
};

}  // namespace engine
