#pragma once
// A clip: keyframed curves on properties of an object tree, and named events at times.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimationCurve.h"

namespace engine {

class GameObject;
class Transform;

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct AnimationEvent {
    AnimationEvent() = default;
    AnimationEvent(float t, std::string function, int i = 0, float f = 0, std::string str = {})
        : time(t), functionName(std::move(function)), intParameter(i), floatParameter(f), stringParameter(std::move(str)) {}
    float time = 0;
    std::string functionName;
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
};

enum class AnimatedProperty {
    LocalPositionX, LocalPositionY, LocalPositionZ,
    LocalScaleX, LocalScaleY, LocalScaleZ,
    LocalEulerX, LocalEulerY, LocalEulerZ,
    Active,  // above 0.5: active
};

class AnimationClip {
public:
    std::string name;
    float length = 1;
    WrapMode wrapMode = WrapMode::Default;

    // `path` names an object below the animated one ("Wing/Left"; empty: the object itself).
    void SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve);
    // Any other property (alpha, colour, ...): `apply` gets the object at `path` and the value.
    void SetCurve(std::string path, std::function<void(GameObject*, float)> apply, AnimationCurve curve);
    void AddEvent(AnimationEvent e);
    const std::vector<AnimationEvent>& events() const { return events_; }
    bool empty() const { return bindings_.empty(); }

    // Poses the tree under `root` at `time` seconds (a missing path is skipped).
    void SampleAnimation(GameObject* root, float time) const;

private:
    struct Binding {
        std::string path;
        AnimatedProperty property = AnimatedProperty::LocalPositionX;
        std::function<void(GameObject*, float)> apply;
        AnimationCurve curve;
    };
    std::vector<Binding> bindings_;
    std::vector<AnimationEvent> events_;  // sorted by time
};

// Named receivers of clip events, as methods of the animated object's components.
class AnimationEventReceivers {
public:
    using Handler = std::function<void(const AnimationEvent&)>;
    void Register(const std::string& functionName, Handler handler) { map_[functionName].push_back(std::move(handler)); }
    void Unregister(const std::string& functionName) { map_.erase(functionName); }
    // Calls every handler of the event's name; logs an error when there is none.
    void Dispatch(const AnimationEvent& e, const std::string& ownerName) const;
    // Fires the events in (from, to] (or [from, to] with includeFrom) going forward, or
    // [to, from) going backward.
    void FireRange(const AnimationClip& clip, float from, float to, bool includeFrom, const std::string& owner) const;

private:
    std::unordered_map<std::string, std::vector<Handler>> map_;
};

}  // namespace engine
