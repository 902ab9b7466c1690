/*
 * Maps tween progress to eased progress with one closed formula per curve; the caller keeps t
 * within 0..1, as nothing here clamps it.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {

namespace {
float OutBounce(float t) {
    // n is d squared, so the first arc reaches exactly 1 at t = 1/d. Later arcs are the same
    // parabola shifted: t = 0.5 becomes -0.045 and gives 0.7656.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float EaseEvaluate(Ease ease, float t, float s) {
    switch (ease) {
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::OutQuint: {
            float u = t - 1;
            return u * u * u * u * u + 1;
        }
        case Ease::OutCirc: {
            float u = t - 1;
            // A t below 0 makes the root's argument negative and the result NaN.
            return std::sqrt(1 - u * u);
        }
        // Dips below 0 before rising: t = 0.5 with s = 1.70158 gives about -0.088.
        case Ease::InBack: return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::OutBounce: return OutBounce(t);
        case Ease::Linear:
        case Ease::Unset:
        case Ease::INTERNAL_Custom: break;
    }
    return t;
}

}  // namespace engine
