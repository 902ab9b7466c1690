/*
 * Slides a greeting panel between local x 0 and minus its own width. SetLanguage writes the text,
 * puts the panel outside and starts the slide; the pointer handlers bring it back and restart the
 * wait. stay_ holds the pending wait, which ends in playBackwards.
 */
#include "menus/mainmenu/ProfileAreaAnimator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/Toggle.h"
#include "framework/localization/Language.h"
#include "music/profiles/UserProfile.h"

namespace tovrik {

std::string ProfileAreaAnimator::Greeting() {
    auto profile = UserProfile::Active();
    std::string name = profile ? profile->Name : std::string();
    if (name == UserProfile::HackzUserName) name = UserProfile::HackzDisplayName;
    std::string text = Language::Get("tovrik/main-menu/hello");
    // Only the first {0} is replaced; a text without it is returned unchanged.
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, name);
    return text;
}

void ProfileAreaAnimator::SetLanguage() {
    if (profileNameText) profileNameText->setText(Greeting());
    if (engine::RectTransform* rt = thisTransform.get()) {
        const engine::Vector2 p = rt->anchoredPosition();
        rt->setAnchoredPosition({-rt->rect().width, p.y});
    }
    playForward();
    stay_.Stop();
    // The wait starts together with the slide, so of its 4 seconds the panel stands still for
    // about 3.4.
    stay_ = StartCoroutine(Hold(kHold));
}

void ProfileAreaAnimator::playForward() {
    engine::RectTransform* rt = thisTransform.get();
    if (!rt) return;
    // Both the pending wait and the running tween must go, or they would pull the panel out again.
    stay_.Stop();
    engine::DOTween::Kill(rt);
    engine::DOLocalMoveX(rt, 0.0f, kSlideDuration);
}

void ProfileAreaAnimator::playBackwards() {
    engine::RectTransform* rt = thisTransform.get();
    if (!rt) return;
    engine::DOTween::Kill(rt);
    engine::DOLocalMoveX(rt, -rt->rect().width, kSlideDuration).SetEase(engine::Ease::InQuad);
}

engine::Routine ProfileAreaAnimator::Hold(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    playBackwards();
}

void ProfileAreaAnimator::OnPlayerButtonPointerEnter() { playForward(); }

void ProfileAreaAnimator::OnPlayerButtonPointerExit() {
    stay_.Stop();
    stay_ = StartCoroutine(Hold(kHoldAfterPointer));
}

}  // namespace tovrik
