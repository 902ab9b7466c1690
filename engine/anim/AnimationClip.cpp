/*
 * Stores a clip's curves and timed events, poses an object tree from the curves and passes events
 * to handlers found by name. Posing and events are separate paths: a player calls FireRange with
 * the stretch of time it crossed and SampleAnimation with the time to show. FireRange relies on
 * AddEvent keeping the events sorted.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

void AnimationClip::SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve) {
    bindings_.push_back(Binding{std::move(path), property, nullptr, std::move(curve)});
}

void AnimationClip::SetCurve(std::string path, std::function<void(GameObject*, float)> apply, AnimationCurve curve) {
    // The property here is a filler: SampleAnimation calls a set apply and moves on before it
    // looks at the property.
    bindings_.push_back(Binding{std::move(path), AnimatedProperty::LocalPositionX, std::move(apply), std::move(curve)});
}

void AnimationClip::AddEvent(AnimationEvent e) {
    // upper_bound places an event after those with an equal time, so they fire in the order they
    // were added.
    auto it = std::upper_bound(events_.begin(), events_.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events_.insert(it, std::move(e));
}

void AnimationClip::SampleAnimation(GameObject* root, float time) const {
    if (!root) return;
    for (const auto& b : bindings_) {
        // Paths are looked up on every sample, so objects added or renamed later are found.
        Transform* t = b.path.empty() ? root->transform() : root->transform()->Find(b.path);
        if (!t) continue;
        float v = b.curve.Evaluate(time);
        if (b.apply) {
            b.apply(t->gameObject(), v);
            continue;
        }
        // Read anew for each binding, so writing one axis keeps what earlier bindings wrote to the
        // others.
        Vector3 p = t->localPosition(), s = t->localScale(), e = t->localEulerAngles();
        switch (b.property) {
            case AnimatedProperty::LocalPositionX: p.x = v; t->setLocalPosition(p); break;
            case AnimatedProperty::LocalPositionY: p.y = v; t->setLocalPosition(p); break;
            case AnimatedProperty::LocalPositionZ: p.z = v; t->setLocalPosition(p); break;
            case AnimatedProperty::LocalScaleX: s.x = v; t->setLocalScale(s); break;
            case AnimatedProperty::LocalScaleY: s.y = v; t->setLocalScale(s); break;
            case AnimatedProperty::LocalScaleZ: s.z = v; t->setLocalScale(s); break;
            case AnimatedProperty::LocalEulerX: e.x = v; t->setLocalEulerAngles(e); break;
            case AnimatedProperty::LocalEulerY: e.y = v; t->setLocalEulerAngles(e); break;
            case AnimatedProperty::LocalEulerZ: e.z = v; t->setLocalEulerAngles(e); break;
            case AnimatedProperty::Active:
                // SetActive is called just on a change, not on every sample. A value of exactly
                // 0.5 counts as inactive.
                if (t->gameObject()->activeSelf() != (v > 0.5f)) t->gameObject()->SetActive(v > 0.5f);
                break;
        }
    }
}

void AnimationEventReceivers::Dispatch(const AnimationEvent& e, const std::string& owner) const {
    auto it = map_.find(e.functionName);
    if (it == map_.end() || it->second.empty()) {
        Log::Error("AnimationEvent '" + e.functionName + "' on '" + owner + "' has no receiver");
        return;
    }
    auto handlers = it->second;  // a handler may register or unregister others
    for (auto& h : handlers) h(e);
}

void AnimationEventReceivers::FireRange(const AnimationClip& clip, float from, float to, bool includeFrom,
                                        const std::string& owner) const {
    // Copy: a receiver may change the clip's owner (play another state, destroy the object).
    std::vector<AnimationEvent> due;
    for (const auto& e : clip.events()) {
        // Leaving out the start keeps neighbouring steps from firing an event twice: one at 1.0
        // fires in the step from 0.5 to 1.0 and not in the one from 1.0 to 1.5. Equal ends count
        // as forward, and includeFrom has no effect backward.
        bool hit = to >= from ? ((e.time > from || (includeFrom && e.time == from)) && e.time <= to)
                              : (e.time < from && e.time >= to);
        if (hit) due.push_back(e);
    }
    // Going backward, the latest event is met first.
    if (to < from) std::reverse(due.begin(), due.end());
    for (const auto& e : due) Dispatch(e, owner);
}

}  // namespace engine
