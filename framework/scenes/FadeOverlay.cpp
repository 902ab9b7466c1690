/*
 * Moves alpha towards a target: FadeTo arms the state, Update counts time through the delay, and
 * Begin takes the starting opacity once the delay is over.
 */
#include "framework/scenes/FadeOverlay.h"

#include <algorithm>

#include "framework/input/EngineService.h"

namespace tovrik {

void FadeOverlay::FadeTo(float target, float duration, float delay) {
    to_ = target;
    duration_ = std::max(0.0f, duration);
    delay_ = std::max(0.0f, delay);
    elapsed_ = 0;
    running_ = true;
    begun_ = false;
    paused_ = false;
    if (delay_ == 0) Begin();
}

void FadeOverlay::Begin() {
    begun_ = true;
    from_ = alpha;
    if (duration_ == 0) {
        alpha = to_;
        running_ = false;
    }
}

void FadeOverlay::Kill() {
    running_ = false;
    paused_ = false;
}

void FadeOverlay::Update() {
    if (!running_ || paused_) return;
    elapsed_ += EngineService::deltaTime();
    if (!begun_) {
        if (elapsed_ < delay_) return;
        // Time beyond the delay counts towards the fade.
        elapsed_ -= delay_;
        Begin();
        // A zero duration finished inside Begin, so the division below does not see it.
        if (!running_) return;
    }
    float t = std::min(1.0f, elapsed_ / duration_);
    float eased = 1.0f - (1.0f - t) * (1.0f - t);
    alpha = from_ + (to_ - from_) * eased;
    if (t >= 1.0f) {
        alpha = to_;
        running_ = false;
    }
}

}  // namespace tovrik
