#pragma once
// The credits: sky, clouds and tower slide in, the swarm flies off, the list scrolls for the
// length of the music, then the picture fades and the main menu opens; any key leaves early.
#include "engine/core/Component.h"
#include "engine/routines/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
class AudioSource;
class Image;
class Transform;
}  // namespace engine

namespace tovrik {

class CreditsGenerator;

class CreditsSceneController : public engine::Component {
public:
    static constexpr float ScrollStart = 10.0f;

    // Set in the scene.
    engine::Ref<engine::Image> FaderImage;
    engine::Ref<engine::Transform> DudadSwarmTransform;
    engine::Ref<engine::Animator> BalloonDudadAnimator;
    engine::Ref<engine::Transform> TowerTransform;
    engine::Ref<engine::Transform> LeftCloudTransform;
    engine::Ref<engine::Transform> RightCloudTransform;
    engine::Ref<engine::Transform> SkyTransform;
    engine::Ref<engine::AudioSource> musicAudioSource;
    engine::Ref<CreditsGenerator> creditsGenerator;

    void LoadNextScene();
    const engine::Sequence& sequence() const { return sequence_; }

    engine::Routine StartAsRoutine() override;
    void Update() override;
    void OnDestroy() override;

private:
    float MusicLength() const;
    engine::Sequence sequence_;
};

}  // namespace tovrik
