#pragma once
// Emission control of a particle system, written against its emission module's shape:
// `emission.enabled` and `emission.rateOverTime`, a curve built from a constant and read
// through `constantMax`.
namespace tovrik::ParticleSystemExtensions {

template <class P>
void SetEmissionRate(P* ps, float value) {
    using Curve = decltype(ps->emission.rateOverTime);
    ps->emission.rateOverTime = Curve(value);
}

template <class P>
void AddToEmissionRate(P* ps, float value) {
    using Curve = decltype(ps->emission.rateOverTime);
    ps->emission.rateOverTime = Curve(ps->emission.rateOverTime.constantMax + value);
}

// Particles already emitted live on.
template <class P>
void SetEmissionState(P* ps, bool state) {
    ps->emission.enabled = state;
}

}  // namespace tovrik::ParticleSystemExtensions
