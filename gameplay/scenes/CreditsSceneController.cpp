/*
 * Plays the credits as one tween sequence, built a frame after the start, whose last step loads
 * the main menu. A key press seen in Update takes the same way out through LoadNextScene.
 * References from the scene are tested before use, so a missing one drops its own part of the show
 * and leaves the rest running.
 */
#include "gameplay/scenes/CreditsSceneController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Image.h"
#include "framework/scenes/SceneLoader.h"
#include "gameplay/scenes/CreditsGenerator.h"
#include "music/profiles/Overlord.h"

namespace tovrik {

namespace {
using engine::Ease;

void SetAlpha(engine::Image* image, float a) {
    if (image) image->setColor(image->color().WithAlpha(a));
}

// From() makes fromY the start and the present height the end, so the scene's layout decides where
// things come to rest. The tower, placed at -540, slides from -600 up to -540.
void SlideFrom(engine::Sequence& s, engine::Transform* t, float fromY) {
    if (t) s.Insert(0, engine::DOLocalMoveY(t, fromY, 3.0f).From().SetEase(Ease::OutQuad));
}
}  // namespace

void CreditsSceneController::LoadNextScene() {
    Overlord::CompletedGame = false;
    SceneLoader::LoadScene(SceneId::MainMenu, false, SceneLoaderConfiguration::FadeOutSceneDuration,
                           SceneLoaderConfiguration::FadeInSceneDuration);
}

// Gives 0 without a source or a clip, which the caller turns into a scroll of no duration.
float CreditsSceneController::MusicLength() const {
    if (!musicAudioSource || !musicAudioSource->clip()) return 0.0f;
    return musicAudioSource->clip()->length();
}

engine::Routine CreditsSceneController::StartAsRoutine() {
    // The text is set before the frame's wait and MoveText is called after it, because the
    // distance moved depends on the text's height.
    if (creditsGenerator) creditsGenerator->Setup();
    SetAlpha(FaderImage.get(), 1.0f);
    co_await engine::NextFrame{};

    // The balloon monster waits, disabled, in its first pose.
    if (BalloonDudadAnimator) BalloonDudadAnimator->Update(0.0f);

    sequence_ = engine::DOTween::Sequence();
    sequence_.SetTarget(this);
    if (FaderImage) sequence_.Insert(0, engine::DOFade(FaderImage.get(), 0.0f, 1.0f));
    SlideFrom(sequence_, LeftCloudTransform.get(), 100.0f);
    SlideFrom(sequence_, RightCloudTransform.get(), 180.0f);
    SlideFrom(sequence_, SkyTransform.get(), 50.0f);
    SlideFrom(sequence_, TowerTransform.get(), -600.0f);
    if (DudadSwarmTransform) {
        // Relative to where the swarm stands: from (-300, 0) it drifts to (-240, 14) while
        // shrinking to half size, both between seconds 1 and 8.5.
        sequence_.Insert(1.0f, engine::DOLocalMove(DudadSwarmTransform.get(), {60, 14, 0}, 7.5f)
                                   .SetRelative()
                                   .SetEase(Ease::Linear));
        sequence_.Insert(1.0f, engine::DOScale(DudadSwarmTransform.get(), engine::Vector3{0.5f, 0.5f, 1}, 7.5f)
                                   .SetEase(Ease::Linear));
    }
    engine::Ref<engine::Animator> balloon = BalloonDudadAnimator;
    // The callback holds its own Ref and tests it when it fires, since the balloon may be gone by
    // then.
    sequence_.InsertCallback(4.5f, [balloon] {
        if (balloon) balloon->setEnabled(true);
    });
    // A clip of 100 seconds gives 90 seconds of scrolling from second 10, so the roll ends at
    // second 100.
    if (creditsGenerator) {
        // A clip shorter than the intro scrolls at once rather than backwards in time.
        sequence_.Insert(ScrollStart, creditsGenerator->MoveText(std::max(0.0f, MusicLength() - ScrollStart)));
    }
    // Append places the fade after the latest end in the sequence, so it waits for the roll.
    if (FaderImage) sequence_.Append(engine::DOFade(FaderImage.get(), 1.0f, 1.0f));
    engine::Ref<CreditsSceneController> self(this);
    sequence_.AppendCallback([self] {
        if (self) self->LoadNextScene();
    });
}

void CreditsSceneController::Update() {
    if (engine::Input::anyKeyDown()) LoadNextScene();
}

// Stops the tweens and callbacks along with the component.
void CreditsSceneController::OnDestroy() { sequence_.Kill(); }

}  // namespace tovrik
