/*
 * Turns a sprite or raw texture into coloured quads that fill the object's rectangle. Image fits
 * the sprite's aspect first, then takes one of three paths: nine-part slicing, a radial fan, or a
 * single quad that may be cut to a fraction. Both the override and the plain sprite feed the
 * drawing and the layout sizes through activeSprite(), so changing either one marks the layout
 * dirty. RawImage has no such choices and emits one quad.
 */
#include "engine/ui/Image.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

// Setting the sprite already held returns early, so repeated calls cost no layout rebuild.
void Image::setSprite(std::shared_ptr<Sprite> s) {
    if (s == sprite_) return;
    sprite_ = std::move(s);
    SetLayoutDirty();
}

// A null override brings the plain sprite back, because activeSprite() falls back to sprite_. The
// preferred size may change with it, hence the dirty layout.
void Image::setOverrideSprite(std::shared_ptr<Sprite> s) {
    if (s == overrideSprite_) return;
    overrideSprite_ = std::move(s);
    SetLayoutDirty();
}

void Image::SetNativeSize() {
    const auto& s = activeSprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    // sizeDelta is relative to the anchor spread, so the anchors are first collapsed to one point.
    // Only then does the delta equal the real size.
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
    // Without a sprite the quad is still emitted, with no texture, so the image shows as a plain
    // coloured rectangle.
    Rect uv = s ? s->uv() : Rect{0, 0, 1, 1};
    const Texture* tex = s ? s->texture().get() : nullptr;

    // Shrinks the rectangle to the sprite's ratio and shares the freed space by the pivot. A
    // 200x100 sprite in a 100x100 rectangle gets h = 50, and a pivot of 0.5 moves it up by 25. The
    // height tests keep both ratios from dividing by zero.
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

    // A sprite without borders falls through and is drawn as a single quad.
    if (type == Type::Sliced && s && s->hasBorder()) {
        AddSliced(r, uv, out);
        return;
    }
    // A full fill needs no cutting and drops through to the plain quad; an empty one emits
    // nothing.
    if (type == Type::Filled && fillAmount_ < 1.0f) {
        if (fillAmount_ <= 0.0f) return;
        if (fillMethod != FillMethod::Horizontal && fillMethod != FillMethod::Vertical) {
            AddRadial(r, uv, out);
            return;
        }
        bool horizontal = fillMethod == FillMethod::Horizontal;
        bool fromEnd = fillOrigin == 1;
        // The rectangle and the uv are cut by the same fraction, so the sprite is cropped and not
        // squashed. At 0.25 from the end, a width of 100 becomes 25 and starts 75 further right.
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

// Splits the rectangle into a 3x3 grid whose outer cells keep the border size. It dereferences the
// active sprite, so the caller must have checked it, as PopulateQuads does.
void Image::AddSliced(Rect r, Rect uv, std::vector<UIQuad>& out) const {
    const Sprite& s = *activeSprite();
    const Vector4 b = s.border();  // left, bottom, right, top, pixels
    const Canvas* c = canvas();
    const float reference = c ? c->referencePixelsPerUnit : 100.0f;
    const float multiplier = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f;
    // Converts border pixels to local units. With a reference of 100, a sprite of 50 pixels per
    // unit and a multiplier of 2, the factor is 1.
    const float unitsPerPixel = reference / s.pixelsPerUnit() / multiplier;
    float left = b.x * unitsPerPixel, bottom = b.y * unitsPerPixel, right = b.z * unitsPerPixel, top = b.w * unitsPerPixel;
    // A rectangle smaller than its borders shrinks them alike.
    if (left + right > r.width && left + right > 0) {
        // Borders of 30 and 10 in a width of 20 get k = 0.5 and become 15 and 5. The middle column
        // is then empty and gets skipped below.
        float k = r.width / (left + right);
        left *= k, right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        float k = r.height / (bottom + top);
        bottom *= k, top *= k;
    }
    const float tw = float(std::max(1, s.texture()->width())), th = float(std::max(1, s.texture()->height()));
    const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
    // The uv cuts use the unscaled border pixels, so a shrunken border still shows its whole part
    // of the texture.
    const float us[4] = {uv.xMin(), uv.xMin() + b.x / tw, uv.xMax() - b.z / tw, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + b.y / th, uv.yMax() - b.w / th, uv.yMax()};
    const Texture* tex = s.texture().get();
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            out.push_back(RectQuad(Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]),
                                   Rect::MinMaxRect(us[i], vs[j], us[i + 1], vs[j + 1]), color(), tex));
        }
}

