/*
 * Plays the opening from one sequence that SetupAnimations builds and PlayOpen restarts, while
 * PlayClose builds a new closing sequence each time, timed by how far the opening had got. Each
 * play call first stops the other's sequence. SetupAnimations must come first, as it also stores
 * the callbacks that report the two ends.
 */
#include "framework/dialogs/DialogAnimation.h"

#include <algorithm>

#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Image.h"

namespace tovrik {

using engine::Ease;

void DialogAnimation::SetupAnimations(std::function<void()> onEndOpenAnimation,
                                      std::function<void()> onEndCloseAnimation) {
    onEndOpenAnimation_ = std::move(onEndOpenAnimation);
    onEndCloseAnimation_ = std::move(onEndCloseAnimation);
    openSequence_.Kill();

    // Dialogs also open and close while the game is paused (time scale 0): unscaled time.
    openSequence_ = engine::DOTween::Sequence();
    // Without SetAutoKill(false) the sequence would be gone once complete, and neither a later
    // PlayOpen nor the elapsed time read by PlayClose would work.
    openSequence_.SetAutoKill(false).SetUpdate(true).SetTarget(this).Pause();
    // From-tweens start at 0 and end at the values the template gave.
    if (engine::Image* bg = BackgroundImage.get())
        openSequence_.Join(engine::DOFade(bg, 0.0f, kOpenFadeDuration).From().SetEase(Ease::Linear));
    if (engine::RectTransform* panel = DialogTransform.get())
        openSequence_.Join(engine::DOScale(panel, engine::Vector3(0, 0, 0), kOpenScaleDuration)
                               .From()
                               .SetEase(Ease::OutBack, kOpenScaleOvershoot));
    // With no panel the fade alone lasts 0.15, so 0.2 is appended and the end is still reported at
    // 0.35.
    if (openSequence_.Duration() < kOpenScaleDuration) openSequence_.AppendInterval(kOpenScaleDuration - openSequence_.Duration());
    openSequence_.OnComplete([this] {
        if (onEndOpenAnimation_) onEndOpenAnimation_();
    });
}

void DialogAnimation::PlayOpen(bool isInstant) {
    closeSequence_.Kill();
    openSequence_.Restart();
    if (isInstant) openSequence_.Complete();
}

void DialogAnimation::PlayClose(bool isInstant) {
    float played = openSequence_ ? openSequence_.Elapsed(false) : 0.0f;
    openSequence_.Pause();
    closeSequence_.Kill();

    // After a full opening of 0.35 the fade takes 0.15 * 0.5 = 0.075 and the scale 0.35 * 0.25 =
    // 0.0875. Closed at 0.1, they take 0.05 and 0.025.
    closeFadeDuration_ = std::min(played, kOpenFadeDuration) * 0.5f;
    closeScaleDuration_ = std::min(played, kOpenScaleDuration) * 0.25f;
    closeSequence_ = engine::DOTween::Sequence();
    closeSequence_.SetUpdate(true).SetTarget(this);
    if (engine::Image* bg = BackgroundImage.get())
        closeSequence_.Join(engine::DOFade(bg, 0.0f, closeFadeDuration_).SetEase(Ease::Linear));
    if (engine::RectTransform* panel = DialogTransform.get())
        closeSequence_.Join(engine::DOScale(panel, engine::Vector3(0, 0, 0), closeScaleDuration_).SetEase(Ease::InBack));
    closeSequence_.OnComplete([this] {
        if (onEndCloseAnimation_) onEndCloseAnimation_();
    });
    if (isInstant) closeSequence_.Complete();
}

void DialogAnimation::OnDestroy() {
    // Killed without completing, so the end callbacks do not run on a dialog being destroyed.
    openSequence_.Kill(false);
    closeSequence_.Kill(false);
}

}  // namespace tovrik
