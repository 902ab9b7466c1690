/*
 * Turns a text component's string and settings into quads for a camera's draw list. Submit first
 * calls ForceMeshUpdate, which runs Rebuild only if the cached layout is stale, then maps each
 * visible character's corners from points to world space to screen. Handlers of OnPreRenderText
 * edit the cached characters, so their edits last until the next rebuild.
 */
#include "engine/text/TextRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/text/Font.h"

namespace engine {

void TextRenderer::setText(std::string text) {
    if (text == settings_.text) return;
    settings_.text = std::move(text);
    dirty_ = true;
}

void TextRenderer::Rebuild() {
    float k = 1.0f / kUnitsPerPoint;
    // Dividing by 0.1 turns world units into points: size 20 x 5 with pivot 0.5 gives the rect
    // -100, -25, 200, 50.
    settings_.rect = {-pivot.x * size.x * k, -pivot.y * size.y * k, size.x * k, size.y * k};
    info_ = TextLayout::Layout(settings_);
    // The stale checks are settled before the events fire, so a handler may call ForceMeshUpdate
    // without recursing, and a setText made there still marks the next layout.
    dirty_ = false;
    generation_ = Font::Generation();
    laidOutSize_ = size;
    laidOutPivot_ = pivot;
    OnPreRenderText.Invoke(info_);
    TextLayout::TextChanged().Invoke(this);
}

TextInfo& TextRenderer::ForceMeshUpdate() {
    // size and pivot are plain public fields, so changes to them are found by comparing with the
    // laid-out values.
    if (dirty_ || generation_ != Font::Generation() || !(laidOutSize_ == size) || !(laidOutPivot_ == pivot)) Rebuild();
    return info_;
}

Bounds TextRenderer::bounds() const {
    Matrix4x4 m = transform()->localToWorldMatrix();
    Vector3 lo{-pivot.x * size.x, -pivot.y * size.y, 0}, hi{(1 - pivot.x) * size.x, (1 - pivot.y) * size.y, 0};
    // All four corners are needed, since under rotation any of them can be the extreme one.
    Vector3 a = m.MultiplyPoint3x4(lo), b = m.MultiplyPoint3x4(hi), c = m.MultiplyPoint3x4({lo.x, hi.y, 0}),
            d = m.MultiplyPoint3x4({hi.x, lo.y, 0});
    Vector3 mn{std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y}), 0};
    Vector3 mx{std::max({a.x, b.x, c.x, d.x}), std::max({a.y, b.y, c.y, d.y}), 0};
    return {(mn + mx) * 0.5f, mx - mn};
}

void TextRenderer::Submit(const ScreenProjection& toScreen, DrawList& list, const DrawKey& key) {
    ForceMeshUpdate();
    Matrix4x4 m = transform()->localToWorldMatrix();
    auto add = [&](const CharacterInfo& ci, Vector2 offset, Color color) {
        DrawQuad q;
        q.texture = ci.texture;
        q.uv = ci.uv;
        q.color = color;
        for (int i = 0; i < 4; ++i) {
            Vector3 local{(ci.corners[i].x + offset.x) * kUnitsPerPoint, (ci.corners[i].y + offset.y) * kUnitsPerPoint, 0};
            q.corners[i] = toScreen(m.MultiplyPoint3x4(local));
        }
        list.Add(key, q);
    };
    auto drawn = [](const CharacterInfo& ci) { return ci.isVisible && ci.texture && ci.color.a > 0; };
    // The rim: every glyph shifted in eight directions, all of it before the text itself.
    if (outlineWidth > 0 && outlineColor.a > 0) {
        // 0.7071 is about 1/sqrt(2), so diagonal shifts are as long as straight ones: width 2
        // moves 1.414 on each axis.
        const float w = outlineWidth, d = outlineWidth * 0.7071f;
        const Vector2 shifts[] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {d, d}, {d, -d}, {-d, d}, {-d, -d}};
        for (const CharacterInfo& ci : info_.characters) {
            if (!drawn(ci) || ci.isSprite) continue;
            Color rim = outlineColor;
            rim.a *= ci.color.a;
            for (const Vector2& shift : shifts) add(ci, shift, rim);
        }
    }
    for (const CharacterInfo& ci : info_.characters)
        if (drawn(ci)) add(ci, {0, 0}, ci.color);
}

}  // namespace engine