namespace {
// Where a ray from `c` in direction `d` leaves the unit square.
Vector2 ExitOfUnitSquare(Vector2 c, Vector2 d) {
    // Takes the nearest side the ray heads for. The 1e-6 thresholds matter when the centre lies on
    // a side: the cosine of a right angle comes out as a tiny non-zero number, which would
    // otherwise give t = 0 and an exit at the centre itself.
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    Vector2 p = c + d * t;
    // Rounding leaves exits a hair outside the square.
    return {std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
}
}  // namespace

// Builds a fan of triangles about the centre, first in the unit square and then mapped to both the
// rectangle and the uv. For Radial360 from the bottom, clockwise at 0.5, the rim runs (0.5,0),
// (0,0), (0,1), (0.5,1): three triangles covering the left half.
void Image::AddRadial(Rect r, Rect uv, std::vector<UIQuad>& out) const {
    // In the unit square: the centre the fill turns about, the angle it starts from and the
    // angle it can sweep. Angles count counter-clockwise from +x.
    constexpr float kPi = 3.14159265358979f;
    Vector2 centre;
    float start = 0, range = 0;
    // Wraps the origin into 0 to 3, negatives included (-1 gives 3), so it can index the tables.
    const int o = ((fillOrigin % 4) + 4) % 4;
    switch (fillMethod) {
        case FillMethod::Radial90: {
            static constexpr Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static constexpr float starts[4] = {0, -kPi / 2, kPi, kPi / 2};  // the clockwise sweep's far edge
            centre = corners[o];
            range = kPi / 2;
            start = starts[o] + (fillClockwise ? range : 0);
            break;
        }
        case FillMethod::Radial180: {
            static constexpr Vector2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static constexpr float starts[4] = {kPi, kPi / 2, 0, -kPi / 2};  // where a clockwise sweep starts
            centre = edges[o];
            range = kPi;
            start = starts[o] - (fillClockwise ? 0 : range);
            break;
        }
        default: {
            static constexpr float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};
            centre = {0.5f, 0.5f};
            range = 2 * kPi;
            start = starts[o];
            break;
        }
    }
    const float sweep = range * fillAmount_;
    const float dir = fillClockwise ? -1.0f : 1.0f;
    // The outline from the start angle to the end angle: the exits of both rays and every
    // square corner passed on the way.
    std::vector<Vector2> rim;
    auto exitAt = [&](float a) { return ExitOfUnitSquare(centre, {std::cos(a), std::sin(a)}); };
    rim.push_back(exitAt(start));
    static constexpr Vector2 squareCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    std::vector<std::pair<float, Vector2>> passed;
    for (Vector2 k : squareCorners) {
        Vector2 d = k - centre;
        // A corner that is itself the centre has no direction and cannot lie on the rim.
        if (d.x * d.x + d.y * d.y < 1e-8f) continue;
        float a = (std::atan2(d.y, d.x) - start) * dir;  // progress along the sweep
        a = std::fmod(a, 2 * kPi);
        if (a < 0) a += 2 * kPi;
        // The margins drop corners that coincide with either end ray, which would repeat a rim
        // point and make an empty triangle.
        if (a > 1e-5f && a < sweep - 1e-5f) passed.push_back({a, k});
    }
    // The corners are tested in a fixed order, but the rim must follow the sweep, whose start and
    // direction vary.
    std::sort(passed.begin(), passed.end(), [](auto& x, auto& y) { return x.first < y.first; });
    for (auto& [a, k] : passed) rim.push_back(k);
    rim.push_back(exitAt(start + dir * sweep));

    auto place = [&](Vector2 p) { return Vector2{r.x + p.x * r.width, r.y + p.y * r.height}; };
    auto map = [&](Vector2 p) { return Vector2{uv.x + p.x * uv.width, uv.y + p.y * uv.height}; };
    const Texture* tex = activeSprite() ? activeSprite()->texture().get() : nullptr;
    for (size_t i = 0; i + 1 < rim.size(); ++i) {
        UIQuad q;
        // A triangle as a quad whose fourth corner halves its far side (no corner twice).
        const Vector2 points[4] = {centre, rim[i], (rim[i] + rim[i + 1]) * 0.5f, rim[i + 1]};
        for (int k = 0; k < 4; ++k) {
            q.corners[k] = place(points[k]);
            q.uvs[k] = map(points[k]);
        }
        q.cornerUVs = true;
        q.color = color();
        q.texture = tex;
        out.push_back(q);
    }
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!texture || !rt) return;
    rt->setAnchorMax(rt->anchorMin());
    // The size follows the shown part: a texture 256 wide with a uvRect width of 0.5 gives 128.
    rt->setSizeDelta({texture->width() * uvRect.width, texture->height() * uvRect.height});
}

void RawImage::PopulateQuads(std::vector<UIQuad>& out) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    out.push_back(RectQuad(rt->rect(), uvRect, color(), texture.get()));
}

}  // namespace engine
