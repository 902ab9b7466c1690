#pragma once
// Components: the behaviour attached to a game object, stepped by the frame loop.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/routines/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // Lifecycle, called by the frame loop in this order of first use.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A Start that runs as a routine: return one (it starts right after Start()).
    virtual Routine StartAsRoutine() { return {}; }
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Routines run on this component; they stop when it is destroyed or its object deactivated.
    // The first step runs inside this call.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    // Delayed named calls on scaled time; a repeat rate above 0 repeats.
    void Invoke(const std::string& name, float delay, std::function<void()> call);
    void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> call);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;

protected:
    // Transforms and other passive components are not stepped.
    virtual bool IsStepped() const { return true; }

private:
    friend class GameObject;
    friend class World;
    friend class Routines;
    GameObject* gameObject_ = nullptr;
    int routineCount_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;        // between OnEnable and OnDisable
    int updateSlot_ = -1;      // index in the stepped list, -2 while its addition is pending
};

}  // namespace engine
