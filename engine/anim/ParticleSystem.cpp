/*
 * Spawns, moves and ages particles in world space. Enabling a system puts it in a shared list;
 * Particles::Update walks that list and feeds each active entry the frame's time in slices through
 * Simulate, which ages the living particles before it spawns new ones. Play, Stop and Pause mainly
 * set flags that Simulate reads on its next step.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren || !gameObject()) return {this};
    auto all = gameObject()->GetComponentsInChildren<ParticleSystem>(true);
    if (std::find(all.begin(), all.end(), this) == all.end()) all.insert(all.begin(), this);
    return all;
}

void ParticleSystem::Play(bool withChildren) {
    for (auto* p : Family(withChildren)) {
        // Resuming keeps time_ and the fraction in toEmit_, so emission goes on where it paused; a
        // fresh start below zeroes both.
        if (p->paused_) {
            p->paused_ = false;
            p->playing_ = true;
            continue;
        }
        if (p->playing_) continue;
        p->playing_ = true;
        p->stopped_ = false;
        p->time_ = 0;
        p->toEmit_ = 0;
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (auto* p : Family(withChildren)) {
        p->playing_ = false;
        p->paused_ = false;
        // Remembered so that a later OnEnable does not autoplay a system that was stopped by hand;
        // a fresh Play clears it.
        p->stopped_ = true;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p->particles_.clear();
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (auto* p : Family(withChildren))
        if (p->playing_) p->playing_ = false, p->paused_ = true;
}

void ParticleSystem::Clear(bool withChildren) {
    for (auto* p : Family(withChildren)) p->particles_.clear();
}

bool ParticleSystem::isEmitting() const {
    return playing_ && emission_.enabled && emission_.rateOverTime.constant() > 0 && (main_.loop || time_ < main_.duration);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    // At the cap the particle is dropped, not postponed: Simulate has already taken it off
    // toEmit_.
    if (static_cast<int>(particles_.size()) >= main_.maxParticles) return;
    // Seeding waits for the first particle, so randomSeed counts if set before then; later changes
    // have no effect.
    if (!seeded_) {
        rng_.seed(randomSeed);
        seeded_ = true;
    }
    // A 2D spray: a random direction in the object's plane.
    std::uniform_real_distribution<float> angle(0.0f, 2 * Mathf::PI);
    float a = angle(rng_);
    Particle p;
    p.position = transform() ? transform()->position() : Vector3{};
    p.velocity = Vector3{std::cos(a), std::sin(a), 0} * main_.startSpeed.constant();
    p.startLifetime = p.remainingLifetime = main_.startLifetime.constant();
    p.size = main_.startSize.constant();
    p.color = main_.startColor;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0) return;
    // Age the living first, so a particle born in this step lives its whole lifetime.
    for (auto& p : particles_) {
        p.remainingLifetime -= dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
    // A stopped system gets this far, so its remaining particles still fly and die.
    if (!playing_) return;

    float active = dt;
    // A one-shot emits just for the part of the step inside its duration: with duration 5, time_
    // 4.5 and dt 1, active is 0.5. Past the end the difference is negative and becomes 0.
    if (!main_.loop) active = std::max(0.0f, std::min(dt, main_.duration - time_));
    time_ += dt;
    if (main_.loop && main_.duration > 0) time_ = std::fmod(time_, main_.duration);
    if (emission_.enabled && active > 0) {
        // The fraction carries over between steps: rate 10 and 0.25 s give 2.5, so two spawn and
        // 0.5 waits for the next step.
        toEmit_ += emission_.rateOverTime.constant() * active;
        while (toEmit_ >= 1) {
            toEmit_ -= 1;
            Spawn();
        }
    }
    if (!main_.loop && time_ >= main_.duration && particles_.empty()) playing_ = false;
}

void ParticleSystem::OnEnable() {
    Particles::Register(this);
    if (main_.playOnAwake && !stopped_) Play(false);
}

void ParticleSystem::OnDisable() { Particles::Unregister(this); }

namespace {
std::vector<Ref<ParticleSystem>>& List() {
    static std::vector<Ref<ParticleSystem>> list;
    return list;
}
}  // namespace

void Particles::Register(ParticleSystem* p) {
    Unregister(p);
    List().emplace_back(p);
}

void Particles::Unregister(ParticleSystem* p) {
    // Also drops entries whose system is gone.
    std::erase_if(List(), [p](const Ref<ParticleSystem>& r) { return !r || r.get() == p; });
}

void Particles::Update() {
    float dt = Time::deltaTime();
    float maxStep = Time::maximumParticleDeltaTime();
    // Iterates over a copy, so registering or unregistering during the loop cannot invalidate the
    // iteration.
    auto list = List();
    for (auto& ps : list) {
        if (!ps || !ps->isActiveAndEnabled()) continue;
        float left = dt;
        // At most 100 slices per frame; time left beyond that is discarded, which bounds the work
        // after a long frame.
        for (int i = 0; left > 0 && i < 100 && ps; ++i) {
            float step = maxStep > 0 ? std::min(left, maxStep) : left;
            ps->Simulate(step);
            left -= step;
        }
    }
}

void Particles::Reset() { List().clear(); }

}  // namespace engine
