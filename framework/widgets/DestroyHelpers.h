#pragma once
// Components that remove an object once it has served: on a trigger contact, when a particle
// effect has played out, when an animation ends, or when a renderer leaves every camera.
#include "engine/core/Component.h"

namespace engine {
class Animation;
}

namespace tovrik {

// The engine has no physics: whatever detects trigger contacts calls OnTriggerEnter.
class DestroyOnCollision : public engine::Component {
public:
    void OnTriggerEnter(engine::GameObject* other);

protected:
    bool IsStepped() const override { return false; }
};

// Destroys its object once its particle system's duration and particle lifetime have passed.
class DestroyOnParticleSystemEnd : public engine::Component {
public:
    void Start() override;

protected:
    bool IsStepped() const override { return false; }
};

class DestroyTargetWhenAnimationEnds : public engine::Component {
public:
    engine::Ref<engine::Animation> Target;
    engine::Ref<engine::GameObject> TargetObject;  // optional: else Target's own object

    void Update() override;

private:
    bool done_ = false;
};

// Watches the renderer on its object and calls OnBecameInvisible when it was seen by a camera
// and no longer is (visibility is decided by each rendered frame).
class InvisibilityWatcher : public engine::Component {
public:
    void Update() override;

protected:
    virtual void OnBecameInvisible() = 0;

private:
    bool wasVisible_ = false;
};

class DestroyTargetWhenInvisible : public InvisibilityWatcher {
public:
    engine::Ref<engine::GameObject> Target;

protected:
    void OnBecameInvisible() override;
};

class DestroyThisWhenInvisible : public InvisibilityWatcher {
protected:
    void OnBecameInvisible() override;
};

}  // namespace tovrik
