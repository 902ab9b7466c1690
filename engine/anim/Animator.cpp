/*
 * Runs a state machine of clips for each Animator and keeps the registry that updates Animator and
 * Animation components once per call. Play merely records a request; the next Update enters that
 * state, tests trigger and bool transitions, moves the clock, fires the events crossed, poses the
 * object and then follows exit-time transitions. Enter is the one place that switches states, and
 * it marks the clock fresh so that events at the entry time fire too.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// The three Make helpers each fill in one kind of condition and leave the rest at their defaults;
// TryConditionTransitions tells the kinds apart by which fields are set.
AnimatorTransition MakeTrigger(const std::string& to, const std::string& trigger) {
    AnimatorTransition t;
    t.to = to;
    t.trigger = trigger;
    return t;
}
AnimatorTransition MakeBool(const std::string& to, const std::string& name, bool value) {
    AnimatorTransition t;
    t.to = to;
    t.boolName = name;
    t.boolValue = value;
    return t;
}
// exitTime is a fraction of the clip's length: 0.9 on a 2 second clip exits at 1.8 seconds.
AnimatorTransition MakeExit(const std::string& to, float exitTime) {
    AnimatorTransition t;
    t.to = to;
    t.hasExitTime = true;
    t.exitTime = exitTime;
    return t;
}
}  // namespace

// The first state added is where the machine starts. States live on the heap, so the returned
// reference stays valid as more are added.
AnimatorState& Animator::AddState(std::string name, AnimationClip clip) {
    auto s = std::make_unique<AnimatorState>();
    s->name = std::move(name);
    s->clip = std::move(clip);
    states_.push_back(std::move(s));
    return *states_.back();
}

AnimatorState* Animator::GetState(const std::string& name) {
    for (auto& s : states_)
        if (s->name == name) return s.get();
    return nullptr;
}

bool Animator::HasState(int, const std::string& name) const {
    for (auto& s : states_)
        if (s->name == name) return true;
    return false;
}

void Animator::AddTransition(const std::string& from, const std::string& to, const std::string& trigger) {
    // An unknown source state is ignored, so add states before their transitions. The target is
    // looked up when the transition is taken and may be added later.
    if (auto* s = GetState(from)) s->transitions.push_back(MakeTrigger(to, trigger));
}

void Animator::AddBoolTransition(const std::string& from, const std::string& to, const std::string& boolName,
                                 bool value) {
    if (auto* s = GetState(from)) s->transitions.push_back(MakeBool(to, boolName, value));
}

void Animator::AddExitTransition(const std::string& from, const std::string& to, float exitTime) {
    if (auto* s = GetState(from)) s->transitions.push_back(MakeExit(to, exitTime));
}

void Animator::AddAnyStateTransition(const std::string& to, const std::string& trigger) {
    anyState_.push_back(MakeTrigger(to, trigger));
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::Play(const std::string& stateName, int, float normalizedTime) {
    if (!HasState(0, stateName)) {
        Log::Warning("Animator.Play: state '" + stateName + "' does not exist on '" + name() + "'");
        return;
    }
    // Several calls before an Update overwrite each other, and the last one wins.
    pendingState_ = stateName;
    pendingTime_ = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    hasPending_ = true;
}

void Animator::Enter(AnimatorState* s, float time) {
    current_ = s;
    time_ = time;
    fresh_ = true;
}

// Takes one transition at most, trying the any-state ones first and then those of the current
// state in the order they were added.
bool Animator::TryConditionTransitions() {
    auto matches = [&](const AnimatorTransition& t) {
        if (t.hasExitTime) return false;
        if (!t.trigger.empty()) return triggers_.count(t.trigger) > 0;
        if (!t.boolName.empty()) return GetBool(t.boolName) == t.boolValue;
        return false;
    };
    auto take = [&](const AnimatorTransition& t) {
        AnimatorState* to = GetState(t.to);
        // Checked before the trigger is erased: a transition without a target leaves its trigger
        // set.
        if (!to) return false;
        if (!t.trigger.empty()) triggers_.erase(t.trigger);
        Enter(to, 0);
        return true;
    };
    // An any-state transition into the state already current is skipped, so it neither restarts
    // that state nor uses up the trigger.
    for (const auto& t : anyState_)
        if (matches(t) && (!current_ || current_->name != t.to) && take(t)) return true;
    if (current_) {
        auto transitions = current_->transitions;
        for (const auto& t : transitions)
            if (matches(t) && take(t)) return true;
    }
    return false;
}

// The clock runs on past the clip's end and is wrapped here: at time 5 a 2 second clip shows 1
// when looping and 2 otherwise.
void Animator::SampleCurrent() {
    if (!current_) return;
    float len = current_->clip.length;
    float t = time_;
    if (len > 0) t = current_->loop() ? Mathf::Repeat(t, len) : Mathf::Clamp(t, 0.0f, len);
    current_->clip.SampleAnimation(gameObject(), t);
}

void Animator::Advance(float dt) {
    AnimatorState* s = current_;
    float len = s->clip.length;
    float prev = time_;
    bool includeFrom = fresh_;
    fresh_ = false;
    time_ += dt;
    if (dt < 0 && time_ < 0) time_ = 0;
    if (len <= 0 || !s->loop()) {
        // Both ends are capped at the length, so a finished clip fires nothing more: with length
        // 1, a step from 0.9 to 1.1 fires (0.9, 1], and the next has equal ends.
        float a = len > 0 ? std::min(prev, len) : 0, b = len > 0 ? std::min(time_, len) : 0;
        if (b > a || includeFrom) events_.FireRange(s->clip, a, b, includeFrom, name());
        return;
    }
    // Start of the pass that prev lies in. With length 1, a step from 0.8 to 1.3 fires (0.8, 1]
    // and then [0, 0.3]; at most two passes are fired per step.
    float base = std::floor(prev / len) * len;
    for (int pass = 0; pass < 2 && base <= time_ && current_ == s; ++pass, base += len)
        events_.FireRange(s->clip, std::max(prev - base, 0.0f), std::min(time_ - base, len), includeFrom || pass > 0,
                          name());
}

void Animator::Update(float deltaTime) {
    if (states_.empty()) return;
    Ref<Animator> alive(this);
    if (hasPending_) {
        hasPending_ = false;
        // The requested time is a fraction of the clip: 0.5 on a 2 second clip enters at 1 second.
        if (auto* s = GetState(pendingState_)) Enter(s, pendingTime_ * s->clip.length);
    }
    // From here on current_ is set, which the speed lookup below relies on.
    if (!current_) Enter(states_.front().get(), 0);
    // Runs before the clock moves, so a trigger set since the last Update acts in this one and the
    // step uses the new state's speed.
    TryConditionTransitions();

    float dt = deltaTime * speed * current_->speed;
    Advance(dt);
    // An event receiver may have destroyed this component, so no member may be touched after that.
    if (!alive) return;
    SampleCurrent();

    // Exit-time transitions; the time past the exit carries into the next state. A chain of
    // states shorter than one step is followed a few links at most.
    for (int hop = 0; hop < 4 && current_; ++hop) {
        AnimatorState* s = current_;
        float len = s->clip.length;
        const AnimatorTransition* exit = nullptr;
        // The first exit transition that is due wins; a clip without length is due at once.
        for (const auto& t : s->transitions)
            if (t.hasExitTime && (len <= 0 || time_ >= t.exitTime * len)) {
                exit = &t;
                break;
            }
        if (!exit) break;
        AnimatorState* to = GetState(exit->to);
        if (!to) break;
        // Clip time spent beyond the exit point: with length 1, exit at 0.9 and the clock at 1.0,
        // it is 0.1.
        float leftover = len > 0 ? time_ - exit->exitTime * len : 0;
        Enter(to, 0);
        // Dividing by the old speed and multiplying by the new one converts the remainder to the
        // next state's clock: 0.1 at speed 2 becomes 0.05 at speed 1. An old speed of 0 leaves it
        // unscaled.
        Advance(std::max(leftover, 0.0f) * (s->speed != 0 ? to->speed / s->speed : 1.0f));
        if (!alive) return;
        SampleCurrent();
    }
}

// Reports a state requested by Play as if it were already entered, and before the first Update the
// starting state at time 0. normalizedTime is not wrapped: 2.5 means halfway through the third
// pass of a looping clip.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    AnimatorStateInfo info;
    const AnimatorState* s = current_;
    if (hasPending_)
        for (auto& st : states_)
            if (st->name == pendingState_) s = st.get();
    if (!s && !states_.empty()) s = states_.front().get();
    if (!s) return info;
    info.shortName = s->name;
    info.length = s->clip.length;
    info.speed = s->speed;
    info.loop = s->loop();
    float t = (s == current_ && !hasPending_) ? time_ : (hasPending_ ? pendingTime_ * s->clip.length : 0);
    info.normalizedTime = info.length > 0 ? t / info.length : 0;
    return info;
}

void Animator::OnEnable() { Animators::Register(this); }
void Animator::OnDisable() { Animators::Unregister(this); }

// ---- the registry ----

namespace {
struct Registry {
    std::vector<Ref<Animator>> animators;
    std::vector<Ref<Animation>> animations;
};
// Created on first use, so it exists even if a component registers during static initialisation.
Registry& R() {
    static Registry r;
    return r;
}
// Also drops references whose object is gone. Register calls it first, so a component is listed
// once and is not stepped twice per update.
template <typename T>
void Remove(std::vector<Ref<T>>& v, T* x) {
    std::erase_if(v, [x](const Ref<T>& r) { return !r || r.get() == x; });
}
}  // namespace

void Animators::Register(Animator* a) {
    Remove(R().animators, a);
    R().animators.emplace_back(a);
}
void Animators::Unregister(Animator* a) { Remove(R().animators, a); }
void Animators::Register(Animation* a) {
    Remove(R().animations, a);
    R().animations.emplace_back(a);
}
void Animators::Unregister(Animation* a) { Remove(R().animations, a); }

void Animators::Update() {
    float dt = Time::deltaTime();
    auto animators = R().animators;  // receivers may enable or disable others
    for (auto& a : animators)
        if (a && a->isActiveAndEnabled()) a->Update(dt);
    // Copied after the animators have run, so an Animation enabled by one of their events is
    // stepped in this same update; one enabled during the loop below waits for the next.
    auto animations = R().animations;
    for (auto& a : animations)
        if (a && a->isActiveAndEnabled()) a->Step(dt);
}

// Components still enabled get no more updates until their OnEnable registers them again.
void Animators::Reset() {
    R().animators.clear();
    R().animations.clear();
}

}  // namespace engine
