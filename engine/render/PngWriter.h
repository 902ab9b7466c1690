#pragma once
// PNG encoding of pixel buffers (bottom row first, as textures hold them).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Empty on failure.
std::vector<uint8_t> EncodePng(const std::vector<Color32>& pixelsBottomUp, int width, int height);

}  // namespace engine
