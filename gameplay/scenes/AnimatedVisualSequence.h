#pragma once
// Story sections as a slide show: the children of one transform, each staying until the
// player moves on, with two ways of changing between them.
#include <functional>

#include "engine/core/Object.h"
#include "framework/widgets/VisualSequenceManager.h"

namespace engine {
class Transform;
}

namespace tovrik {

enum class StorySectionTransitionType : int { Instant = 0, SwapFade = 1 };

class AnimatedVisualSequence : public VisualSequenceManager::VisualSequence {
public:
    // onEnd gets whether the end was forced.
    AnimatedVisualSequence(engine::Transform* sectionsParent, std::function<void(bool)> onEnd);

    int GetSectionCount() override;
    float GetSectionDuration(int sectionIndex) override;
    void SetEnabledSection(int sectionIndex, bool enable) override;
    void End(bool wasForced) override;

protected:
    engine::GameObject* Section(int sectionIndex) const;
    // Plays the section's animation, when it has one, from its start.
    static void RestartAnimation(engine::GameObject* section);

    engine::Ref<engine::Transform> sectionsParent;
    std::function<void(bool)> onEnd;
};

class InstantAnimatedVisualSequence : public AnimatedVisualSequence {
public:
    using AnimatedVisualSequence::AnimatedVisualSequence;

    float GetSectionEnterDuration(int) override { return 0; }
    float GetSectionExitDuration(int) override { return 0; }
    void EnterSection(int sectionIndex, float duration, bool isForward, bool doSkip) override;
    void ExitSection(int, float, bool, bool) override {}
    void ResetAnimatingSection(int) override {}
};

// The entered section fades in over the one left, which is hidden once the fade is over;
// going backward both happen at once. Each section carries a canvas group.
class SwapFadeAnimatedVisualSequence : public AnimatedVisualSequence {
public:
    static constexpr float FadeDuration = 0.5f;

    SwapFadeAnimatedVisualSequence(engine::Transform* sectionsParent, std::function<void(bool)> onEnd);

    float GetSectionEnterDuration(int) override { return FadeDuration; }
    float GetSectionExitDuration(int) override { return 0; }
    void EnterSection(int sectionIndex, float duration, bool isForward, bool doSkip) override;
    void ExitSection(int sectionIndex, float duration, bool isForward, bool doSkip) override;
    void ResetAnimatingSection(int) override {}
};

}  // namespace tovrik
