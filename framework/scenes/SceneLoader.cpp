/*
 * Carries out scene changes as one coroutine on the registered loader. The static entry points
 * check the request and meet in Begin, which stops a running transition and starts Transition on
 * the instance. The instance, the routine's handle and the held load are static, so a new request
 * replaces the running transition, while a held load stays until a transition has activated it. A
 * loader must have gone through Awake before a request can start; its object is active only during
 * transitions.
 */
#include "framework/scenes/SceneLoader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "framework/input/EngineService.h"
#include "framework/localization/Language.h"
#include "framework/scenes/FadeOverlay.h"

namespace tovrik {

using engine::Log;

engine::Event<> SceneLoader::OnBeforeSceneUnload;
engine::Event<> SceneLoader::OnAfterSceneLoad;

namespace {
// A failing listener must not stop the transition: the screen would stay covered.
void RaiseSafely(const engine::Event<>& event, const char* name) {
    try {
        event.Invoke();
    } catch (const std::exception& e) {
        Log::Exception(std::string("A listener of SceneLoader.") + name + " failed: " + e.what());
    } catch (...) {
        Log::Exception(std::string("A listener of SceneLoader.") + name + " failed");
    }
}
}  // namespace

void SceneLoader::Awake() {
    instance_ = this;
    Setup();
    gameObject()->SetActive(false);  // hidden between transitions
}

void SceneLoader::OnDestroy() {
    // A loader that has been replaced by a newer one must not clear its successor's registration.
    if (instance_.get() == this) instance_.Reset();
}

void SceneLoader::Setup() {
    if (backgroundImage) backgroundImage->alpha = 0;
    if (fadableLoadingItems) fadableLoadingItems->alpha = 0;
    showStarted_ = false;
}

void SceneLoader::LoadScene(SceneId sceneId, bool isInstant, float fadeOut, float fadeIn) {
    std::string name;
    try {
        name = SceneIdExtensions::ToSceneName(sceneId);
    } catch (const std::exception& e) {
        Log::Error(std::string("The scene loader was asked for an unknown scene: ") + e.what());
        return;
    }
    LoadScene(name, isInstant, fadeOut, fadeIn);
}

void SceneLoader::LoadScene(const std::string& sceneName, bool isInstant, float fadeOut, float fadeIn) {
    // A held load is activated whatever the name, so only a change without one needs the scene.
    if (!asyncLoadLevelOperation_ && !engine::SceneManager::Has(sceneName)) {
        Log::Error("The scene \"" + sceneName + "\" is not known; the scene stays as it is");
        return;
    }
    Begin(sceneName, isInstant, fadeOut, fadeIn);
}

void SceneLoader::CompleteLoadSceneAsync(bool isInstant, float fadeOut, float fadeIn) {
    if (!asyncLoadLevelOperation_) {
        Log::Error("CompleteLoadSceneAsync was called without a scene load started before");
        return;
    }
    // No name is passed: Transition takes the held operation.
    Begin(std::nullopt, isInstant, fadeOut, fadeIn);
}

void SceneLoader::StartLoadSceneAsync(SceneId sceneId) {
    std::string name;
    try {
        name = SceneIdExtensions::ToSceneName(sceneId);
    } catch (const std::exception& e) {
        Log::Error(std::string("The scene loader was asked for an unknown scene: ") + e.what());
        return;
    }
    StartLoadSceneAsync(name);
}

void SceneLoader::StartLoadSceneAsync(const std::string& sceneName) {
    auto op = engine::SceneManager::LoadSceneAsync(sceneName);  // logs an unknown scene
    // A load that could not start leaves an earlier held operation in place.
    if (!op) return;
    // Activation is held back at once, before the load can finish; Transition releases it under
    // the cover.
    op->allowSceneActivation = false;
    asyncLoadLevelOperation_ = std::move(op);
}

void SceneLoader::Begin(std::optional<std::string> sceneName, bool isInstant, float fadeOut, float fadeIn) {
    SceneLoader* loader = instance_.get();
    if (!loader) {
        Log::Error("There is no scene loader: create \"" + std::string(TemplatePath) + "\" first");
        return;
    }
    if (loadLevelRoutine_) {
        engine::RoutineHandle running = loadLevelRoutine_;
        loadLevelRoutine_ = {};
        running.Stop();
        // Killing the background's fade keeps its opacity, so a replacement's fade-out goes on
        // from there instead of jumping back to clear.
        loader->KillTransition();
    }
    if (loader->loadingText)
        loader->loadingText->SetActive(IsLanguageInitialized ? IsLanguageInitialized() : Language::IsInitialized());
    // Awake and EndTransition leave the object inactive, so it is switched on before the routine
    // starts on it.
    loader->gameObject()->SetActive(true);
    loadLevelRoutine_ = loader->StartCoroutine(loader->Transition(std::move(sceneName), isInstant, fadeOut, fadeIn));
}

// An instant change skips both fades and the frame wait, but still raises both events and runs the
// unload and load hooks.
engine::Routine SceneLoader::Transition(std::optional<std::string> sceneName, bool isInstant, float fadeOut,
                                        float fadeIn) {
    if (!isInstant) co_await OldSceneFadeOut(fadeOut);
    RaiseSafely(OnBeforeSceneUnload, "OnBeforeSceneUnload");
    BeforeUnloadScene();
    // The local copy keeps the operation alive across the wait and remembers which one this
    // transition activated.
    if (auto held = asyncLoadLevelOperation_) {
        held->allowSceneActivation = true;
        co_await held;
        // StartLoadSceneAsync may have stored a newer operation during the wait; that one stays
        // held.
        if (asyncLoadLevelOperation_ == held) asyncLoadLevelOperation_.reset();
    } else if (sceneName) {
        if (auto op = engine::SceneManager::LoadSceneAsync(*sceneName)) co_await op;
    }
    AfterLoadScene();
    RaiseSafely(OnAfterSceneLoad, "OnAfterSceneLoad");
    if (!isInstant) {
        // The background is still opaque during these frames, so the new scene gets a few updates
        // before it is seen.
        for (int i = 0; i < SceneLoaderConfiguration::NFramesToWaitOnSceneLoad; ++i) co_await engine::NextFrame{};
        co_await NewSceneFadeIn(fadeIn);
    }
    EndTransition();
}

void SceneLoader::EndTransition() {
    KillTransition();
    // With the handle cleared, the next Begin does not try to stop a routine that has run its
    // course.
    loadLevelRoutine_ = {};
    gameObject()->SetActive(false);
}

engine::Routine SceneLoader::OldSceneFadeOut(float duration) {
    if (backgroundImage) {
        // Input is caught from the first moment of the fade until AfterLoadScene, so the old scene
        // gets no pointer input while it is being left.
        backgroundImage->blocksRaycasts = true;
        backgroundImage->FadeTo(1.0f, duration);
    }
    co_await EngineService::WaitForSeconds(duration);
}

void SceneLoader::BeforeUnloadScene() { PlayShowLoadingItems(); }

void SceneLoader::AfterLoadScene() {
    // The reveal freezes at the opacity it has reached, and NewSceneFadeIn fades it out from
    // there; FadeTo lifts the pause.
    PauseShowLoadingItems();
    if (backgroundImage) backgroundImage->blocksRaycasts = false;
}

engine::Routine SceneLoader::NewSceneFadeIn(float duration) {
    if (backgroundImage) backgroundImage->FadeTo(0.0f, duration);
    // The items go in half the time: with a fade-in of 0.4 s they are gone after 0.2 s, while the
    // background is still clearing.
    if (fadableLoadingItems) fadableLoadingItems->FadeTo(0.0f, duration / 2);
    co_await EngineService::WaitForSeconds(duration);
}

void SceneLoader::KillTransition() {
    RewindShowLoadingItems();
    if (backgroundImage) backgroundImage->Kill();
    if (fadableLoadingItems) fadableLoadingItems->Kill();
}

void SceneLoader::PlayShowLoadingItems() {
    if (!fadableLoadingItems) return;
    // Already started since the last rewind: carry on from where it was paused.
    if (showStarted_) {
        fadableLoadingItems->Resume();
        return;
    }
    showStarted_ = true;
    // The same 0.2 s serves as delay and as duration. A load that takes 0.1 s shows no items; one
    // paused after 0.3 s is halfway through the fade, at opacity 0.75.
    fadableLoadingItems->FadeTo(1.0f, SceneLoaderConfiguration::LoadingItemsDelay,
                                SceneLoaderConfiguration::LoadingItemsDelay);
}

void SceneLoader::PauseShowLoadingItems() {
    if (fadableLoadingItems && showStarted_) fadableLoadingItems->Pause();
}

void SceneLoader::RewindShowLoadingItems() {
    // Clearing the flag makes the next PlayShowLoadingItems begin anew, with the full delay.
    showStarted_ = false;
    if (!fadableLoadingItems) return;
    fadableLoadingItems->Kill();
    fadableLoadingItems->alpha = 0;
}

void SceneLoader::ResetStatics() {
    // Dropping the handle does not stop the routine, and instance_ is kept.
    loadLevelRoutine_ = {};
    asyncLoadLevelOperation_.reset();
}

void SceneLoader::RegisterTemplate() {
    engine::Templates::Register(TemplatePath, [](engine::Transform* parent) {
        auto* root = engine::GameObject::CreateUI("Scene Transitioner", parent);
        auto* background = root->AddComponent<FadeOverlay>();
        auto* items = engine::GameObject::CreateUI("Loading Items", root->transform());
        auto* itemsFade = items->AddComponent<FadeOverlay>();
        itemsFade->color = engine::Color{1, 1, 1, 1};
        auto* text = engine::GameObject::CreateUI("Loading Text", items->transform());
        auto* loader = root->AddComponent<SceneLoader>();
        // The references are set after AddComponent returns, so an Awake run inside it would find
        // them null. Setup checks for that, and a new FadeOverlay has opacity 0 anyway.
        loader->backgroundImage = background;
        loader->fadableLoadingItems = itemsFade;
        loader->loadingText = text;
        return root;
    });
}

}  // namespace tovrik
