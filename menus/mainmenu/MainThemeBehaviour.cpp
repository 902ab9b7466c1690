/*
 * Carries the music object across scene loads; a scene-loaded listener then either sets the volume
 * for the new scene or destroys the object.
 */
#include "menus/mainmenu/MainThemeBehaviour.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace tovrik {

void MainThemeBehaviour::Awake() {
    wasJustCreated_ = true;
    // Kept across loads so it can reach the story; OnSceneLoaded decides whether it stays.
    engine::Object::DontDestroyOnLoad(gameObject());
    // The listener keeps a Ref, not a bare this, so an event that arrives after the component is
    // gone finds null.
    engine::Ref<MainThemeBehaviour> self(this);
    listener_ = engine::SceneManager::sceneLoaded.Add([self](engine::Scene& scene, engine::LoadSceneMode) {
        if (MainThemeBehaviour* m = self.get()) m->OnSceneLoaded(scene);
    });
}

void MainThemeBehaviour::OnDestroy() {
    if (listener_) engine::SceneManager::sceneLoaded.Remove(listener_);
    listener_ = 0;
}

void MainThemeBehaviour::OnSceneLoaded(engine::Scene& scene) {
    const std::string& name = scene.name();
    if (name == "Main Menu") {
        // True only up to the end of the first load event after Awake, so a copy coming back from
        // the story is destroyed here.
        if (wasJustCreated_) {
            if (audioSource) audioSource->setVolume(kMainMenuVolume);
        } else {
            engine::Object::Destroy(gameObject());
        }
    } else if (name == "Story") {
        if (audioSource) audioSource->setVolume(kStoryVolume);
    } else {
        engine::Object::Destroy(gameObject());
    }
    wasJustCreated_ = false;
}

}  // namespace tovrik
