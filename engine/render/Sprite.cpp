/*
 * Builds sprites from a rectangle of a texture and derives their world-unit box and normalized
 * texture coordinates. Create checks and clamps its input, while the constructor stores what it is
 * given.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Log.h"

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float ppu)
    : Object(texture ? texture->name() : std::string()),
      texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(ppu) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float ppu) {
    if (!texture) {
        Log::Error("Sprite.Create: no texture");
        return nullptr;
    }
    // Written as a negation so that NaN is replaced too.
    if (!(ppu > 0)) {
        Log::Warning("Sprite.Create: pixelsPerUnit must be above 0; using 100");
        ppu = 100;
    }
    float w = float(texture->width()), h = float(texture->height());
    Rect clamped = Rect::MinMaxRect(std::clamp(rect.xMin(), 0.0f, w), std::clamp(rect.yMin(), 0.0f, h),
                                    std::clamp(rect.xMax(), 0.0f, w), std::clamp(rect.yMax(), 0.0f, h));
    if (!(clamped == rect)) Log::Warning("Sprite.Create: rectangle reaches outside texture " + texture->name());
    return std::make_shared<Sprite>(std::move(texture), clamped, pivot, ppu);
}

Bounds Sprite::bounds() const {
    Vector2 size{rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_};
    // Places the box so that the pivot falls on the origin: 200 x 100 pixels at 100 per unit with
    // pivot (0, 0) give size (2, 1) and center (1, 0.5).
    Vector2 center{(0.5f - pivot_.x) * size.x, (0.5f - pivot_.y) * size.y};
    return {Vector3(center), Vector3(size)};
}

Rect Sprite::uv() const {
    // At least 1, so an empty texture does not divide by zero.
    float w = float(std::max(1, texture_->width())), h = float(std::max(1, texture_->height()));
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace engine
