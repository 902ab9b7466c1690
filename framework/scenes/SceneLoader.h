#pragma once
// Every scene change goes through the one scene loader: cover the old scene with a fading
// background, announce the unload, load the new scene asynchronously (loading items show when
// that takes long), announce the load, wait a few frames, uncover. A load can be started early
// with its activation held back and completed later through the same transition.
//
// The loader lives on the "Scene Transitioner" object, which must be kept across scene loads.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/routines/Routine.h"
#include "framework/scenes/SceneId.h"

namespace engine {
class GameObject;
}

namespace tovrik {

class FadeOverlay;

struct SceneLoaderConfiguration {
    static constexpr float LoadingItemsDelay = 0.2f;
    static constexpr float FadeOutSceneDuration = 0.15f;
    static constexpr float FadeInSceneDuration = 0.4f;
    static constexpr int NFramesToWaitOnSceneLoad = 3;
};

class SceneLoader : public engine::Component {
public:
    static constexpr const char* TemplatePath = "Prefabs/Scene Transitioner";

    // Settings (set by the template).
    engine::Ref<FadeOverlay> backgroundImage;
    engine::Ref<engine::GameObject> loadingText;
    engine::Ref<FadeOverlay> fadableLoadingItems;

    static SceneLoader* instance() { return instance_.get(); }

    static engine::Event<> OnBeforeSceneUnload;
    static engine::Event<> OnAfterSceneLoad;
    // Whether a language table is loaded, so the loading text can be shown; unset, the
    // localization answers.
    static inline std::function<bool()> IsLanguageInitialized;

    // An unknown scene (name or id) logs an error and changes nothing.
    static void LoadScene(SceneId sceneId, bool isInstant, float oldSceneFadeOutDuration,
                          float newSceneFadeInDuration);
    static void LoadScene(const std::string& sceneName, bool isInstant, float oldSceneFadeOutDuration,
                          float newSceneFadeInDuration);
    // Starts loading with its activation held back; a later call replaces the kept operation.
    static void StartLoadSceneAsync(SceneId sceneId);
    static void StartLoadSceneAsync(const std::string& sceneName);
    // The transition for the held load; without one it logs an error and changes nothing.
    static void CompleteLoadSceneAsync(bool isInstant, float oldSceneFadeOutDuration, float newSceneFadeInDuration);

    static bool IsTransitioning() { return loadLevelRoutine_.IsRunning(); }
    static bool HasHeldLoad() { return static_cast<bool>(asyncLoadLevelOperation_); }

    // Registers the "Prefabs/Scene Transitioner" template.
    static void RegisterTemplate();
    // Forgets the held load and the running transition's handle (tests).
    static void ResetStatics();

    void Awake() override;
    void OnDestroy() override;

protected:
    virtual void Setup();
    virtual engine::Routine OldSceneFadeOut(float oldSceneFadeOutDuration);
    virtual void BeforeUnloadScene();
    virtual void AfterLoadScene();
    virtual engine::Routine NewSceneFadeIn(float newSceneFadeInDuration);
    virtual void KillTransition();

private:
    static void Begin(std::optional<std::string> sceneName, bool isInstant, float fadeOut, float fadeIn);
    engine::Routine Transition(std::optional<std::string> sceneName, bool isInstant, float fadeOut, float fadeIn);
    void EndTransition();
    // The reusable reveal of the loading items: wait, then fade them in.
    void PlayShowLoadingItems();
    void PauseShowLoadingItems();
    void RewindShowLoadingItems();

    bool showStarted_ = false;

    static inline engine::Ref<SceneLoader> instance_;
    static inline engine::RoutineHandle loadLevelRoutine_;
    static inline std::shared_ptr<engine::AsyncOperation> asyncLoadLevelOperation_;
};

}  // namespace tovrik
