/*
 * Ends objects through engine::Object::Destroy, each component with its own trigger: a contact
 * call, a delay fixed at Start, or a state polled in Update. The two invisibility components share
 * the polling in InvisibilityWatcher and differ only in what they destroy.
 */
#include "framework/widgets/DestroyHelpers.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RendererComponent.h"

namespace tovrik {

void DestroyOnCollision::OnTriggerEnter(engine::GameObject* other) {
    if (other && other != gameObject()) engine::Object::Destroy(other);
}

void DestroyOnParticleSystemEnd::Start() {
    auto* ps = gameObject()->GetComponent<engine::ParticleSystem>();
    if (!ps) {
        engine::Log::Error("DestroyOnParticleSystemEnd on \"" + gameObject()->name() + "\" has no particle system");
        return;
    }
    // A particle born at the very end still lives its full lifetime: a duration of 5 and a
    // lifetime of 2 give 7 seconds.
    float seconds = ps->main().duration + ps->main().startLifetime.constant();
    engine::Object::Destroy(gameObject(), std::max(0.0f, seconds));
}

void DestroyTargetWhenAnimationEnds::Update() {
    engine::Animation* target = Target.get();
    // An animation that is not playing at the first Update counts as ended, so it has to be
    // started before then.
    if (done_ || !target || target->isPlaying()) return;
    done_ = true;
    engine::GameObject* victim = TargetObject ? TargetObject.get() : target->gameObject();
    engine::Object::Destroy(victim);
}

void InvisibilityWatcher::Update() {
    auto* renderer = gameObject()->GetComponent<engine::RendererComponent>();
    bool visible = renderer && renderer->isVisible();
    // Only the change from seen to unseen fires; an object that has not been on screen yet is left
    // alone.
    if (wasVisible_ && !visible) OnBecameInvisible();
    wasVisible_ = visible;
}

void DestroyTargetWhenInvisible::OnBecameInvisible() {
    if (engine::GameObject* t = Target.get()) engine::Object::Destroy(t);
}

void DestroyThisWhenInvisible::OnBecameInvisible() { engine::Object::Destroy(gameObject()); }

}  // namespace tovrik
