/*
 * Runs the pause menu: opening it pauses the song, and leaving it through Play counts down some
 * beats before the song goes on. A show and a hide tween sequence work on the same objects, and
 * each completes the other before it is built. StartAsRoutine records the button sizes and hides
 * the menu before canPause lets the pause button work. Side menus share one click blocker, which
 * is raised while such a menu is open and lowered when it exits or cannot be made.
 */
#include "gameplay/endscreen/PauseMenuController.h"

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/EventSystem.h"
#include "framework/events/Events.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/widgets/ButtonAddons.h"
#include "gameplay/play/GameController.h"
#include "gameplay/play/GamePauseEvents.h"
#include "gameplay/tutorial/FingerTutorialController.h"
#include "music/profiles/Overlord.h"
#include "sheet/MusicSheetController.h"

namespace tovrik {

void PauseMenuController::Awake() {
    languageId = Language::OnLanguageChanged().Add([this] { UpdateTitle(); });
}

// The language handler captures this and the tweens move this menu's objects, so both have to stop
// with the component.
void PauseMenuController::OnDestroy() {
    Language::OnLanguageChanged().Remove(languageId);
    pauseMenuShowSequence.Kill();
    pauseMenuHideSequence.Kill();
}

void PauseMenuController::UpdateTitle() {
    if (songTitleText && Overlord::SongInfo) songTitleText->setText(Overlord::SongInfo->GetTranslatedName());
}

engine::Routine PauseMenuController::StartAsRoutine() {
    UpdateTitle();
    co_await engine::NextFrame{};
    if (PauseMenu) PauseMenu->SetActive(true);
    // Sizes are read before HideAnimation shrinks the buttons to 0, since ShowAnimation needs them
    // to grow the buttons back. Children without ButtonAddons get no entry, and both animations
    // scale those instead.
    if (engine::Transform* parent = TweensParent.get())
        for (int i = 0; i < parent->childCount(); ++i) {
            engine::Transform* child = parent->GetChild(i);
            if (child->gameObject()->GetComponent<ButtonAddons>())
                if (auto* rt = dynamic_cast<engine::RectTransform*>(child)) originalButtonSizes[child] = rt->sizeDelta();
        }
    HideAnimation();
    // Jumps the hide to its end, so the menu starts out shrunk and switched off with no animation
    // to be seen.
    pauseMenuHideSequence.Complete(true);
    // Only the way back to the list the song came from stays.
    if (Overlord::PackInfo) {
        if (musicListButton) engine::Object::Destroy(musicListButton->gameObject());
    } else if (musicListDLCButton) {
        engine::Object::Destroy(musicListDLCButton->gameObject());
    }
    // Set last, so a click during the setup is ignored by OnPauseButtonClick.
    canPause = true;
}

// ---- Animations ----

void PauseMenuController::ShowAnimation() {
    // The hide must be finished first: its OnComplete switches PauseMenu off, and running later it
    // would take away the menu that is being opened.
    pauseMenuHideSequence.Complete(true);
    if (PauseMenu) PauseMenu->SetActive(true);
    if (clickBlocker) clickBlocker->gameObject()->SetActive(true);
    engine::Sequence s = engine::DOTween::Sequence();
    if (engine::Transform* parent = TweensParent.get())
        for (int i = 0; i < parent->childCount(); ++i) {
            engine::Transform* child = parent->GetChild(i);
            auto it = originalButtonSizes.find(child);
            auto* rt = dynamic_cast<engine::RectTransform*>(child);
            if (it != originalButtonSizes.end() && rt)
                s.Join(engine::DOSizeDelta(rt, it->second, ScaleDuration).SetEase(engine::Ease::Linear));
            else  // full depth: a flat item's matrix cannot be inverted, so it could not be hit
                s.Join(engine::DOScale(child, engine::Vector3::one(), ScaleDuration).SetEase(engine::Ease::Linear));
        }
    if (PauseButtonParent)
        s.Join(engine::DOScale(PauseButtonParent.get(), engine::Vector3::zero(), ScaleDuration).SetEase(engine::Ease::Linear));
    if (clickBlocker)
        s.Join(engine::DOFade(clickBlocker.get(), ClickBlockerAlphaInTheBack, ScaleDuration).SetEase(engine::Ease::Linear));
    pauseMenuShowSequence = s;
    if (snowEffect) snowEffect->SetActive(true);
}

void PauseMenuController::HideAnimation() {
    // Ends a show still in progress, so that two sequences do not drive the same sizes in opposite
    // directions.
    pauseMenuShowSequence.Complete(true);
    engine::Sequence s = engine::DOTween::Sequence();
    if (PauseButtonParent)
        s.Join(engine::DOScale(PauseButtonParent.get(), engine::Vector3::one(), ScaleDuration).SetEase(engine::Ease::Linear));
    if (engine::Transform* parent = TweensParent.get())
        for (int i = 0; i < parent->childCount(); ++i) {
            engine::Transform* child = parent->GetChild(i);
            auto* rt = dynamic_cast<engine::RectTransform*>(child);
            if (originalButtonSizes.count(child) && rt)
                s.Join(engine::DOSizeDelta(rt, engine::Vector2{0, 0}, ScaleDuration).SetEase(engine::Ease::Linear));
            else
                s.Join(engine::DOScale(child, engine::Vector3::zero(), ScaleDuration).SetEase(engine::Ease::Linear));
        }
    // Just the alpha goes to 0. The blocker object stays active during the countdown and is
    // switched off by Countdown or OnRetryButtonClick.
    if (clickBlocker) s.Join(engine::DOFade(clickBlocker.get(), 0.0f, ScaleDuration).SetEase(engine::Ease::Linear));
    // Captures a copy of PauseMenu instead of this, so the callback does not depend on the
    // controller.
    s.OnComplete([menu = PauseMenu] {
        if (menu) menu->SetActive(false);
    });
    pauseMenuHideSequence = s;
    if (snowEffect) snowEffect->SetActive(false);
}

// ---- Pause and resume ----

void PauseMenuController::OnPauseButtonClick() {
    if (!canPause || isPauseMenuOpen) return;
    isPauseMenuOpen = true;
    if (inputContext) inputContext->Enable();
    ShowAnimation();
    // The arrows keep to the menu's items and start on Resume.
    std::vector<engine::Selectable*> items;
    // Collected after ShowAnimation has activated the menu; before that, items under an inactive
    // PauseMenu would fail isActiveAndEnabled and be left out.
    if (engine::Transform* parent = TweensParent.get())
        for (engine::Selectable* s : parent->gameObject()->GetComponentsInChildren<engine::Selectable>())
            if (s->isActiveAndEnabled()) items.push_back(s);
    engine::Selectable::LinkAmong(items);
    if (engine::EventSystem* es = engine::EventSystem::current(); es && resumeButton)
        es->SetSelectedGameObject(resumeButton->gameObject());
    // The player can pause again while the countdown runs. Left alone, it would resume the song
    // behind the open menu.
    CancelCountdown();
    GameController::PauseSong();
    Events::Raise(GamePauseEvent{});
}

void PauseMenuController::OnPlayButtonClick() {
    if (!isPauseMenuOpen) return;
    isPauseMenuOpen = false;
    if (inputContext) inputContext->Disable();
    HideAnimation();
    // Keeps to one countdown at a time, as a second one would resume the song again at its own
    // end.
    CancelCountdown();
    countdownRoutine = StartCoroutine(Countdown());
}

engine::Routine PauseMenuController::Countdown() {
    // A beat is taken as a quarter of a measure. A measure of 2 seconds gives 0.5 per number, so
    // counting from 4 would take 2 seconds.
    const float beat = GameController::GetSongMeasureDuration() * 0.25f;
    if (countdownText) countdownText->gameObject()->SetActive(true);
    for (int n = CountdownBeats; n >= 1; --n) {
        // The reference is read again for each number, because the text object may have gone
        // during the wait.
        if (engine::TextUGUI* text = countdownText.get()) {
            text->setText(std::to_string(n));
            if (auto* anim = text->gameObject()->GetComponent<engine::Animation>()) {
                anim->Rewind();
                anim->Play();
            }
        }
        co_await engine::WaitForSeconds{beat};
    }
    if (countdownText) countdownText->gameObject()->SetActive(false);
    if (clickBlocker) clickBlocker->gameObject()->SetActive(false);
    // Cleared before the song resumes and the event is raised: a handler that leads to
    // CancelCountdown then finds nothing to stop, rather than stopping the routine it is called
    // from.
    countdownRoutine = {};
    GameController::ResumeSong();
    Events::Raise(GameUnPauseEvent{});
}

void PauseMenuController::CancelCountdown() {
    if (!countdownRoutine) return;
    if (countdownText) countdownText->gameObject()->SetActive(false);
    // The member is emptied before the stop, so a call that comes back here meanwhile returns at
    // once.
    engine::RoutineHandle running = countdownRoutine;
    countdownRoutine = {};
    StopCoroutine(running);
}

void PauseMenuController::OnRetryButtonClick() {
    isPauseMenuOpen = false;
    if (inputContext) inputContext->Disable();
    HideAnimation();
    CancelCountdown();
    // No countdown follows a retry, so the blocker has to be switched off here, and the unpause
    // event is raised at once too.
    if (clickBlocker) clickBlocker->gameObject()->SetActive(false);
    GameController::RestartSong();
    Events::Raise(GameUnPauseEvent{});
}

// ---- Side menus ----

void PauseMenuController::BlockerToFront() {
    if (engine::Image* b = clickBlocker.get()) {
        b->transform()->SetAsLastSibling();
        b->setColor(b->color().WithAlpha(ClickBlockerAlphaInFront));
    }
}

void PauseMenuController::BlockerToBack() {
    if (engine::Image* b = clickBlocker.get()) {
        b->transform()->SetSiblingIndex(0);
        b->setColor(b->color().WithAlpha(ClickBlockerAlphaInTheBack));
    }
}

// Returns null when the template is missing or cannot be instantiated. The blocker is raised
// before the menu is made and lowered again on failure, as no exit event would come to do it.
engine::GameObject* PauseMenuController::MakeTemplateSideMenu(const std::string& templatePath) {
    if (!engine::Templates::Has(templatePath)) {
        engine::Log::Error("The pause menu cannot open " + templatePath + ": the template is missing");
        return nullptr;
    }
    BlockerToFront();
    engine::GameObject* go = engine::Templates::Instantiate(templatePath, transform());
    if (!go) BlockerToBack();
    return go;
}

void PauseMenuController::WireTemplateSideMenu(engine::GameObject* menu, engine::Event<>& onExit,
                                               InputContextComponent* context, bool exclusive) {
    // The exit event may fire after the controller, the menu or its input context has been
    // destroyed, so the handler holds references it can test instead of raw pointers.
    auto self = engine::Ref<PauseMenuController>(this);
    auto object = engine::Ref<engine::GameObject>(menu);
    auto input = engine::Ref<InputContextComponent>(context);
    onExit.Add([self, object, input] {
        if (input) input->Disable();
        if (self) self->BlockerToBack();
        if (object) engine::Object::Destroy(object.get());
    });
    // A menu without an input context is still wired for its exit above; there is just no input to
    // enable.
    if (!context) return;
    if (exclusive) {
        // Context() can be null at this point, and then the flag on the component is the one that
        // gets set.
        context->isExclusive = true;
        if (context->Context()) context->Context()->SetIsExclusive(true);
    }
    context->Enable();
}

void PauseMenuController::OnOptionsButtonClick() {
    CancelCountdown();
    if (!OpenOptionsMenu) {
        engine::Log::Error("The pause menu cannot open the options: nothing provides them");
        return;
    }
    BlockerToFront();
    auto self = engine::Ref<PauseMenuController>(this);
    // The options dialog closes and removes itself.
    const SideMenu menu = OpenOptionsMenu(transform(), [self] {
        if (self) self->BlockerToBack();
    });
    // Without a dialog its closing callback cannot be counted on, so the blocker is lowered here.
    if (!menu.object) {
        engine::Log::Error("The options could not be made");
        BlockerToBack();
    }
}

void PauseMenuController::OnZovevaButtonClick() {
    OpenTemplateSideMenu<FingerTutorialController>(FingerTutorialController::TemplatePath, fingerTutorialMenu, true,
                                                   [](FingerTutorialController& chart) {
                                                       chart.SetPreferSmallBackButton(true);
                                                   });
}

// The sheet shows the song held in Overlord::SongInfo, the same one UpdateTitle takes the title
// from.
void PauseMenuController::OnSheetButtonClick() {
    OpenTemplateSideMenu<MusicSheetController>(MusicSheetController::TemplatePath, sheetMenu, false,
                                               [](MusicSheetController& sheet) { sheet.LoadSong(Overlord::SongInfo); });
}

void PauseMenuController::OnPlaylistButtonClick() {
    SceneLoader::LoadScene(SceneId::MusicSelection, false, SceneLoaderConfiguration::FadeOutSceneDuration,
                           SceneLoaderConfiguration::FadeInSceneDuration);
}

}  // namespace tovrik
