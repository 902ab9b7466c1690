#include "engine/ui/Image.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

void Image::setSprite(std::shared_ptr<Sprite> s) {
    if (s == sprite_) return;
    sprite_ = std::move(s);
    SetLayoutDirty();
}

void Image::setOverrideSprite(std::shared_ptr<Sprite> s) {
    if (s == overrideSprite_) return;
    overrideSprite_ = std::move(s);
    SetLayoutDirty();
}

void Image::SetNativeSize() {
    const auto& s = activeSprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    rt->setAnchorMax(rt->anchorMin());
    rt->setSizeDelta({s->rect().width, s->rect().height});
    SetLayoutDirty();
}

float Image::preferredWidth() const { return activeSprite() ? activeSprite()->rect().width : 0; }
float Image::preferredHeight() const { return activeSprite() ? activeSprite()->rect().height : 0; }

void Image::PopulateQuads(std::vector<UIQuad>& out) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    const auto& s = activeSprite();
    Rect uv = s ? s->uv() : Rect{0, 0, 1, 1};
    const Texture* tex = s ? s->texture().get() : nullptr;

    if (preserveAspect && s && s->rect().height > 0 && r.height > 0) {
        float spriteRatio = s->rect().width / s->rect().height;
        float rectRatio = r.width / r.height;
        Vector2 pivot = rt->pivot();
        if (spriteRatio > rectRatio) {
            float h = r.width / spriteRatio;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        } else {
            float w = r.height * spriteRatio;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        }
    }

    if (type == Type::Filled && fillAmount_ < 1.0f) {
        if (fillAmount_ <= 0.0f) return;
        // Radial fills are drawn as a vertical cut: the draw list has no per-corner coordinates.
        bool horizontal = fillMethod == FillMethod::Horizontal;
        bool fromEnd = fillOrigin == 1;
        float f = fillAmount_;
        if (horizontal) {
            float w = r.width * f, uw = uv.width * f;
            if (fromEnd) {
                r.x += r.width - w;
                uv.x += uv.width - uw;
            }
            r.width = w;
            uv.width = uw;
        } else {
            float h = r.height * f, uh = uv.height * f;
            if (fromEnd) {
                r.y += r.height - h;
                uv.y += uv.height - uh;
            }
            r.height = h;
            uv.height = uh;
        }
    }
    out.push_back(RectQuad(r, uv, color(), tex));
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!texture || !rt) return;
    rt->setAnchorMax(rt->anchorMin());
    rt->setSizeDelta({texture->width() * uvRect.width, texture->height() * uvRect.height});
}

void RawImage::PopulateQuads(std::vector<UIQuad>& out) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    out.push_back(RectQuad(rt->rect(), uvRect, color(), texture.get()));
}

}  // namespace engine
