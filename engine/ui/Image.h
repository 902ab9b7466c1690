#pragma once
// Images: a sprite (or a raw texture) drawn into the rectangle, tinted by the colour.
// Sliced images keep the sprite's borders at their size and stretch the rest; filled images
// show a fraction of the sprite, cut horizontally, vertically or by an angle about a corner,
// an edge's middle or the centre.
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class Sprite;
class Texture;

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> s);
    // Shown instead of `sprite` while set (sprite-swap transitions use it).
    const std::shared_ptr<Sprite>& overrideSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
    void setOverrideSprite(std::shared_ptr<Sprite> s);
    const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite(); }

    Type type = Type::Simple;
    bool preserveAspect = false;
    // Sliced: whether the middle is drawn, and a scale of the borders (2 draws them half as wide).
    bool fillCenter = true;
    float pixelsPerUnitMultiplier = 1.0f;
    FillMethod fillMethod = FillMethod::Radial360;
    // OriginHorizontal or OriginVertical by the method; for Radial90 the corner (0 bottom-left,
    // 1 top-left, 2 top-right, 3 bottom-right), for Radial180 the edge (0 bottom, 1 left,
    // 2 top, 3 right) and for Radial360 where the sweep starts (0 bottom, 1 right, 2 top, 3 left).
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }

    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();

    void PopulateQuads(std::vector<UIQuad>& out) const override;

    float preferredWidth() const override;
    float preferredHeight() const override;
    float flexibleWidth() const override { return -1; }
    float flexibleHeight() const override { return -1; }

private:
    void AddSliced(Rect r, Rect uv, std::vector<UIQuad>& out) const;
    void AddRadial(Rect r, Rect uv, std::vector<UIQuad>& out) const;
    std::shared_ptr<Sprite> sprite_, overrideSprite_;
    float fillAmount_ = 1.0f;
};

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};
    void SetNativeSize();
    void PopulateQuads(std::vector<UIQuad>& out) const override;
};

}  // namespace engine
