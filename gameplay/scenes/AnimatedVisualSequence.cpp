/*
 * Presents the children of one transform as the sections of a visual sequence, restarting a
 * section's animation when it is entered. The base class finds and switches the sections and
 * passes the end on to a callback; the subclasses decide how one gives way to the next. In the
 * fading kind, a section left behind stays visible for the length of the next one's fade.
 */
#include "gameplay/scenes/AnimatedVisualSequence.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/CanvasGroup.h"

namespace tovrik {

AnimatedVisualSequence::AnimatedVisualSequence(engine::Transform* parent, std::function<void(bool)> end)
    : sectionsParent(parent), onEnd(std::move(end)) {
    CanGoBackward = true;
    CanForcefullyEnd = true;
}

int AnimatedVisualSequence::GetSectionCount() { return sectionsParent ? sectionsParent->childCount() : 0; }

float AnimatedVisualSequence::GetSectionDuration(int) { return kForever; }

// Null for a missing parent or an index out of range, which the callers treat as nothing to do.
engine::GameObject* AnimatedVisualSequence::Section(int i) const {
    if (!sectionsParent || i < 0 || i >= sectionsParent->childCount()) return nullptr;
    return sectionsParent->GetChild(i)->gameObject();
}

void AnimatedVisualSequence::SetEnabledSection(int i, bool enable) {
    if (auto* section = Section(i)) section->SetActive(enable);
}

void AnimatedVisualSequence::End(bool wasForced) {
    if (onEnd) onEnd(wasForced);
}

void AnimatedVisualSequence::RestartAnimation(engine::GameObject* section) {
    if (!section) return;
    auto* animation = section->GetComponent<engine::Animation>();
    if (!animation) return;
    // States are rewound before playing, so a section entered a second time starts from its
    // beginning.
    for (engine::AnimationState* state : animation->states()) state->setNormalizedTime(0);
    animation->Play();
}

void InstantAnimatedVisualSequence::EnterSection(int i, float, bool, bool) { RestartAnimation(Section(i)); }

SwapFadeAnimatedVisualSequence::SwapFadeAnimatedVisualSequence(engine::Transform* parent,
                                                               std::function<void(bool)> end)
    : AnimatedVisualSequence(parent, std::move(end)) {
    // This class shows and hides sections itself, because two of them overlap during a fade. All
    // start hidden for the same reason.
    AutoManageEnabledSections = false;
    for (int i = 0; i < GetSectionCount(); ++i) SetEnabledSection(i, false);
}

void SwapFadeAnimatedVisualSequence::EnterSection(int i, float, bool isForward, bool) {
    engine::GameObject* section = Section(i);
    if (!section) return;
    auto* group = section->GetComponent<engine::CanvasGroup>();
    // Tweens left on the group are finished before the section is shown; a hold from a recent exit
    // could otherwise hide it again halfway through.
    if (group) engine::DOComplete(group);
    section->SetActive(true);
    RestartAnimation(section);
    if (!group) return;
    group->setAlpha(0);
    auto fade = engine::DOFade(group, 1.0f, FadeDuration);
    if (!isForward) fade.Complete();
}

void SwapFadeAnimatedVisualSequence::ExitSection(int i, float, bool isForward, bool) {
    engine::GameObject* section = Section(i);
    if (!section) return;
    auto* group = section->GetComponent<engine::CanvasGroup>();
    if (!group) {
        section->SetActive(false);
        return;
    }
    engine::DOComplete(group);
    // Stays fully shown under the next section's fade-in, then goes.
    engine::Ref<engine::GameObject> held(section);
    // Fading to the alpha it already has changes nothing visible and serves as a half-second
    // timer. The reference is checked in case the section is gone by then.
    auto hold = engine::DOFade(group, group->alpha(), FadeDuration).OnComplete([held] {
        if (held) held->SetActive(false);
    });
    // Going backward, the hold ends at once and the section is hidden without the wait.
    if (!isForward) hold.Complete(true);
}

}  // namespace tovrik
