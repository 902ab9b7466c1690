/*
 * Carries a sprite's local box through the object's matrix, both to report its world box and to
 * submit one textured quad. Rotation and scale end up in the quad's corners, flips only in its
 * texture coordinates.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

Bounds SpriteRenderer::bounds() const {
    if (!sprite_) return {transform()->position(), {}};
    Bounds local = sprite_->bounds();
    Matrix4x4 m = transform()->localToWorldMatrix();
    Vector3 lo = local.min(), hi = local.max();
    // After a rotation any corner can be the extreme on an axis, so all four are compared.
    Vector3 pts[4] = {m.MultiplyPoint3x4({lo.x, lo.y, 0}), m.MultiplyPoint3x4({lo.x, hi.y, 0}),
                      m.MultiplyPoint3x4({hi.x, hi.y, 0}), m.MultiplyPoint3x4({hi.x, lo.y, 0})};
    Vector3 mn = pts[0], mx = pts[0];
    for (auto& p : pts)
        for (int i = 0; i < 3; ++i) {
            mn[i] = std::min(mn[i], p[i]);
            mx[i] = std::max(mx[i], p[i]);
        }
    return {(mn + mx) * 0.5f, mx - mn};
}

void SpriteRenderer::Submit(const ScreenProjection& toScreen, DrawList& list, const DrawKey& key) {
    if (!sprite_ || color.a <= 0) return;
    Bounds local = sprite_->bounds();
    Vector3 lo = local.min(), hi = local.max();
    Matrix4x4 m = transform()->localToWorldMatrix();
    DrawQuad q;
    q.texture = sprite_->texture().get();
    Rect uv = sprite_->uv();
    // A flip starts at the far edge and runs back: x 0.25, width 0.5 becomes x 0.75, width -0.5.
    // The corners stay, so the pivot does not move.
    if (flipX) uv = {uv.x + uv.width, uv.y, -uv.width, uv.height};
    if (flipY) uv = {uv.x, uv.y + uv.height, uv.width, -uv.height};
    q.uv = uv;
    Vector3 c[4] = {{lo.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}};
    for (int i = 0; i < 4; ++i) q.corners[i] = toScreen(m.MultiplyPoint3x4(c[i]));
    q.color = color;
    list.Add(key, q);
}

}  // namespace engine
