#pragma once
// Pictures as bytes (PNG or JPEG) into sprites, for texture loaders.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/render/Sprite.h"

namespace tovrik {

// A sprite over the whole picture, pivot in the middle, 100 pixels a unit. Null (an error
// logged by the decoder) when the bytes are not a picture.
std::shared_ptr<engine::Sprite> SpriteFromImageBytes(std::span<const uint8_t> bytes, std::string name = {});

}  // namespace tovrik
