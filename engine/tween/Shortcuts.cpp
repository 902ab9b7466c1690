/*
 * Builds tweens that move, scale, rotate or resize a Transform or RectTransform by pairing a
 * getter with a setter and handing both to MakeTargeted. A null object yields an empty handle
 * there, before either function is called. The start value is read when the tween starts, not when
 * it is created, unless From is used, so a tween queued in a sequence picks up where the previous
 * one left the object. Single-axis tweens read the whole vector again at each step and replace one
 * component, so X, Y and Z tweens on one object can run side by side.
 */
#include "engine/tween/Shortcuts.h"

namespace engine {

namespace {
using detail::MakeTargeted;

// Differences of Euler angles folded into -180..180, the shortest turn.
Vector3 ShortestTurn(Vector3 d) {
    // fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
    // enough: 350 becomes -10, -270 becomes 90 and 540 becomes 180. Exactly 180 and -180 stay as
    // they are.
    auto fold = [](float a) {
        a = std::fmod(a, 360.0f);
        if (a > 180) a -= 360;
        if (a < -180) a += 360;
        return a;
    };
    return {fold(d.x), fold(d.y), fold(d.z)};
}

// Passing the Transform as an argument lets the callers' get and set functions capture nothing;
// the wrappers here hold the pointer for them.
template <typename Get, typename Set>
Tweener<float> Axis(Transform* t, Get get, Set set, float end, float duration) {
    return MakeTargeted<float>(t, [t, get] { return get(t); }, [t, set](float v) { set(t, v); }, end, duration);
}

Tweener<Vector3> Rotation(Transform* t, Vector3 end, float duration, RotateMode mode, bool local) {
    // Getter and setter must use the same space, or the change would be measured in one and
    // applied in the other.
    auto tw = MakeTargeted<Vector3>(
        t, [t, local] { return local ? t->localEulerAngles() : t->eulerAngles(); },
        [t, local](Vector3 e) { local ? t->setLocalEulerAngles(e) : t->setEulerAngles(e); }, end, duration);
    // The wrap can be added after creation because it is used only when the tween starts. Going
    // from 350 to 10 gives a change of -340, folded to 20, so the end becomes 370 and the object
    // turns 20 degrees forward. Relative tweens skip it. The core is null when t was null.
    if (mode == RotateMode::Fast)
        if (auto* c = static_cast<detail::ValueTween<Vector3>*>(tw.core())) c->wrapChange = ShortestTurn;
    return tw;
}
}  // namespace

Tweener<Vector3> DOMove(Transform* t, Vector3 end, float d) {
    return MakeTargeted<Vector3>(t, [t] { return t->position(); }, [t](Vector3 p) { t->setPosition(p); }, end, d);
}
Tweener<float> DOMoveX(Transform* t, float end, float d) {
    return Axis(t, [](Transform* x) { return x->position().x; },
                [](Transform* x, float v) { Vector3 p = x->position(); p.x = v; x->setPosition(p); }, end, d);
}
Tweener<float> DOMoveY(Transform* t, float end, float d) {
    return Axis(t, [](Transform* x) { return x->position().y; },
                [](Transform* x, float v) { Vector3 p = x->position(); p.y = v; x->setPosition(p); }, end, d);
}
Tweener<float> DOMoveZ(Transform* t, float end, float d) {
    return Axis(t, [](Transform* x) { return x->position().z; },
                [](Transform* x, float v) { Vector3 p = x->position(); p.z = v; x->setPosition(p); }, end, d);
}

Tweener<Vector3> DOLocalMove(Transform* t, Vector3 end, float d) {
    return MakeTargeted<Vector3>(t, [t] { return t->localPosition(); }, [t](Vector3 p) { t->setLocalPosition(p); },
                                 end, d);
}
Tweener<float> DOLocalMoveX(Transform* t, float end, float d) {
    return Axis(t, [](Transform* x) { return x->localPosition().x; },
                [](Transform* x, float v) { Vector3 p = x->localPosition(); p.x = v; x->setLocalPosition(p); }, end, d);
}
Tweener<float> DOLocalMoveY(Transform* t, float end, float d) {
    return Axis(t, [](Transform* x) { return x->localPosition().y; },
                [](Transform* x, float v) { Vector3 p = x->localPosition(); p.y = v; x->setLocalPosition(p); }, end, d);
}
Tweener<float> DOLocalMoveZ(Transform* t, float end, float d) {
    return Axis(t, [](Transform* x) { return x->localPosition().z; },
                [](Transform* x, float v) { Vector3 p = x->localPosition(); p.z = v; x->setLocalPosition(p); }, end, d);
}

Tweener<Vector3> DOScale(Transform* t, Vector3 end, float d) {
    return MakeTargeted<Vector3>(t, [t] { return t->localScale(); }, [t](Vector3 s) { t->setLocalScale(s); }, end, d);
}
// The start is still read per axis, so a scale of (1, 2, 3) with end 2 reaches (2, 2, 2).
Tweener<Vector3> DOScale(Transform* t, float end, float d) { return DOScale(t, Vector3{end, end, end}, d); }
Tweener<float> DOScaleX(Transform* t, float end, float d) {
    return Axis(t, [](Transform* x) { return x->localScale().x; },
                [](Transform* x, float v) { Vector3 s = x->localScale(); s.x = v; x->setLocalScale(s); }, end, d);
}
Tweener<float> DOScaleY(Transform* t, float end, float d) {
    return Axis(t, [](Transform* x) { return x->localScale().y; },
                [](Transform* x, float v) { Vector3 s = x->localScale(); s.y = v; x->setLocalScale(s); }, end, d);
}
Tweener<float> DOScaleZ(Transform* t, float end, float d) {
    return Axis(t, [](Transform* x) { return x->localScale().z; },
                [](Transform* x, float v) { Vector3 s = x->localScale(); s.z = v; x->setLocalScale(s); }, end, d);
}

Tweener<Vector3> DORotate(Transform* t, Vector3 end, float d, RotateMode mode) { return Rotation(t, end, d, mode, false); }
Tweener<Vector3> DOLocalRotate(Transform* t, Vector3 end, float d, RotateMode mode) {
    return Rotation(t, end, d, mode, true);
}

Tweener<Vector2> DOAnchorPos(RectTransform* t, Vector2 end, float d) {
    return MakeTargeted<Vector2>(t, [t] { return t->anchoredPosition(); },
                                 [t](Vector2 p) { t->setAnchoredPosition(p); }, end, d);
}
Tweener<float> DOAnchorPosX(RectTransform* t, float end, float d) {
    // Axis takes a Transform, so the RectTransform versions spell out the same steps: read,
    // replace one component, write back.
    return MakeTargeted<float>(t, [t] { return t->anchoredPosition().x; },
                               [t](float v) { Vector2 p = t->anchoredPosition(); p.x = v; t->setAnchoredPosition(p); },
                               end, d);
}
Tweener<float> DOAnchorPosY(RectTransform* t, float end, float d) {
    return MakeTargeted<float>(t, [t] { return t->anchoredPosition().y; },
                               [t](float v) { Vector2 p = t->anchoredPosition(); p.y = v; t->setAnchoredPosition(p); },
                               end, d);
}
Tweener<Vector2> DOSizeDelta(RectTransform* t, Vector2 end, float d) {
    return MakeTargeted<Vector2>(t, [t] { return t->sizeDelta(); }, [t](Vector2 s) { t->setSizeDelta(s); }, end, d);
}

}  // namespace engine
