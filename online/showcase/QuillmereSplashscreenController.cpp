/*
 * Plays the family splash and builds the scene it runs in. RegisterScene fills the component's
 * references; Start resets the picture through Restart and fades a white cover away, after which
 * StartAnimation brightens the world and hands over to AdvanceAnimation. That method is called
 * again from tween callbacks, one app at a time, until EndAnimation covers the screen and
 * OnFinishAnimation loads the next scene. Tweens that a tap should hasten are held in
 * activeTweens, while speed shortens those started later.
 */
#include "online/showcase/QuillmereSplashscreenController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneId.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/widgets/ScreenCanvas.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "online/showcase/QuillmereApps.h"

namespace tovrik {

using engine::Ease;

namespace {
void SetAlpha(engine::Graphic* g, float a) {
    if (g) g->setColor(engine::Color(g->color()).WithAlpha(a));
}
}  // namespace

void QuillmereSplashscreenController::Start() {
    engine::Ref<QuillmereSplashscreenController> self(this);
    if (advanceButton) advanceButton->onClick.Add([self] {
        if (self) self->Accelerate();
    });
    if (whiteFader) {
        SetAlpha(whiteFader.get(), 1);
        // The fader is not tracked, so Restart below does not complete it and a tap does not
        // hasten it. The animation hangs on its completion: 0.5 seconds of fade, then 0.5 of
        // waiting.
        engine::DOFade(whiteFader.get(), 0.0f, 0.5f / speed).OnComplete([self] {
            if (self) self->StartCoroutine(self->DoAfterSeconds(0.5f, [self] {
                if (self) self->StartAnimation();
            }));
        });
    }
    Restart();
}

void QuillmereSplashscreenController::OnDestroy() {
    for (auto& t : activeTweens) t.Kill();
    activeTweens.clear();
}

void QuillmereSplashscreenController::Restart(std::function<void()> onDone) {
    speed = 1;
    // Must come before the resets: completing a tween sets its end value and runs its callback,
    // which may move currentFade and add to shownApps.
    ForceComplete();
    // AdvanceAnimation counts up before it looks, so -1 makes app 0 the first.
    currentFade = -1;
    shownApps.clear();
    SetAlpha(aText.get(), 0);
    SetAlpha(appText.get(), 0);
    if (worldImage) worldImage->setColor({0.3f, 0.3f, 0.3f, 1});
    SetAlpha(cloudImage.get(), 0);
    SetAlpha(qmrLogo.get(), 0);
    for (std::size_t i = 0; i < appIcons.size(); ++i) SetAlpha(appIcons[i].get(), int(i) == currentApp ? 1 : 0);
    for (std::size_t i = 0; i < appLogos.size(); ++i)
        if (appLogos[i]) appLogos[i]->setAlpha(int(i) == currentApp ? 1 : 0);
    if (onDone) onDone();
}

void QuillmereSplashscreenController::Track(engine::TweenHandle tween) {
    if (tween) activeTweens.push_back(tween);
}

void QuillmereSplashscreenController::Untrack(const engine::TweenHandle& tween) {
    activeTweens.erase(std::remove(activeTweens.begin(), activeTweens.end(), tween), activeTweens.end());
}

void QuillmereSplashscreenController::StartAnimation() {
    engine::Ref<QuillmereSplashscreenController> self(this);
    const float d = introDuration / speed;
    if (currentApp >= 0 && currentApp < int(appLogos.size()) && appLogos[currentApp]) {
        auto t = engine::DOFade(appLogos[currentApp].get(), 0.0f, d);
        Track(t);
        t.OnComplete([self, t] {
            if (self) self->Untrack(t);
        });
    }
    if (cloudImage) {
        auto t = engine::DOFade(cloudImage.get(), 1.0f, d);
        Track(t);
        t.OnComplete([self, t] {
            if (self) self->Untrack(t);
        });
    }
    if (worldImage) {
        auto t = engine::DOColor(worldImage.get(), engine::Color{1, 1, 1, 1}, d);
        // Only the world's tween leads on to the parade; the logo and cloud fades run beside it
        // for the same time. If two of them called AdvanceAnimation, two parades would run at
        // once.
        Track(t);
        t.OnComplete([self, t] {
            if (!self) return;
            self->Untrack(t);
            self->AdvanceAnimation();
        });
    } else {
        AdvanceAnimation();
    }
}

void QuillmereSplashscreenController::AdvanceAnimation() {
    ++currentFade;
    // The current app was on show from the start, so the parade leaves it out. The end test comes
    // after the skip, because the skip may step past the last icon. With seven icons and
    // currentApp 3 the order is 0, 1, 2, 4, 5, 6, and 7 ends it.
    if (currentFade == currentApp) ++currentFade;
    if (currentFade >= int(appIcons.size())) {
        EndAnimation();
        return;
    }
    shownApps.push_back(currentFade);
    if (engine::Image* icon = appIcons[currentFade].get()) {
        SetAlpha(icon, 1);
        icon->transform()->setLocalScale({0, 0, 0});
        // Icons stay on screen once shown. This tween is neither tracked nor divided by speed, so
        // it takes 0.2 seconds even after a tap.
        engine::DOScale(icon->transform(), 1.0f, appDuration).SetEase(Ease::OutBack);
    }
    engine::Ref<QuillmereSplashscreenController> self(this);
    engine::CanvasGroup* logo = currentFade < int(appLogos.size()) ? appLogos[currentFade].get() : nullptr;
    // An app without a logo has nothing to wait for: its icon appears and the next app follows in
    // the same call.
    if (!logo) {
        AdvanceAnimation();
        return;
    }
    engine::Ref<engine::CanvasGroup> logoRef(logo);
    auto in = engine::DOFade(logo, 1.0f, appDuration / speed);
    Track(in);
    in.OnComplete([self, in, logoRef] {
        if (!self || !logoRef) return;
        self->Untrack(in);
        // The logos share one place, so the next app waits until this one has faded out. Because
        // speed is read anew here, a tap during the fade-in shortens the fade-out to 0.2 / 4 =
        // 0.05 seconds.
        auto out = engine::DOFade(logoRef.get(), 0.0f, self->appDuration / self->speed).SetEase(Ease::InCubic);
        self->Track(out);
        out.OnComplete([self, out] {
            if (!self) return;
            self->Untrack(out);
            self->AdvanceAnimation();
        });
    });
}

void QuillmereSplashscreenController::EndAnimation() {
    if (aText) engine::DOFade(aText.get(), 1.0f, outroDuration);
    if (appText) engine::DOFade(appText.get(), 1.0f, outroDuration);
    if (qmrLogo) engine::DOFade(qmrLogo.get(), 1.0f, outroDuration);
    engine::Ref<QuillmereSplashscreenController> self(this);
    if (!whiteFader) {
        OnFinishAnimation();
        return;
    }
    // The delay lets the outro fades finish first: 1.5 + 0.5 = 2 seconds, or 1.625 after a tap,
    // followed by one second of fading to white.
    engine::DOFade(whiteFader.get(), 1.0f, 1.0f).SetDelay(outroDuration + 0.5f / speed).OnComplete([self] {
        if (self) self->OnFinishAnimation();
    });
}

void QuillmereSplashscreenController::OnFinishAnimation() {
    // Loads the next scene at most once, even if the animation is run again, as Restart does not
    // clear finished_.
    if (finished_) return;
    finished_ = true;
    SceneId next = SceneId::ProfileChooser;
    if (UserProfile::Active()) {
        Overlord::CameFromOpening = true;
        next = SceneId::MainMenu;
    }
    SceneLoader::LoadScene(next, false, SceneLoaderConfiguration::FadeOutSceneDuration,
                           SceneLoaderConfiguration::FadeInSceneDuration);
}

void QuillmereSplashscreenController::Accelerate() {
    if (speed == 4) return;
    speed = 4;
    // Running tweens get a time scale, while later ones are created with durations already divided
    // by speed, so none is sped up twice.
    for (auto& t : activeTweens)
        if (t) t.setTimeScale(4);
}

void QuillmereSplashscreenController::ForceComplete() {
    // Completing may start new tweens through callbacks: work on a copy.
    std::vector<engine::TweenHandle> running;
    // Untrack erases from activeTweens inside the callbacks, which would upset a loop over that
    // same vector.
    running.swap(activeTweens);
    for (auto& t : running)
        if (t) t.Complete();
    activeTweens.clear();
}

// The action is taken by value so that the routine owns it across the wait; a reference would be
// left pointing at the caller's finished temporary.
engine::Routine QuillmereSplashscreenController::DoAfterSeconds(float seconds, std::function<void()> action) {
    co_await engine::WaitForSeconds{seconds};
    if (action) action();
}

void QuillmereSplashscreenController::RegisterScene() {
    SceneIdExtensions::Register(SceneId::QmrSplashscreen, [](engine::Scene&) {
        using engine::GameObject;
        GameObject* canvas = ScreenCanvas::Create("Quillmere Splashscreen Canvas");
        auto* c = canvas->AddComponent<QuillmereSplashscreenController>();
        c->worldImage = ScreenCanvas::FullScreenImage(canvas->transform(), "World", "Textures/Menus/Background",
                                                        {1, 1, 1, 1});
        c->cloudImage = ScreenCanvas::FullScreenImage(canvas->transform(), "Clouds", "", {1, 1, 1, 0.25f});
        const auto& apps = QuillmereApps::All();
        GameObject* logos = GameObject::CreateUI("App Logos", canvas->transform());
        DialogTemplates::PlaceCentered(logos, {0, 250, 1400, 200});
        for (int i = 0; i < QuillmereApps::Count; ++i) {
            GameObject* icon = GameObject::CreateUI(std::string("Icon ") + (apps[i].icon + 18), canvas->transform());
            // Icon 0 sits at x -750 and each next one 250 further right, so icon 3 is in the
            // middle.
            DialogTemplates::PlaceCentered(icon, {-750.0f + 250.0f * i, -250, 200, 200});
            auto* image = icon->AddComponent<engine::Image>();
            image->setSprite(engine::Resources::Load<engine::Sprite>(apps[i].icon));
            image->preserveAspect = true;
            image->raycastTarget = false;
            c->appIcons.emplace_back(image);
            // Each app's logo is its name.
            GameObject* logo = GameObject::CreateUI(std::string("Logo ") + (apps[i].icon + 18), logos->transform());
            DialogTemplates::PlaceCentered(logo, {0, 0, 1400, 200});
            c->appLogos.emplace_back(logo->AddComponent<engine::CanvasGroup>());
            DialogTemplates::AddText(logo->transform(), "Name", {0, 0, 1400, 200}, 110)
                ->setText(Language::Get(apps[i].titleKey));
        }
        c->currentApp = static_cast<int>(AppNames::Tovrik);
        GameObject* qmr = GameObject::CreateUI("Quillmere Logo", canvas->transform());
        DialogTemplates::PlaceCentered(qmr, {0, 250, 600, 300});
        c->qmrLogo = qmr->AddComponent<engine::Image>();
        c->qmrLogo->setSprite(engine::Resources::Load<engine::Sprite>("Textures/App Icons/Quillmere"));
        c->qmrLogo->preserveAspect = true;
        c->qmrLogo->raycastTarget = false;
        c->aText = DialogTemplates::AddText(canvas->transform(), "A Text", {0, 60, 1400, 80}, 50);
        c->aText->setText("Quillmere");
        c->appText = DialogTemplates::AddText(canvas->transform(), "App Text", {0, -20, 1400, 80}, 40);
        c->appText->setText(Language::Get("qmr-tk-subtitle"));
        // Made after the pictures and texts so that it lies over them and takes a tap anywhere;
        // its colour is fully transparent.
        engine::Image* advance =
            ScreenCanvas::FullScreenImage(canvas->transform(), "Advance Button", "", {0, 0, 0, 0});
        c->advanceButton = advance->gameObject()->AddComponent<engine::Button>();
        c->whiteFader = ScreenCanvas::FullScreenImage(canvas->transform(), "White Fader", "", {1, 1, 1, 1});
        // The fader covers the button, so it must let taps through.
        c->whiteFader->raycastTarget = false;
    });
}

}  // namespace tovrik
