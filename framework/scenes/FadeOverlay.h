#pragma once
// A full-screen cover with an opacity that fades over scaled time (out-quad ease). The user
// interface draws it: `color` at `alpha`, catching pointer input while `blocksRaycasts`.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tovrik {

class FadeOverlay : public engine::Component {
public:
    float alpha = 0.0f;
    bool blocksRaycasts = false;
    engine::Color color{0, 0, 0, 1};

    // Replaces a running fade; the fade starts from the opacity it finds after the delay.
    void FadeTo(float target, float duration, float delay = 0.0f);
    void Pause() { paused_ = true; }
    void Resume() { paused_ = false; }
    // Stops the fade where it stands.
    void Kill();
    bool IsFading() const { return running_; }

    void Update() override;

private:
    void Begin();
    float from_ = 0, to_ = 0, duration_ = 0, delay_ = 0, elapsed_ = 0;
    bool running_ = false, begun_ = false, paused_ = false;
};

}  // namespace tovrik
