/*
 * Runs the dragon's flight while the play scene loads behind it. StartAsRoutine begins that load,
 * holds the dragon still for a few frames, then gathers the flames and subscribes to the events of
 * TowerAnimationEvents. From there the flight's own clip events set the pace: the approach changes
 * the drawing order, the fire breath lights the flames, and the camera start runs the closing
 * timeline. That timeline and the skip keys polled in Update both end in LoadNextScene, where a
 * flag lets only the first request through.
 */
#include "gameplay/scenes/GameTowerAnimationSceneController.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Shortcuts.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/widgets/VisualSequenceManager.h"
#include "gameplay/scenes/TowerAnimationEvents.h"
#include "music/profiles/UserProfile.h"

namespace tovrik {

void GameTowerAnimationSceneController::LoadNextScene() {
    // Several skip keys in one frame, or a skip followed by the camera's end, would otherwise
    // restart the change and announce the unload twice.
    if (nextSceneRequested_) return;
    nextSceneRequested_ = true;
    SceneLoader::CompleteLoadSceneAsync(true, SceneLoaderConfiguration::FadeOutSceneDuration,
                                        SceneLoaderConfiguration::FadeInSceneDuration);
}

// The load is started and the skip keys are filled before the first wait, so a skip during the
// frozen frames already has a load to complete.
engine::Routine GameTowerAnimationSceneController::StartAsRoutine() {
    SceneLoader::StartLoadSceneAsync(SceneId::Game);
    using VisualSequence = VisualSequenceManager::VisualSequence;
    skipKeys = VisualSequence::GetDefaultForwardKeys();
    for (engine::KeyCode key : VisualSequence::GetDefaultForcedEndKeys()) skipKeys.push_back(key);
    if (dragonAnimator) {
        // Hold the first pose until the scene has settled.
        dragonAnimator->Update(0.0f);
        dragonAnimator->setEnabled(false);
    }
    for (int i = 0; i < FramesFrozen; ++i) co_await engine::NextFrame{};

    // There is no wait between enabling the animator and subscribing below, so the flight gets no
    // frame to run before its handlers are in place.
    if (dragonAnimator) dragonAnimator->setEnabled(true);
    // The order in which the flames are found here is the order in which Fire lights them and
    // StopFire puts them out.
    flames.clear();
    if (flamesParent)
        for (auto* ps : flamesParent->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
            flames.emplace_back(ps);
    // The handlers capture a plain this, so the ids are kept for Unsubscribe to take them off
    // again when this component is destroyed.
    if (towerAnimationEvents) {
        approachId_ = towerAnimationEvents->OnInitiateTowerApproach.Add([this] { OnInitiateTowerApproach(); });
        fireId_ = towerAnimationEvents->OnStartedBreathingFire.Add([this] { OnStartedBreathingFire(); });
        cameraId_ = towerAnimationEvents->OnInitiateCameraMovement.Add([this] { OnInitiateCameraMovement(); });
    }
}

// Until StartAsRoutine has filled the list it is empty, and the loop does nothing.
void GameTowerAnimationSceneController::Update() {
    for (engine::KeyCode key : skipKeys)
        if (engine::Input::GetKeyDown(key)) LoadNextScene();
}

void GameTowerAnimationSceneController::OnDestroy() { Unsubscribe(); }

void GameTowerAnimationSceneController::Unsubscribe() {
    if (!towerAnimationEvents) return;
    towerAnimationEvents->OnInitiateTowerApproach.Remove(approachId_);
    towerAnimationEvents->OnStartedBreathingFire.Remove(fireId_);
    towerAnimationEvents->OnInitiateCameraMovement.Remove(cameraId_);
}

// The new order applies to the renderer on the animator's own object; without one there, the
// drawing order stays as it was.
void GameTowerAnimationSceneController::OnInitiateTowerApproach() {
    if (!dragonAnimator) return;
    if (auto* renderer = dragonAnimator->GetComponent<engine::SpriteRenderer>())
        renderer->sortingOrder = ApproachSortingOrder;
}

// Raised by TowerAnimationEvents as it plays the fire sound, so the flames start together with
// that sound.
void GameTowerAnimationSceneController::OnStartedBreathingFire() { StartCoroutine(Fire(FireDuration)); }

void GameTowerAnimationSceneController::OnInitiateCameraMovement() { StartCoroutine(CameraMovement()); }

// Lights the flames one after another, evenly spread over the duration. Four flames in 2 seconds
// give a step of 0.5, so they start at 0, 0.5, 1 and 1.5 seconds; the last starts one step before
// the end. Due times count from the routine's start, so a late frame does not delay the later
// flames. The routine works on its own copy of the list because it spans many frames, and it
// checks each reference again after the wait.
engine::Routine GameTowerAnimationSceneController::Fire(float duration) {
    const std::vector<engine::Ref<engine::ParticleSystem>> burning = flames;
    if (burning.empty()) co_return;
    const float start = engine::Time::time();
    const float step = duration / static_cast<float>(burning.size());
    for (size_t i = 0; i < burning.size(); ++i) {
        const float due = start + step * static_cast<float>(i);
        if (i > 0) co_await engine::WaitUntil{[due] { return engine::Time::time() >= due; }};
        if (burning[i]) burning[i]->Play();
    }
}

// Uses the same order and spacing as Fire, so with equal durations each flame emits for about the
// same time: the first lit is the first to go out.
engine::Routine GameTowerAnimationSceneController::StopFire(float duration) {
    const std::vector<engine::Ref<engine::ParticleSystem>> burning = flames;
    if (burning.empty()) co_return;
    const float start = engine::Time::time();
    const float step = duration / static_cast<float>(burning.size());
    for (size_t i = 0; i < burning.size(); ++i) {
        const float due = start + step * static_cast<float>(i);
        if (i > 0) co_await engine::WaitUntil{[due] { return engine::Time::time() >= due; }};
        if (burning[i]) burning[i]->emission().enabled = false;  // live particles burn out
    }
}

// The closing timeline in seconds: at 0 the cameras begin to sink, at 2 the dragon stops breathing
// fire and the flames start going out, at 3 the descent is over and the zoom may begin, and at
// 4.25 or 5.25 the play scene takes over. Every time given to at() counts from the start, not from
// the previous step.
engine::Routine GameTowerAnimationSceneController::CameraMovement() {
    // Steps are timed from the routine's start, so that frame rounding does not add up.
    const float start = engine::Time::time();
    auto at = [start](float t) { return engine::WaitUntil{[start, t] { return engine::Time::time() >= start + t; }}; };

    if (camerasParent)
        engine::DOLocalMoveY(camerasParent.get(), 0.0f, CameraDescentDuration).SetEase(engine::Ease::InOutQuad);
    co_await at(2.0f);

    if (dragonAnimator) dragonAnimator->Play("Stop Fire");
    StartCoroutine(StopFire(FireDuration));
    co_await at(3.0f);

    // Without a zoom the change comes at 4.25. The zoom runs from 3 to 5, so with note buttons the
    // end moves to 5 and the change to 5.25, after the zoom has finished. A missing profile counts
    // as no zoom.
    float end = 4.0f;
    auto profile = UserProfile::Active();
    if (profile && profile->GetGameInputType() == GameInputType::Buttons) {
        // The note buttons need the play scene's wider view: arrive there already.
        CameraZoom(ZoomDuration);
        end = 5.0f;
    }
    co_await at(end + 0.25f);
    LoadNextScene();
}

// Moves every camera by the same increment and scales its view in proportion, so cameras of
// different sizes keep their ratio. With a reference of 5 and a wanted size of 6, a camera of size
// 5 goes to 6 and one of size 10 to 12. A reference of 0 would divide by zero, so nothing is
// zoomed or moved then.
void GameTowerAnimationSceneController::CameraZoom(float duration) {
    if (!camerasParent || referenceOrtographicSize == 0.0f) return;
    for (auto* camera : camerasParent->gameObject()->GetComponentsInChildren<engine::Camera>(true)) {
        engine::DOLocalMove(camera->transform(), cameraPositionIncrement, duration)
            .SetRelative()
            .SetEase(engine::Ease::InOutQuad);
        const float target = camera->orthographicSize / referenceOrtographicSize * cameraOrtographicSize;
        engine::DOTween::To([camera] { return camera->orthographicSize; },
                            [camera](float v) { camera->orthographicSize = v; }, target, duration)
            .SetTarget(camera)
            .SetEase(engine::Ease::InOutQuad);
    }
}

}  // namespace tovrik
