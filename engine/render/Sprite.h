#pragma once
// A rectangle of a texture with a pivot and a scale from pixels to world units.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace engine {

// An axis-aligned box.
struct Bounds {
    Vector3 center;
    Vector3 size;
    Vector3 extents() const { return size * 0.5f; }
    Vector3 min() const { return center - extents(); }
    Vector3 max() const { return center + extents(); }
};

class Sprite : public Object {
public:
    // `rect` in texture pixels (y up from the bottom row), `pivot` normalized within the rect.
    // A rect reaching outside the texture is clamped to it, with a warning.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }  // normalized
    Vector2 pivotPixels() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Local box in world units around the pivot (z size 0).
    Bounds bounds() const;
    // Normalized texture coordinates of `rect`.
    Rect uv() const;
    // The sliced image's borders in pixels: left, bottom, right, top. The corners keep their
    // size, the edges stretch along and the middle both ways. All 0: not sliced.
    Vector4 border() const { return border_; }
    void setBorder(Vector4 b) { border_ = b; }
    bool hasBorder() const { return border_.x > 0 || border_.y > 0 || border_.z > 0 || border_.w > 0; }

    Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float ppu);

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    Vector4 border_;
};

}  // namespace engine
