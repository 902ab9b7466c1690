#pragma once
// The dragon's flight to the tower on the way into the play scene. The play scene loads in
// the background from the first frame and is switched to, without a fade, when the camera
// has settled or as soon as the player skips.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/routines/Routine.h"

namespace engine {
class Animator;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace tovrik {

class TowerAnimationEvents;

class GameTowerAnimationSceneController : public engine::Component {
public:
    static constexpr int FramesFrozen = 5;
    static constexpr float FireDuration = 2.0f;
    static constexpr float CameraDescentDuration = 3.0f;
    static constexpr float ZoomDuration = 2.0f;
    static constexpr int ApproachSortingOrder = 15;

    // Set in the scene.
    engine::Ref<engine::Animator> dragonAnimator;
    engine::Ref<TowerAnimationEvents> towerAnimationEvents;
    engine::Ref<engine::Transform> camerasParent;
    engine::Ref<engine::Transform> flamesParent;
    engine::Vector3 cameraPositionIncrement;
    float cameraOrtographicSize = 5.0f;
    float referenceOrtographicSize = 5.0f;

    std::vector<engine::Ref<engine::ParticleSystem>> flames;
    std::vector<engine::KeyCode> skipKeys;

    // Finishes the load started with the scene, as an instant change; only the first call
    // hands it over.
    void LoadNextScene();
    bool HasRequestedNextScene() const { return nextSceneRequested_; }

    engine::Routine StartAsRoutine() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnInitiateTowerApproach();
    void OnStartedBreathingFire();
    void OnInitiateCameraMovement();
    engine::Routine Fire(float duration);
    engine::Routine StopFire(float duration);
    engine::Routine CameraMovement();
    void CameraZoom(float duration);
    void Unsubscribe();

    bool nextSceneRequested_ = false;
    int approachId_ = 0, fireId_ = 0, cameraId_ = 0;
};

}  // namespace tovrik
