/*
 * Converts between screen points, world space and the local space of rectangles. Hit tests run as
 * a chain: a screen point becomes a ray, the ray meets the rectangle's plane, the world hit
 * becomes local coordinates, and those are compared with the padded rectangle. A failure at any
 * step counts as a miss. The two bounding-box methods go the other way, projecting the four
 * corners and keeping their extremes.
 */
#include "engine/ui/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UICamera.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector3& worldPoint) {
    worldPoint = {};
    if (!rect) return false;
    Vector3 origin, dir;
    if (cam) {
        origin = uicamera::ScreenToWorldPoint(cam, {screenPoint.x, screenPoint.y, 0});
        Vector3 far = uicamera::ScreenToWorldPoint(cam, {screenPoint.x, screenPoint.y, 1});
        dir = far - origin;
    } else {
        // Without a camera the ray starts far back and runs straight along z, so the hit keeps the
        // screen point's x and y whatever the rectangle's tilt.
        origin = {screenPoint.x, screenPoint.y, -1e5f};
        dir = {0, 0, 1};
    }
    Vector3 normal = rect->rotation() * Vector3::forward();
    float denom = Vector3::Dot(dir, normal);
    // The ray runs along the plane, so there is no single meeting point and the division below
    // would blow up.
    if (std::fabs(denom) < 1e-8f) return false;
    // dir needs no normalizing: its length divides t here and multiplies it back in the next line.
    float t = Vector3::Dot(rect->position() - origin, normal) / denom;
    worldPoint = origin + dir * t;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector2& localPoint) {
    localPoint = {};
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
    // Solved in the rectangle's own plane from its corners rather than through the inverse
    // matrix: a rectangle flat in depth (z scale 0) still takes points, one shrunk to nothing
    // in x or y takes none.
    Vector3 c[4];
    rect->GetWorldCorners(c);
    // The edges start at corner 0: corner 3 lies across the width, corner 1 up the height.
    const Vector3 ex = c[3] - c[0], ey = c[1] - c[0], d = world - c[0];
    const float xx = Vector3::Dot(ex, ex), yy = Vector3::Dot(ey, ey), xy = Vector3::Dot(ex, ey);
    const float det = xx * yy - xy * xy;
    // Written as a negated "greater than" so that a NaN determinant is rejected too.
    if (!(std::fabs(det) > 1e-12f * std::max(1.0f, xx * yy))) return false;
    const float dx = Vector3::Dot(d, ex), dy = Vector3::Dot(d, ey);
    // a and b are the fractions along each edge. With ex = (100,0), ey = (0,50) and d = (25,25),
    // det is 25,000,000, a is 0.25 and b is 0.5. The xy terms keep this right when the edges are
    // not perpendicular.
    const float a = (dx * yy - dy * xy) / det, b = (dy * xx - dx * xy) / det;
    const Rect r = rect->rect();
    localPoint = {r.xMin() + a * r.width, r.yMin() + b * r.height};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                        Vector4 padding) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
    Rect r = rect->rect();
    // padding: left, bottom, right, top
    Rect padded = Rect::MinMaxRect(r.xMin() + padding.x, r.yMin() + padding.y, r.xMax() - padding.z, r.yMax() - padding.w);
    // Points exactly on an edge count as inside.
    return local.x >= padded.xMin() && local.x <= padded.xMax() && local.y >= padded.yMin() && local.y <= padded.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 worldPoint) {
    Vector3 s = uicamera::WorldToScreenPoint(cam, worldPoint);
    return {s.x, s.y};
}

Rect RectTransformUtility::ScreenRect(const RectTransform* rect, const Camera* cam) {
    Vector3 c[4];
    rect->GetWorldCorners(c);
    // Inverted extremes, so the first corner replaces all four. A rotated rectangle yields its
    // enclosing box, which is larger than the rectangle itself.
    float xmin = 1e30f, ymin = 1e30f, xmax = -1e30f, ymax = -1e30f;
    for (auto& w : c) {
        Vector2 s = WorldToScreenPoint(cam, w);
        xmin = std::min(xmin, s.x);
        ymin = std::min(ymin, s.y);
        xmax = std::max(xmax, s.x);
        ymax = std::max(ymax, s.y);
    }
    return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

Rect RectTransformUtility::CalculateRelativeRect(const RectTransform* relativeTo, const RectTransform* child) {
    Vector3 c[4];
    child->GetWorldCorners(c);
    Matrix4x4 m = relativeTo->worldToLocalMatrix();
    float xmin = 1e30f, ymin = 1e30f, xmax = -1e30f, ymax = -1e30f;
    for (auto& w : c) {
        Vector3 p = m.MultiplyPoint3x4(w);
        xmin = std::min(xmin, p.x);
        ymin = std::min(ymin, p.y);
        xmax = std::max(xmax, p.x);
        ymax = std::max(ymax, p.y);
    }
    return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

}  // namespace engine
