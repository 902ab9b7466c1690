/*
 * Builds the opening scene and plays its sections one after another. The controller owns a
 * VisualSequenceManager and ticks it; the manager drives a LogosVisualSequence, which takes its
 * counts, durations and canvas groups from the controller's sections at each call. What is
 * animated is the alpha of a section's CanvasGroup, and that group is also the tween's target, so
 * a running fade can be found, completed or killed through it. When the sequence ends,
 * LoadNextScene picks the scene that follows.
 */
#include "menus/startup/LogosSceneController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/Toggle.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/scenes/SceneId.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/widgets/ScreenCanvas.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"

namespace tovrik {

using engine::CanvasGroup;

namespace {
// Takes both fade times from SceneLoaderConfiguration, so each way out of the logos looks the
// same.
void Load(SceneId id) {
    SceneLoader::LoadScene(id, false, SceneLoaderConfiguration::FadeOutSceneDuration,
                           SceneLoaderConfiguration::FadeInSceneDuration);
}
}  // namespace

// The owner is held through a Ref and tested in each method that uses it, so a sequence that
// outlives its controller reports no sections and zero durations instead of touching a dead
// object.
LogosSceneController::LogosVisualSequence::LogosVisualSequence(LogosSceneController* owner) : owner_(owner) {
    AutoStart = true;
    CanGoForward = true;
    CanGoBackward = true;
    CanForcefullyEnd = true;
    SkipSectionEntranceOnSkipForward = true;
    AutoManageEnabledSections = true;
}

// Null when the controller is gone, the index is out of range or the section has no group; callers
// take null as nothing to do. With two sections only 0 and 1 are valid.
CanvasGroup* LogosSceneController::LogosVisualSequence::Group(int index) const {
    LogosSceneController* o = owner_.get();
    if (!o || index < 0 || index >= static_cast<int>(o->sections.size())) return nullptr;
    return o->sections[static_cast<size_t>(index)].Section.get();
}

int LogosSceneController::LogosVisualSequence::GetSectionCount() {
    LogosSceneController* o = owner_.get();
    return o ? static_cast<int>(o->sections.size()) : 0;
}

// An index outside the list gives 0 rather than an out-of-range read.
float LogosSceneController::LogosVisualSequence::GetSectionDuration(int i) {
    LogosSceneController* o = owner_.get();
    return o && i >= 0 && i < static_cast<int>(o->sections.size()) ? o->sections[static_cast<size_t>(i)].Duration : 0;
}

// The index is ignored: all sections share one entrance time, as they share one exit time below.
float LogosSceneController::LogosVisualSequence::GetSectionEnterDuration(int) {
    LogosSceneController* o = owner_.get();
    return o ? o->sectionEnterDuration : 0;
}

float LogosSceneController::LogosVisualSequence::GetSectionExitDuration(int) {
    LogosSceneController* o = owner_.get();
    return o ? o->sectionExitDuration : 0;
}

void LogosSceneController::LogosVisualSequence::SetEnabledSection(int i, bool enable) {
    if (CanvasGroup* g = Group(i)) g->gameObject()->SetActive(enable);
}

// An earlier fade of the same group is killed first, or two tweens would write its alpha in the
// same frames. The alpha is set to the start value before the tween is made, because the tween
// reads its start through the getter.
void LogosSceneController::LogosVisualSequence::Fade(int i, float from, float to, float duration, bool doSkip) {
    CanvasGroup* g = Group(i);
    if (!g) return;
    engine::DOTween::Kill(g);
    g->setAlpha(from);
    // The tween's functions hold a Ref, not the bare pointer, so a fade that outlives its group
    // reads 0 and writes nothing.
    engine::Ref<CanvasGroup> ref(g);
    auto tween = engine::DOTween::To([ref] { return ref ? ref->alpha() : 0.0f; },
                                     [ref](float a) {
                                         if (ref) ref->setAlpha(a);
                                     },
                                     to, duration)
                     .SetTarget(g);
    // A skipped fade still goes through the tween and then jumps to its end, so the group lands
    // exactly on the target alpha.
    if (doSkip) tween.Complete();
}

void LogosSceneController::LogosVisualSequence::EnterSection(int i, float duration, bool, bool doSkip) {
    Fade(i, 0.0f, 1.0f, duration, doSkip);
}

// Starts from the current alpha: a section left while its entrance stands at 0.4 fades from 0.4 to
// 0 and does not flash to full first.
void LogosSceneController::LogosVisualSequence::ExitSection(int i, float duration, bool, bool doSkip) {
    CanvasGroup* g = Group(i);
    Fade(i, g ? g->alpha() : 1.0f, 0.0f, duration, doSkip);
}

// Completes instead of killing, so the group is left at the end value of its fade and not
// somewhere in between.
void LogosSceneController::LogosVisualSequence::ResetAnimatingSection(int i) {
    if (CanvasGroup* g = Group(i)) engine::DOTween::Complete(g);
}

// The ended_ flag sits on the controller and is set before the load, so a second call cannot load
// the next scene again.
void LogosSceneController::LogosVisualSequence::End(bool) {
    LogosSceneController* o = owner_.get();
    if (!o || o->ended_) return;
    o->ended_ = true;
    LoadNextScene();
}

void LogosSceneController::LoadNextScene() {
    if (engine::SceneManager::Has(SceneIdExtensions::ToSceneName(SceneId::QmrSplashscreen))) {
        Load(SceneId::QmrSplashscreen);
        return;
    }
    // Without the family splash, the opening decides where the splash would have.
    if (UserProfile::Active()) {
        // Set before the load is requested, so the main menu finds it whenever it starts.
        Overlord::CameFromOpening = true;
        Load(SceneId::MainMenu);
    } else {
        Load(SceneId::ProfileChooser);
    }
}

// The sequence keeps no copy of the sections, so durations changed on the controller later still
// count.
void LogosSceneController::Start() {
    manager_ = std::make_unique<VisualSequenceManager>(std::make_shared<LogosVisualSequence>(this));
}

void LogosSceneController::Update() {
    if (manager_) manager_->Update(true);
}

// Tweens are kept by DOTween and not by this component, so they are stopped here by their targets.
void LogosSceneController::OnDestroy() {
    for (auto& s : sections)
        if (CanvasGroup* g = s.Section.get()) engine::DOTween::Kill(g);
}

void LogosSceneController::RegisterScene() {
    SceneIdExtensions::Register(SceneId::OpeningLogos, [](engine::Scene&) {
        engine::GameObject* canvas = ScreenCanvas::Create("Opening Logos Canvas");
        ScreenCanvas::FullScreenImage(canvas->transform(), "Background", "", {1, 1, 1, 1});
        auto* controller = canvas->AddComponent<LogosSceneController>();

        // Makes one full-screen section: anchors from corner to corner with no extra size stretch
        // it over the canvas. The order of the calls gives the section index, so the maker's logo
        // is 0 and the game's logo is 1.
        auto section = [&](const char* name) {
            engine::GameObject* go = engine::GameObject::CreateUI(name, canvas->transform());
            engine::RectTransform* rt = go->rectTransform();
            rt->setAnchorMin({0, 0});
            rt->setAnchorMax({1, 1});
            rt->setSizeDelta({0, 0});
            auto* group = go->AddComponent<CanvasGroup>();
            controller->sections.push_back({group, 2.0f});
            return go;
        };
        engine::GameObject* maker = section("Maker Logo");
        engine::TextUGUI* makerName = DialogTemplates::AddText(maker->transform(), "Maker Name", {0, 0, 1200, 200}, 110);
        makerName->setText("Corvalen");
        engine::GameObject* game = section("Game Logo");
        engine::GameObject* logo = engine::GameObject::CreateUI("Logo", game->transform());
        DialogTemplates::PlaceCentered(logo, {0, 0, 900, 500});
        auto* logoImage = logo->AddComponent<engine::Image>();
        logoImage->setSprite(engine::Resources::Load<engine::Sprite>("Textures/Logo/Tovrik Logo"));
        logoImage->preserveAspect = true;
    });
}

}  // namespace tovrik
