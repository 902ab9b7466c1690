#pragma once
// Control of the clip states of a legacy animation component. Written against the shape of
// such a component rather than one class: `states()` gives its clip states in order (objects
// or pointers), each with speed(), time(), normalizedTime(), length() and their setters, and
// setWrapMode(mode).
#include <limits>
#include <memory>
#include <type_traits>

namespace tovrik::AnimationExtensions {

namespace detail {
template <class S>
auto& Deref(S& s) {
    if constexpr (std::is_pointer_v<std::remove_cvref_t<S>> || requires { s.get(); }) return *s;
    else return s;
}
}  // namespace detail

// The first clip state, or null.
template <class A>
auto GetAnimationState(A* animation) -> std::add_pointer_t<std::remove_reference_t<decltype(detail::Deref(*animation->states().begin()))>> {
    for (auto& s : animation->states()) return &detail::Deref(s);
    return nullptr;
}

template <class A>
float GetNormalizedTime(A* animation) {
    auto* s = GetAnimationState(animation);
    return s ? s->normalizedTime() : 0.0f;
}

template <class A>
float GetTime(A* animation) {
    auto* s = GetAnimationState(animation);
    return s ? s->time() : 0.0f;
}

// Seconds until the first moving state reaches its end in its direction; infinity when none moves.
template <class A>
float GetSecondsToEnd(A* animation) {
    for (auto& x : animation->states()) {
        auto& s = detail::Deref(x);
        const float speed = s.speed();
        if (speed > 0) return (s.length() - s.time()) / speed;
        if (speed < 0) return s.time() / -speed;
    }
    return std::numeric_limits<float>::infinity();
}

template <class A, class Fn>
void ForEachState(A* animation, Fn fn) {
    for (auto& x : animation->states()) fn(detail::Deref(x));
}

template <class A>
void SetSpeed(A* animation, float speed) {
    ForEachState(animation, [&](auto& s) { s.setSpeed(speed); });
}
template <class A>
void SetSpeedMultiplier(A* animation, float mult) {
    ForEachState(animation, [&](auto& s) { s.setSpeed(s.speed() * mult); });
}
// Runs every state backwards; one at its very beginning starts from its end.
template <class A>
void SetBackwards(A* animation) {
    ForEachState(animation, [](auto& s) {
        if (s.speed() > 0) s.setSpeed(-s.speed());
        if (s.normalizedTime() == 0) s.setNormalizedTime(1);
    });
}
template <class A>
void SetForwards(A* animation) {
    ForEachState(animation, [](auto& s) {
        if (s.speed() < 0) s.setSpeed(-s.speed());
    });
}
template <class A>
void SetNormalizedTime(A* animation, float normalizedTime) {
    ForEachState(animation, [&](auto& s) { s.setNormalizedTime(normalizedTime); });
}
template <class A>
void SetAtEnd(A* animation) {
    SetNormalizedTime(animation, 1);
}
template <class A>
void SetAtBeginning(A* animation) {
    SetNormalizedTime(animation, 0);
}
template <class A>
void SetTime(A* animation, float time) {
    ForEachState(animation, [&](auto& s) { s.setTime(time); });
}
template <class A, class W>
void SetWrapMode(A* animation, W wrapMode) {
    ForEachState(animation, [&](auto& s) { s.setWrapMode(wrapMode); });
}
template <class A>
bool IsForwards(A* animation) {
    bool all = true;
    ForEachState(animation, [&](auto& s) { all = all && s.speed() >= 0; });
    return all;
}
template <class A>
bool IsBackwards(A* animation) {
    bool all = true;
    ForEachState(animation, [&](auto& s) { all = all && s.speed() <= 0; });
    return all;
}

}  // namespace tovrik::AnimationExtensions
