#pragma once
// State machine of timeline clips: states switch on triggers, bools or at an exit time; clip
// events call the receivers registered by name; Animators::Update steps every enabled one.
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

class Animation;

struct AnimatorTransition {
    std::string to;
    std::string trigger;   // fires on this trigger (consumed), or
    std::string boolName;  // while this bool has `boolValue`, or
    bool boolValue = true;
    bool hasExitTime = false;  // at this normalized time of the source state
    float exitTime = 1;
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;  // length, events, curves; WrapMode::Loop repeats
    float speed = 1;
    std::vector<AnimatorTransition> transitions;
    bool loop() const { return clip.wrapMode == WrapMode::Loop; }
};

struct AnimatorStateInfo {
    std::string shortName;
    float normalizedTime = 0;  // loops counted: 2.5 is halfway through the third pass
    float length = 0;
    float speed = 1;
    bool loop = false;
    bool IsName(const std::string& n) const { return n == shortName; }
};

class Animator : public Component {
public:
    using Component::Update;
    float speed = 1;

    // The first state added is the default one.
    AnimatorState& AddState(std::string name, AnimationClip clip);
    void AddTransition(const std::string& from, const std::string& to, const std::string& trigger);
    void AddBoolTransition(const std::string& from, const std::string& to, const std::string& boolName, bool value);
    void AddExitTransition(const std::string& from, const std::string& to, float exitTime = 1);
    // From whatever state is current.
    void AddAnyStateTransition(const std::string& to, const std::string& trigger);
    AnimatorState* GetState(const std::string& name);
    bool HasState(int layer, const std::string& name) const;

    void SetTrigger(const std::string& name) { triggers_.insert(name); }
    void ResetTrigger(const std::string& name) { triggers_.erase(name); }
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const;

    // Switches at the next evaluation; normalizedTime below 0 (the default) starts the state from
    // its beginning.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = -INFINITY);
    // Evaluates now, `deltaTime` seconds on (0: pose and start events only); runs when disabled too.
    void Update(float deltaTime);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;

    AnimationEventReceivers& events() { return events_; }
    void RegisterEvent(const std::string& functionName, AnimationEventReceivers::Handler h) {
        events_.Register(functionName, std::move(h));
    }

    void OnEnable() override;
    void OnDisable() override;

protected:
    bool IsStepped() const override { return false; }

private:
    void Enter(AnimatorState* s, float time);
    void Advance(float dt);
    bool TryConditionTransitions();
    void SampleCurrent();

    std::vector<std::unique_ptr<AnimatorState>> states_;
    std::vector<AnimatorTransition> anyState_;
    AnimatorState* current_ = nullptr;
    float time_ = 0;     // seconds in the current state, loops not folded
    bool fresh_ = true;  // events at the entry time are still due
    std::string pendingState_;
    float pendingTime_ = 0;
    bool hasPending_ = false;
    std::unordered_set<std::string> triggers_;
    std::unordered_map<std::string, bool> bools_;
    AnimationEventReceivers events_;
};

// Steps every enabled Animator and playing Animation by the frame's scaled time (frame step 5).
class Animators {
public:
    static void Update();
    static void Register(Animator* a);
    static void Unregister(Animator* a);
    static void Register(Animation* a);
    static void Unregister(Animation* a);
    static void Reset();
};

}  // namespace engine
