#pragma once
// A small particle system: emission over time from the object's position, particles that fly
// and die after their lifetime. The render module draws `particles()` as sprites.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A value that is one constant (the only mode the game uses).
struct MinMaxCurve {
    float constantMax = 0;
    MinMaxCurve() = default;
    MinMaxCurve(float v) : constantMax(v) {}
    float constant() const { return constantMax; }
    void setConstant(float v) { constantMax = v; }
    float Evaluate(float = 0) const { return constantMax; }
};

struct Particle {
    Vector3 position;  // world space
    Vector3 velocity;
    float startLifetime = 0;
    float remainingLifetime = 0;
    float size = 1;
    Color color = Color::white();
};

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

class ParticleSystem : public Component {
public:
    struct MainModule {
        float duration = 5;
        bool loop = true;
        MinMaxCurve startLifetime{5};
        MinMaxCurve startSpeed{5};
        MinMaxCurve startSize{1};
        Color startColor = Color::white();
        bool playOnAwake = true;
        int maxParticles = 1000;
    };
    struct EmissionModule {
        bool enabled = true;
        MinMaxCurve rateOverTime{10};
    };

    MainModule& main() { return main_; }
    const MainModule& main() const { return main_; }
    EmissionModule& emission() { return emission_; }
    const EmissionModule& emission() const { return emission_; }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits `count` particles at once, playing or not.
    void Emit(int count);

    // Playing: started and not stopped; a finished non-looping system stops once its last
    // particle dies. Emitting: particles are being made now.
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    bool isEmitting() const;
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    uint32_t randomSeed = 0;

    // One step of the simulation (Particles::Update).
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;

protected:
    bool IsStepped() const override { return false; }

private:
    void Spawn();
    std::vector<ParticleSystem*> Family(bool withChildren);
    MainModule main_;
    EmissionModule emission_;
    std::vector<Particle> particles_;
    bool playing_ = false, paused_ = false, stopped_ = false;
    float time_ = 0, toEmit_ = 0;
    std::mt19937 rng_{0};
    bool seeded_ = false;
};

// Steps every active particle system by the frame's scaled time, in steps no longer than
// Time::maximumParticleDeltaTime (frame step 5).
class Particles {
public:
    static void Update();
    static void Reset();
    static void Register(ParticleSystem* p);
    static void Unregister(ParticleSystem* p);
};

}  // namespace engine
