/*
 * Shows lost lives as an index into the pictures. Enable and Disable swap that display with the
 * training sign, and both reset the state to 0 through SetState, which picks the picture and
 * rebuilds the endless pop.
 */
#include "gameplay/play/GameFailureIndicator.h"

#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"

namespace tovrik {

void GameFailureIndicator::OnDestroy() { popTween.Kill(); }

void GameFailureIndicator::Enable() {
    if (TrainingIndicator) TrainingIndicator->SetActive(false);
    if (IndicatorTexture) IndicatorTexture->gameObject()->SetActive(true);
    SetState(0);
    disabled = false;
}

void GameFailureIndicator::Disable() {
    if (disabled) return;
    SetState(0);
    disabled = true;
    if (TrainingIndicator) TrainingIndicator->SetActive(true);
    if (IndicatorTexture) IndicatorTexture->gameObject()->SetActive(false);
}

void GameFailureIndicator::Increment() {
    if (!disabled && currentState > 0) SetState(currentState - 1);
}

// Losing a life moves the state up; at the last picture further losses change nothing.
void GameFailureIndicator::Decrement() {
    if (!disabled && currentState < static_cast<int>(StateTextures.size()) - 1) SetState(currentState + 1);
}

void GameFailureIndicator::SetState(int s) {
    currentState = s;
    engine::Image* image = IndicatorTexture.get();
    if (image && s >= 0 && s < static_cast<int>(StateTextures.size())) image->setSprite(StateTextures[s]);
    // The old endless pop must stop before the scale is reset, or it would keep writing it.
    popTween.Kill();
    if (!image) return;
    engine::Transform* t = image->transform();
    t->setLocalScale(engine::Vector3::one());
    if (s < 1 || StateTextures.empty()) return;
    // With 4 pictures, state 2 gives k = 1.25: each swing goes to 1.35 in 0.12 s, with a 0.32 s
    // rest per round.
    const float k = 1.0f + static_cast<float>(s) * 0.5f / static_cast<float>(StateTextures.size());
    popTween = engine::DOTween::Sequence();
    popTween.Append(engine::DOScale(t, k * 1.08f, 0.15f / k).SetLoops(4, engine::LoopType::Yoyo))
        .AppendInterval(0.4f / k)
        .SetLoops(-1)
        .SetTarget(t);
}

}  // namespace tovrik
