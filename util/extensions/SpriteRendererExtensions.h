#pragma once
#include "engine/render/SpriteRenderer.h"

namespace tovrik::SpriteRendererExtensions {

// Replaces the alpha, keeping red, green and blue; writes nothing when it already has it.
inline void SetAlpha(engine::SpriteRenderer* graphic, float alpha) {
    engine::Color c = graphic->color;
    if (c.a == alpha) return;
    c.a = alpha;
    graphic->color = c;
}

}  // namespace tovrik::SpriteRendererExtensions
