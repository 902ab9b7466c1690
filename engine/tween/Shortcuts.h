#pragma once
// Tween shortcuts on engine objects: each tween is targeted at the object it moves, so it dies
// with it and DOKill(object) finds it.
#include <concepts>

#include "engine/core/Transform.h"
#include "engine/tween/DOTween.h"

namespace engine {

namespace detail {
template <typename T, typename O, typename G, typename S>
Tweener<T> MakeTargeted(O* target, G getter, S setter, T end, float duration) {
    if (!target) return Tweener<T>();
    auto t = DOTween::To(std::move(getter), std::move(setter), end, duration);
    t.SetTarget(target);
    return t;
}
}  // namespace detail

// World position.
Tweener<Vector3> DOMove(Transform* t, Vector3 end, float duration);
Tweener<float> DOMoveX(Transform* t, float end, float duration);
Tweener<float> DOMoveY(Transform* t, float end, float duration);
Tweener<float> DOMoveZ(Transform* t, float end, float duration);
// Local position.
Tweener<Vector3> DOLocalMove(Transform* t, Vector3 end, float duration);
Tweener<float> DOLocalMoveX(Transform* t, float end, float duration);
Tweener<float> DOLocalMoveY(Transform* t, float end, float duration);
Tweener<float> DOLocalMoveZ(Transform* t, float end, float duration);
// Local scale.
Tweener<Vector3> DOScale(Transform* t, Vector3 end, float duration);
Tweener<Vector3> DOScale(Transform* t, float end, float duration);
Tweener<float> DOScaleX(Transform* t, float end, float duration);
Tweener<float> DOScaleY(Transform* t, float end, float duration);
Tweener<float> DOScaleZ(Transform* t, float end, float duration);
// Rotation as Euler angles in degrees (world / local).
Tweener<Vector3> DORotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tweener<Vector3> DOLocalRotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
// User-interface rectangles.
Tweener<Vector2> DOAnchorPos(RectTransform* t, Vector2 end, float duration);
Tweener<float> DOAnchorPosX(RectTransform* t, float end, float duration);
Tweener<float> DOAnchorPosY(RectTransform* t, float end, float duration);
Tweener<Vector2> DOSizeDelta(RectTransform* t, Vector2 end, float duration);

// Anything with a colour (images, sprite renderers, texts).
template <typename T>
concept HasColor = std::derived_from<T, Object> && requires(T& x, Color c) {
    { x.color() } -> std::convertible_to<Color>;
    x.setColor(c);
};
// Anything with an alpha of its own (canvas groups).
template <typename T>
concept HasAlpha = std::derived_from<T, Object> && !HasColor<T> && requires(T& x, float a) {
    { x.alpha() } -> std::convertible_to<float>;
    x.setAlpha(a);
};

template <HasColor T>
Tweener<Color> DOColor(T* target, Color end, float duration) {
    return detail::MakeTargeted<Color>(
        target, [target] { return Color(target->color()); }, [target](Color c) { target->setColor(c); }, end,
        duration);
}

// Tweens the alpha only; red, green and blue stay as they are at each step.
template <HasColor T>
Tweener<float> DOFade(T* target, float end, float duration) {
    return detail::MakeTargeted<float>(
        target, [target] { return Color(target->color()).a; },
        [target](float a) { target->setColor(Color(target->color()).WithAlpha(a)); }, end, duration);
}

template <HasAlpha T>
Tweener<float> DOFade(T* target, float end, float duration) {
    return detail::MakeTargeted<float>(
        target, [target] { return static_cast<float>(target->alpha()); },
        [target](float a) { target->setAlpha(a); }, end, duration);
}

// Float properties of other modules' components: slider value, scroll position, camera size.
template <typename T>
    requires std::derived_from<T, Object> && requires(T& x, float v) { x.setValue(v); }
Tweener<float> DOValue(T* target, float end, float duration) {
    return detail::MakeTargeted<float>(
        target, [target] { return static_cast<float>(target->value()); }, [target](float v) { target->setValue(v); },
        end, duration);
}
template <typename T>
    requires std::derived_from<T, Object> && requires(T& x, float v) { x.setVerticalNormalizedPosition(v); }
Tweener<float> DOVerticalNormalizedPos(T* target, float end, float duration) {
    return detail::MakeTargeted<float>(
        target, [target] { return static_cast<float>(target->verticalNormalizedPosition()); },
        [target](float v) { target->setVerticalNormalizedPosition(v); }, end, duration);
}
template <typename T>
    requires std::derived_from<T, Object> && requires(T& x, float v) { x.setOrthographicSize(v); }
Tweener<float> DOOrthoSize(T* target, float end, float duration) {
    return detail::MakeTargeted<float>(
        target, [target] { return static_cast<float>(target->orthographicSize()); },
        [target](float v) { target->setOrthographicSize(v); }, end, duration);
}

// By target: the number of tweens killed / completed.
inline int DOKill(const Object* target, bool complete = false) { return DOTween::Kill(target, complete); }
inline int DOComplete(const Object* target, bool withCallbacks = false) {
    return DOTween::Complete(target, withCallbacks);
}
inline int DOPause(const Object* target) { return DOTween::Pause(target); }
inline int DOPlay(const Object* target) { return DOTween::Play(target); }

}  // namespace engine
