/*
 * Plays clips on one object by moving a clock per clip state, firing the events the clock crosses
 * and then posing the object. Animation owns the states and steps the enabled ones, while the
 * Animators registry, joined in OnEnable and left in OnDisable, drives those steps. Play switches
 * the other states off; setEnabled does not, so several can run together. The fresh_ flag links
 * starting and stepping: it makes the next step include events lying exactly at the start time.
 */
#include "engine/anim/Animation.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

// wrapMode_ reads the member clip_, since the parameter has been moved from; this relies on clip_
// being declared before wrapMode_.
AnimationState::AnimationState(Animation* owner, AnimationClip clip, std::string name)
    : owner_(owner), clip_(std::move(clip)), name_(std::move(name)), wrapMode_(clip_.wrapMode) {}

// Events between the old and the new time are skipped; one exactly at t fires in the next forward
// step.
void AnimationState::setTime(float t) {
    time_ = t;
    fresh_ = true;
    SampleNow();
}

// A state whose mode is Default follows the component's mode. The wrapped time is used for the
// pose alone and time_ stays as it is: for length 2 and time 3.5, Loop poses at 1.5, PingPong at
// 0.5 and the other modes at 2.
void AnimationState::SampleNow() {
    float len = length();
    float t = time_;
    WrapMode m = wrapMode_ == WrapMode::Default ? owner_->wrapMode : wrapMode_;
    if (len > 0) {
        if (m == WrapMode::Loop) t = Mathf::Repeat(t, len);
        else if (m == WrapMode::PingPong) t = Mathf::PingPong(t, len);
        else t = Mathf::Clamp(t, 0.0f, len);
    }
    clip_.SampleAnimation(owner_->gameObject(), t);
}

void AnimationState::Step(float dt) {
    if (!enabled_) return;
    const float len = length();
    const float prev = time_;
    const bool includeFrom = fresh_;
    // Cleared before the events fire, so a receiver that calls setTime can set it again for the
    // next step.
    fresh_ = false;
    time_ += dt * speed_;
    WrapMode m = wrapMode_ == WrapMode::Default ? owner_->wrapMode : wrapMode_;
    const std::string& who = owner_->name();
    if (len <= 0) {
        // The range from 0 to 0 matches nothing but events at time 0, and those just on the first
        // step after a start.
        owner_->events_.FireRange(clip_, 0, 0, includeFrom, who);
        SampleNow();
        if (m != WrapMode::Loop && m != WrapMode::ClampForever && m != WrapMode::PingPong) enabled_ = false;
        return;
    }
    if (m == WrapMode::Loop) {
        // Events of every pass crossed, at most two passes per step.
        float a = prev, b = time_;
        if (b >= a) {
            float base = std::floor(a / len) * len;
            // With length 2, a step from 1.5 to 2.5 fires (1.5, 2] and then [0, 0.5]. Later passes
            // include their start, or an event at time 0 would be lost at the wrap.
            for (int pass = 0; pass < 2 && base <= b; ++pass, base += len) {
                float from = std::max(a - base, 0.0f), to = std::min(b - base, len);
                owner_->events_.FireRange(clip_, from, to, includeFrom || pass > 0, who);
                if (!owner_ || !enabled_) return;
            }
        } else {
            float base = std::floor(a / len) * len;
            owner_->events_.FireRange(clip_, a - base, std::max(b - base, 0.0f), false, who);
        }
        SampleNow();
        return;
    }
    if (m == WrapMode::PingPong) {
        SampleNow();
        return;
    }
    // Playing backward, the clip ends at 0 instead of at its length.
    float end = speed_ >= 0 ? len : 0;
    bool passedEnd = speed_ >= 0 ? time_ >= len : time_ <= 0;
    owner_->events_.FireRange(clip_, prev, passedEnd ? end : time_, includeFrom, who);
    if (passedEnd) {
        // Pinned to the end before sampling, so an overshooting step still leaves the exact last
        // pose. Resetting time_ afterwards does not pose again.
        time_ = end;
        SampleNow();
        if (m != WrapMode::ClampForever) {
            enabled_ = false;
            time_ = 0;  // a stopped clip starts over at the next Play
        }
        return;
    }
    SampleNow();
}

void Animation::AddClip(AnimationClip clip, std::string name) {
    if (name.empty()) name = clip.name;
    // A second clip under a taken name is ignored.
    if (GetState(name)) return;
    if (states_.empty() && defaultClip_.empty()) defaultClip_ = name;
    // States live on the heap, so pointers from GetState stay valid while the vector grows. The
    // private constructor rules out make_unique.
    states_.push_back(std::unique_ptr<AnimationState>(new AnimationState(this, std::move(clip), std::move(name))));
}

const AnimationClip* Animation::clip() const {
    auto* s = GetState(defaultClip_);
    return s ? &s->clip() : nullptr;
}

AnimationState* Animation::GetState(const std::string& name) const {
    for (auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

std::vector<AnimationState*> Animation::states() const {
    std::vector<AnimationState*> out;
    for (auto& s : states_) out.push_back(s.get());
    return out;
}

bool Animation::Play() { return Play(defaultClip_); }

// An unknown name changes nothing. A state that is already running carries on without a restart,
// and the ones switched off keep their time, so a later Play resumes them there.
bool Animation::Play(const std::string& name) {
    AnimationState* s = GetState(name);
    if (!s) return false;
    for (auto& o : states_)
        if (o.get() != s) o->enabled_ = false;
    if (!s->enabled_) s->fresh_ = true;
    s->enabled_ = true;
    return true;
}

// Leaves the object in its current pose; Rewind, in contrast, poses it at time 0 and does not
// change what is playing.
void Animation::Stop() {
    for (auto& s : states_) s->enabled_ = false, s->time_ = 0, s->fresh_ = true;
}

void Animation::Stop(const std::string& name) {
    if (auto* s = GetState(name)) s->enabled_ = false, s->time_ = 0, s->fresh_ = true;
}

void Animation::Rewind() {
    for (auto& s : states_) s->setTime(0);
}

void Animation::Rewind(const std::string& name) {
    if (auto* s = GetState(name)) s->setTime(0);
}

void Animation::Sample() {
    for (auto& s : states_)
        if (s->enabled_) s->SampleNow();
}

bool Animation::isPlaying() const {
    for (auto& s : states_)
        if (s->enabled_) return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name) const {
    auto* s = GetState(name);
    return s && s->enabled_;
}

void Animation::Step(float dt) {
    Ref<Animation> alive(this);
    // Goes by index because a receiver may add a clip and reallocate the vector, and it leaves at
    // once if a receiver destroyed this component.
    for (size_t i = 0; i < states_.size(); ++i) {
        states_[i]->Step(dt);
        if (!alive) return;
    }
}

void Animation::OnEnable() {
    Animators::Register(this);
    if (playAutomatically && !isPlaying()) Play();
}

void Animation::OnDisable() { Animators::Unregister(this); }

}  // namespace engine
