/*
 * Forwards a component's coroutines and delayed calls to Routines, with the component itself as
 * the owner, and tells World when its enabled flag flips. Destruction ends both kinds, so neither
 * can call into a dead component.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

Component::Component() = default;

Component::~Component() {
    Routines::StopAll(this);
    Routines::CancelInvoke(this, nullptr);
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

void Component::setEnabled(bool value) {
    // Setting the same value again returns here, so World hears only of real changes, with the new
    // value already stored.
    if (enabled_ == value) return;
    enabled_ = value;
    World::Get().OnEnabledChanged(this);
}

// Reads live_ instead of enabled_, so setting the flag alone does not change the answer.
bool Component::isActiveAndEnabled() const { return live_ && gameObject_ && gameObject_->activeInHierarchy(); }

RoutineHandle Component::StartCoroutine(Routine routine) { return Routines::Start(this, std::move(routine)); }

void Component::StopCoroutine(const RoutineHandle& handle) { Routines::Stop(handle); }

void Component::StopAllCoroutines() { Routines::StopAll(this); }

void Component::Invoke(const std::string& name, float delay, std::function<void()> call) {
    Routines::Invoke(this, name, delay, 0.0f, std::move(call));
}

void Component::InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> call) {
    Routines::Invoke(this, name, delay, rate, std::move(call));
}

// A name's address limits the call to that name; null covers every name.
void Component::CancelInvoke(const std::string& name) { Routines::CancelInvoke(this, &name); }
void Component::CancelInvoke() { Routines::CancelInvoke(this, nullptr); }
bool Component::IsInvoking(const std::string& name) const { return Routines::IsInvoking(this, &name); }
bool Component::IsInvoking() const { return Routines::IsInvoking(this, nullptr); }

}  // namespace engine
