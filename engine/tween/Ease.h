#pragma once
// Easing functions: map the elapsed fraction of a tween (0..1) to the fraction of its change.
namespace engine {

enum class Ease {
    Unset,  // the library default (DOTween::defaultEaseType)
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    OutQuint,
    OutCirc,
    InBack,
    OutBack,
    OutBounce,
    INTERNAL_Custom,  // an AnimationCurve set with SetEase(curve)
};

// The back eases' usual overshoot.
inline constexpr float kDefaultOvershoot = 1.70158f;

// `t` in 0..1; `overshoot` only matters for the back eases. Custom and Unset read as Linear here.
float EaseEvaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);

}  // namespace engine
