#pragma once
// Draws a sprite at its transform: one world unit per sprite.pixelsPerUnit pixels.
#include <memory>

#include "engine/render/RendererComponent.h"

namespace engine {

class SpriteRenderer : public RendererComponent {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::shared_ptr<Sprite> s) : sprite_(std::move(s)) {}

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }

    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;

    Bounds bounds() const override;
    void Submit(const ScreenProjection& toScreen, DrawList& list, const DrawKey& key) override;

private:
    std::shared_ptr<Sprite> sprite_;
};

}  // namespace engine
