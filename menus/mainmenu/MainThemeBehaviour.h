#pragma once
// The menu music: plays on from the main menu into the story (louder there) and stops in
// any other scene; a newer main menu's copy replaces an older one.
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
class Scene;
}  // namespace engine

namespace tovrik {

class MainThemeBehaviour : public engine::Component {
public:
    static constexpr float kMainMenuVolume = 0.17f;
    static constexpr float kStoryVolume = 0.35f;

    engine::Ref<engine::AudioSource> audioSource;

    void Awake() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    void OnSceneLoaded(engine::Scene& scene);
    bool wasJustCreated_ = true;
    int listener_ = 0;
};

}  // namespace tovrik
