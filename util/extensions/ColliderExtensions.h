#pragma once
// A growing-sphere search for the nearest other collider. The engine has no physics, so the
// overlap query comes in as a function: overlapSphere(centre, radius, layers) gives the
// colliders overlapping the sphere (only those on `layers` when it is set) in query order.
// A collider is anything with bounds().center.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace tovrik::ColliderExtensions {

// Radii r = initialRadius, r × radiusIncrement, ... while r ≤ finalRadius; the first sphere
// with a candidate decides. Refuses (logged) an initial radius of 0 or less or a growth
// factor of 1 or less, with which the search would never end.
template <class C, class Overlap>
C* GetClosestCollider(Overlap&& overlapSphere, C* collider, float initialRadius, float finalRadius,
                      float radiusIncrement, std::optional<int32_t> layers,
                      const std::function<bool(C*)>& isValid) {
    if (!(initialRadius <= finalRadius)) return nullptr;
    if (!(initialRadius > 0) || !(radiusIncrement > 1)) {
        engine::Log::Error("GetClosestCollider needs an initial radius above 0 and a radius increment above 1");
        return nullptr;
    }
    const engine::Vector3 centre = collider->bounds().center;
    std::vector<C*> candidates;
    float r = initialRadius;
    for (; r <= finalRadius; r *= radiusIncrement) {
        const std::vector<C*> hits = overlapSphere(centre, r, layers);
        for (C* c : hits)
            if (isValid ? isValid(c) : c != collider) candidates.push_back(c);
        if (!candidates.empty()) break;
    }
    if (r > finalRadius) return nullptr;
    C* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (C* c : candidates) {
        if (c == collider) continue;
        const engine::Vector3 p = c->bounds().center;
        const float dx = p.x - centre.x, dy = p.y - centre.y, dz = p.z - centre.z;
        const float d = dz * dz + (dx * dx + dy * dy);
        if (d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

template <class C, class Overlap>
C* GetClosestCollider(Overlap&& overlapSphere, C* collider, float initialRadius, float finalRadius,
                      float radiusIncrement) {
    return GetClosestCollider<C>(overlapSphere, collider, initialRadius, finalRadius, radiusIncrement, std::nullopt, {});
}
template <class C, class Overlap>
C* GetClosestCollider(Overlap&& overlapSphere, C* collider, float initialRadius, float finalRadius,
                      float radiusIncrement, std::optional<int32_t> layers) {
    return GetClosestCollider<C>(overlapSphere, collider, initialRadius, finalRadius, radiusIncrement, layers, {});
}
template <class C, class Overlap>
C* GetClosestCollider(Overlap&& overlapSphere, C* collider, float initialRadius, float finalRadius,
                      float radiusIncrement, const std::function<bool(C*)>& isValid) {
    return GetClosestCollider<C>(overlapSphere, collider, initialRadius, finalRadius, radiusIncrement, std::nullopt,
                                 isValid);
}

}  // namespace tovrik::ColliderExtensions
