#pragma once
// Legacy clip player: named clip states that can be played, stopped, rewound, sampled and set to
// any time, each with its own speed and wrap mode.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

class Animation;

class AnimationState {
public:
    const std::string& name() const { return name_; }
    const AnimationClip& clip() const { return clip_; }
    float length() const { return clip_.length; }
    float time() const { return time_; }
    // Setting the time poses the object at once.
    void setTime(float t);
    float normalizedTime() const { return length() > 0 ? time_ / length() : 0.0f; }
    void setNormalizedTime(float n) { setTime(n * length()); }
    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }
    WrapMode wrapMode() const { return wrapMode_; }
    void setWrapMode(WrapMode m) { wrapMode_ = m; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    float weight = 1;

private:
    friend class Animation;
    AnimationState(Animation* owner, AnimationClip clip, std::string name);
    void Step(float dt);
    void SampleNow();
    Animation* owner_;
    AnimationClip clip_;
    std::string name_;
    float time_ = 0, speed_ = 1;
    WrapMode wrapMode_;
    bool enabled_ = false;
    bool fresh_ = true;  // events at the start time are still due
};

class Animation : public Component {
public:
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;

    // The state takes the clip's name when `name` is empty; the first clip is the default one.
    void AddClip(AnimationClip clip, std::string name = {});
    const AnimationClip* clip() const;
    void setClip(const std::string& name) { defaultClip_ = name; }

    bool Play();
    bool Play(const std::string& name);
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);
    // Poses every playing state at its current time.
    void Sample();
    bool isPlaying() const;
    bool IsPlaying(const std::string& name) const;

    AnimationState* operator[](const std::string& name) const { return GetState(name); }
    AnimationState* GetState(const std::string& name) const;
    // Every clip state, in the order the clips were added.
    std::vector<AnimationState*> states() const;
    int GetClipCount() const { return static_cast<int>(states_.size()); }

    AnimationEventReceivers& events() { return events_; }
    void RegisterEvent(const std::string& functionName, AnimationEventReceivers::Handler h) {
        events_.Register(functionName, std::move(h));
    }

    // One step of every playing state (Animators::Update).
    void Step(float dt);

    void OnEnable() override;
    void OnDisable() override;

protected:
    bool IsStepped() const override { return false; }

private:
    friend class AnimationState;
    std::vector<std::unique_ptr<AnimationState>> states_;
    std::string defaultClip_;
    AnimationEventReceivers events_;
};

}  // namespace engine
