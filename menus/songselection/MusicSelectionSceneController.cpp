/*
 * Runs the song selection menu, where a paper scroll opens on the main song list or gives way to
 * the pack browser, and a sheet panel can slide in over either. Start wires the widgets and calls
 * Setup, which records the open layout, builds the parts and makes the first switch without its
 * animation. A switch turns off both input contexts and the list buttons, then plays a chain whose
 * last callback records the menu state and brings a button back. The sheet handlers read that
 * state to choose what to slide away and back. AutoPlaySlider keeps a slider, its label and the
 * shared auto-play type in step.
 */
#include "menus/songselection/MusicSelectionSceneController.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/Toggle.h"
#include "framework/events/Events.h"
#include "framework/input/InputContextComponent.h"
#include "framework/input/MouseSimulator.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "menus/songselection/MusicList.h"
#include "menus/songselection/PackBrowser.h"
#include "menus/songselection/SongSelectionHooks.h"
#include "menus/songselection/SongSelectionMessages.h"
#include "music/packs/MusicDlcManager.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "sheet/MusicSheetController.h"

namespace tovrik {

using engine::Log;

namespace {

void LoadSceneStandard(SceneId id) {
    SceneLoader::LoadScene(id, false, SceneLoaderConfiguration::FadeOutSceneDuration,
                           SceneLoaderConfiguration::FadeInSceneDuration);
}

// With no active profile the answer is false, so the recorder button stays hidden.
bool InButtonsMode() {
    auto profile = UserProfile::Active();
    return profile && profile->GetGameInputType() == GameInputType::Buttons;
}

// Acts on the whole game object, not just the component; a widget that was not wired is skipped.
void SetActive(engine::Component* c, bool active) {
    if (c) c->gameObject()->SetActive(active);
}

// Null is accepted so that callers can pass the context of a list or browser that was never made.
void SetContext(InputContextComponent* context, bool enabled) {
    if (!context) return;
    if (enabled) context->Enable();
    else context->Disable();
}

float LocalX(engine::Transform* t) { return t ? t->localPosition().x : 0.0f; }

}  // namespace

// The listener is in place before Start builds the song list. A sheet click that comes before the
// panel exists is only logged.
void MusicSelectionSceneController::Awake() {
    Events::AddListener<SheetButtonClickEvent>(this, &MusicSelectionSceneController::OnSheetButtonClick);
    listening_ = true;
}

void MusicSelectionSceneController::OnDestroy() {
    // The flag keeps a listener that was never added from being removed.
    if (listening_)
        Events::RemoveListener<SheetButtonClickEvent>(
            Events::Listener<SheetButtonClickEvent>(this, &MusicSelectionSceneController::OnSheetButtonClick));
    listening_ = false;
    // coverFlow_ is a raw pointer, so it is followed only while the Ref to its object still holds.
    if (coverFlowOwner_ && coverFlow_) {
        coverFlow_->OnEnterCoverDetails.Remove(enterDetailsId_);
        coverFlow_->OnExitCoverDetails.Remove(exitDetailsId_);
    }
    if (musicSheetController_) musicSheetController_->OnExit.Remove(sheetExitId_);
    // Stops a switch that is still playing. Tweens started from its callbacks are not held here,
    // which is why those callbacks test their own Ref to the controller.
    switchSequence_.Kill();
}

// Every widget is optional and is tested before it is wired. Setup comes last, when the handlers
// are already attached.
void MusicSelectionSceneController::Start() {
    if (sceneBackButton) sceneBackButton->onClick.Add([this] { OnBackButtonClick(); });
    if (switchToRecorderModeButton)
        switchToRecorderModeButton->onClick.Add([this] { OnSwitchToRecorderModeButtonClick(); });
    if (dlcListButton) dlcListButton->onClick.Add([this] { OnDlcListButtonClick(); });
    if (mainListButton) mainListButton->onClick.Add([this] { OnMainListButtonClick(); });
    if (customListToggle) customListToggle->onValueChanged.Add([this](bool on) { OnCustomListToggleValueChanged(on); });
    if (autoPlaySlider) autoPlaySlider->onValueChanged.Add([this](float v) { AutoPlaySliderValueChanged(v); });
    Setup();
}

// The order of the steps matters: the open layout is read before the scroll closes, and the list,
// browser and panel exist before the first switch uses them.
void MusicSelectionSceneController::Setup() {
    // 1. The open scroll as laid out, then closed.
    if (papyrusTop) papyrusTopOpenY_ = papyrusTop->localPosition().y;
    if (papyrusBottom) papyrusBottomOpenY_ = papyrusBottom->localPosition().y;
    if (mask) maskSizeDeltaOpenY_ = mask->sizeDelta().y;
    // A zero duration completed at once puts the scroll in its closed pose. Were the open values
    // read after this, OpenPapyrus would reopen to 45, -45 and 70, which is the closed pose.
    AnimatePapyrus(papyrusTopClosedY, papyrusBottomClosedY, maskSizeDeltaClosedY, 0, engine::Ease::Linear).Complete(true);

    // 2-3.
    Overlord::SongInfos.reset();
    // Skipped in the offline build, without a manager, or once the list has been updated, so a
    // return to this scene does not ask for it again.
    if (!OfflineBuild && MusicDlcManager::instance() && !MusicDlcManager::HasUpdatedDlcList()) MusicDlcManager::UpdateStore();

    // 4.
    SetButtonActive(switchToRecorderModeButton.get(), InButtonsMode());

    // 5. The main list.
    if (!musicListTemplate.empty() && musicListParent) {
        if (engine::GameObject* listObject = engine::Templates::Instantiate(musicListTemplate, musicListParent.get())) {
            // If the template lacks the component, the Ref stays empty and an error is logged; the
            // rest of the controller tests for that and goes on without a main list.
            mainMusicList_ = engine::Ref<MusicList>(listObject->GetComponent<MusicList>());
            if (mainMusicList_) mainMusicList_->SetMusicList(SongGroup::Main);
            else Log::Error("The song list template has no song list: " + musicListTemplate);
        }
    }

    // The pack browser has its own place beside the main list.
    if (BuildPackBrowser) {
        // Without a wired place the browser goes under the controller's own transform.
        coverFlow_ = BuildPackBrowser(coverFlowParent ? coverFlowParent.get() : transform());
        if (coverFlow_ && coverFlow_->Object()) {
            coverFlowOwner_ = engine::Ref<engine::Object>(coverFlow_->Object());
            enterDetailsId_ = coverFlow_->OnEnterCoverDetails.Add([this] { OnEnterCoverDetails(); });
            exitDetailsId_ = coverFlow_->OnExitCoverDetails.Add([this] { OnExitCoverDetails(); });
        } else {
            // A browser without an object counts as no browser, because the switching code calls
            // Object()->SetActive without testing the object.
            coverFlow_ = nullptr;
        }
    }

    // 6. The sheet panel, made once and kept hidden.
    if (!sheetMenuTemplate.empty()) {
        if (engine::GameObject* panel = engine::Templates::Instantiate(sheetMenuTemplate, transform())) {
            musicSheetController_ = engine::Ref<MusicSheetController>(panel->GetComponent<MusicSheetController>());
            if (musicSheetController_) {
                // The same target as when the panel is closed later, but with no duration, so it
                // starts out of the way instead of sliding there.
                musicSheetController_->MoveSheet(MenuMoveDelta, 0, 0, 0);
                sheetExitId_ = musicSheetController_->OnExit.Add([this] { ExitFromMusicSheetMenu(); });
            } else {
                Log::Error("The sheet-music template has no sheet-music panel: " + sheetMenuTemplate);
            }
        }
    }

    // 7. Without a pack browser the packs cannot be the list shown.
    SwitchMusicList(!(Overlord::LastMusicListWasDlc && coverFlow_), true);

    ShowMessages();
}

// Each message is tied to a flag that is cleared once it has been handled, so it does not return
// on the next visit. The level message needs no profile and so comes before the profile test.
void MusicSelectionSceneController::ShowMessages() {
    // 8.
    if (Overlord::NewLevelUnlocked) {
        engine::GameObject* dialog = SongSelectionHooks::Information(Language::Get("tovrik/music-selection/songs-unlocked"));
        // The sound plays from the dialog when there is one, otherwise from this controller's
        // object.
        engine::GameObject* host = dialog ? dialog : gameObject();
        auto* source = host->AddComponent<engine::AudioSource>();
        if (auto clip = engine::Resources::Load<engine::AudioClip>(UnlockSound)) {
            source->setClip(clip);
            source->Play();
        } else {
            Log::Warning(std::string("The unlock sound is missing: ") + UnlockSound);
        }
        Overlord::NewLevelUnlocked = false;
    }
    auto profile = UserProfile::Active();
    if (!profile) return;
    // 9.
    if (profile->IsFirstTimeBonusMusics && profile->SongLevelProgress > 9) {
        // Reached from a progress of 10 upwards; at 9 the flag stays set and the message waits for
        // a later visit. The save makes the cleared flag last.
        SongSelectionHooks::Information(Language::Get("tovrik/music-selection/new-bonus-music"));
        profile->IsFirstTimeBonusMusics = false;
        UserProfile::Save();
    }
    // 10.
    if (profile->IsFirstTime) {
        profile->IsFirstTime = false;
        UserProfile::Save();
    }
}

// ---- the scroll --------------------------------------------------------------------------

engine::Sequence MusicSelectionSceneController::AnimatePapyrus(float topY, float bottomY, float maskY, float duration,
                                                               engine::Ease ease) {
    // All parts are inserted at time 0, so they move together over the same duration; a part that
    // is not wired is left out.
    engine::Sequence sequence = engine::DOTween::Sequence();
    if (papyrusTop) sequence.Insert(0, engine::DOLocalMoveY(papyrusTop.get(), topY, duration).SetEase(ease));
    if (papyrusBottom) sequence.Insert(0, engine::DOLocalMoveY(papyrusBottom.get(), bottomY, duration).SetEase(ease));
    if (mask) {
        engine::RectTransform* m = mask.get();
        // The current width is passed back in, so only the height changes.
        sequence.Insert(0, engine::DOSizeDelta(m, engine::Vector2{m->sizeDelta().x, maskY}, duration).SetEase(ease));
    }
    // With no part to move the sequence would be empty and end at once. The interval keeps its
    // length, so whatever is chained to it still waits for the usual time.
    if (duration > 0 && !papyrusTop && !papyrusBottom && !mask) sequence.AppendInterval(duration);
    return sequence;
}

// Goes back to the heights that Setup read from the scene, so the open pose follows the layout and
// not a constant.
engine::Sequence MusicSelectionSceneController::OpenPapyrus() {
    return AnimatePapyrus(papyrusTopOpenY_, papyrusBottomOpenY_, maskSizeDeltaOpenY_, PapyrusOpenDuration,
                          engine::Ease::OutBounce);
}

// Used on the way to the packs only. OpenMainList does not close the scroll, because Setup or an
// earlier OpenPacks has already done so.
engine::Sequence MusicSelectionSceneController::ClosePapyrus() {
    return AnimatePapyrus(papyrusTopClosedY, papyrusBottomClosedY, maskSizeDeltaClosedY, PapyrusCloseDuration,
                          engine::Ease::OutBounce);
}

// ---- switching the list ------------------------------------------------------------------

void MusicSelectionSceneController::SwitchMusicList(bool isMainList, bool skipAnimations) {
    // Both contexts go off first, and the chosen Open method then enables its own, so the list and
    // the browser do not take input together.
    SetContext(mainMusicList_ ? mainMusicList_->InputContext.get() : nullptr, false);
    SetContext(coverFlow_ ? coverFlow_->InputContext() : nullptr, false);
    SetButtonActive(sceneBackButton.get(), isMainList);
    // The list buttons stay hidden until the last callback of the switch, so a player cannot start
    // another switch with them halfway.
    SetButtonActive(mainListButton.get(), false);
    SetButtonActive(dlcListButton.get(), false);
    SetActive(customListToggle.get(), false);
    SetActive(autoPlaySlider.get(), false);
    // Kept outside the controller, so that Setup can reopen the same list on the next visit.
    Overlord::LastMusicListWasDlc = !isMainList;

    // The old switch is killed before the new one starts, otherwise its completion could still
    // open the other list.
    switchSequence_.Kill();
    switchSequence_ = isMainList ? OpenMainList() : OpenPacks();
    // The callbacks must fire here because they do the real work of showing and hiding. Without a
    // browser the whole opening hangs on a callback inside the sequence. Tweens that the callbacks
    // start are separate and play at their normal speed.
    if (skipAnimations) switchSequence_.Complete(true);
}

engine::Sequence MusicSelectionSceneController::OpenMainList() {
    SetContext(mainMusicList_ ? mainMusicList_->InputContext.get() : nullptr, true);
    // The callbacks may run after the scene is gone, so they hold a Ref and test it instead of
    // capturing this.
    engine::Ref<MusicSelectionSceneController> self(this);
    auto afterClose = [self] {
        MusicSelectionSceneController* c = self.get();
        if (!c) return;
        // The browser is hidden only now, when its closing animation has played.
        if (c->coverFlow_) c->coverFlow_->Object()->SetActive(false);
        // OpenPacks deactivates this parent once the browser is open, so it has to be active again
        // before it can move into view.
        if (c->mainListMovableParent) c->mainListMovableParent->gameObject()->SetActive(true);
        if (c->mainMusicList_) c->mainMusicList_->ResetScroll();
        if (auto* parent = c->mainListMovableParent.get()) {
            // Undoes the slide and shrink of OpenPacks: from X -2200 and scale 0 back to 0 and 1.3
            // in 0.2 seconds, while the scroll takes a full second to open.
            engine::DOAnchorPosX(parent, 0, MenuMoveDuration);
            engine::DOScale(parent, MainListScale, MenuScaleDuration);
        }
        c->OpenPapyrus().OnComplete([self] {
            MusicSelectionSceneController* c2 = self.get();
            if (!c2) return;
            c2->musicSelectionMenuState_ = MusicSelectionMenuState::MainList;
            // The way to the packs is offered only online and when there is a browser to show.
            if (!OfflineBuild && c2->coverFlow_) c2->SetButtonActive(c2->dlcListButton.get(), true);
            // The player's own songs are offered once there is a folder of them.
            SetActive(c2->customListToggle.get(), SongInfo::HasCustomFolders());
        });
    };
    engine::Sequence sequence;
    if (coverFlow_) {
        // The cover flow closes first; the main list follows when it has.
        coverFlow_->Cleanup();
        sequence = coverFlow_->AnimateCloseCoverFlow();
        sequence.OnComplete(afterClose);
    } else {
        // With nothing to close, a sequence holding just the callback stands in, so both branches
        // lead to afterClose and give the caller a sequence to keep.
        sequence = engine::DOTween::Sequence();
        sequence.AppendCallback(afterClose);
    }
    return sequence;
}

engine::Sequence MusicSelectionSceneController::OpenPacks() {
    SetContext(coverFlow_ ? coverFlow_->InputContext() : nullptr, true);
    engine::Sequence sequence = ClosePapyrus();
    if (auto* parent = mainListMovableParent.get()) {
        // The list leaves while the scroll is still closing. The scroll runs from 0 to 0.5
        // seconds, the slide from about 0.33 to 0.53 and the shrink from 0.5 to 0.7, so the
        // browser appears after 0.7 seconds.
        sequence.Insert(1.0f / 3.0f, engine::DOLocalMoveX(parent, -MenuMoveDelta, MenuMoveDuration));
        sequence.Insert(0.5f, engine::DOScale(parent, 0.0f, MenuScaleDuration));
    }
    engine::Ref<MusicSelectionSceneController> self(this);
    sequence.OnComplete([self] {
        MusicSelectionSceneController* c = self.get();
        // Without a browser the chain ends here with the scroll closed. Setup and
        // OnDlcListButtonClick therefore do not switch to the packs unless there is one.
        if (!c || !c->coverFlow_) return;
        c->coverFlow_->Object()->SetActive(true);
        c->coverFlow_->Setup();
        c->coverFlow_->AnimateOpenCoverFlow().OnComplete([self] {
            MusicSelectionSceneController* c2 = self.get();
            if (!c2 || !c2->coverFlow_) return;
            c2->musicSelectionMenuState_ = MusicSelectionMenuState::DlcList;
            c2->coverFlow_->ShowInformationForSelectedCover();
            if (c2->mainListMovableParent) c2->mainListMovableParent->gameObject()->SetActive(false);
            // The details may already be open at this point. The main list button then stays
            // hidden, and OnExitCoverDetails fades it in.
            if (c2->coverFlow_->AreCoverDetailsOpen()) c2->coverFlow_->DisableInteraction();
            else c2->SetButtonActive(c2->mainListButton.get(), true);
        });
    });
    return sequence;
}

// ---- buttons -----------------------------------------------------------------------------

void MusicSelectionSceneController::OnBackButtonClick() { LoadSceneStandard(SceneId::MainMenu); }

void MusicSelectionSceneController::OnDlcListButtonClick() {
    if (!coverFlow_) return;
    // The switch hides this button, so it is sent its pointer exit while it is still active.
    if (dlcListButton) MouseSimulator::SimulatePointerExit(dlcListButton->gameObject());
    SwitchMusicList(false, false);
    if (mainMusicList_) mainMusicList_->ExitMusicList();
}

// The mirror of OnDlcListButtonClick: the main list gets its selection back, and the list inside
// the pack details is left.
void MusicSelectionSceneController::OnMainListButtonClick() {
    if (mainListButton) MouseSimulator::SimulatePointerExit(mainListButton->gameObject());
    SwitchMusicList(true, false);
    if (mainMusicList_) mainMusicList_->RefreshSelectedObject();
    if (coverFlow_)
        if (MusicList* details = coverFlow_->CoverDetailsMusicList()) details->ExitMusicList();
}

void MusicSelectionSceneController::OnCustomListToggleValueChanged(bool isOn) {
    if (!mainMusicList_) return;
    mainMusicList_->SetMusicList(isOn ? SongGroup::Custom : SongGroup::Main);
    // Read after SetMusicList, so that it reflects the group just chosen. The message appears only
    // when the custom songs are switched on and at least one folder was left out.
    const std::vector<std::string>& leftOut = mainMusicList_->leftOutFolders();
    if (!isOn || leftOut.empty()) return;
    std::string names;
    // The separator is added only once there is a name before it: folders A and B give "A", then
    // "A, B".
    for (const std::string& folder : leftOut) names += (names.empty() ? "" : ", ") + folder;
    std::string text = Language::Get("tovrik/music-selection/song-folders-left-out");
    // Only the first placeholder is replaced, and the 3 is its length. A text without one is shown
    // as it is.
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, names);
    SongSelectionHooks::Information(text);
}

void MusicSelectionSceneController::OnSwitchToRecorderModeButtonClick() {
    // The callback captures nothing from the controller, so it does not depend on this scene still
    // being there when the player confirms. It sets and saves the new type before loading the
    // scores, then loads this scene afresh, where Setup hides the recorder button.
    SongSelectionHooks::Confirmation(Language::Get("activate-recorder-mode"), [] {
        auto profile = UserProfile::Active();
        if (!profile) return;
        profile->SetGameInputType(GameInputType::Recorder);
        UserProfile::Save();
        profile->LoadScores();
        LoadSceneStandard(SceneId::MusicSelection);
    });
}

void MusicSelectionSceneController::AutoPlaySliderValueChanged(float value) {
    // The cast drops any fraction, so 2.0 and 2.9 both give type 2.
    Overlord::AutoPlayType = static_cast<AutoPlayType>(static_cast<int>(value));
}

void MusicSelectionSceneController::SetButtonActive(engine::Button* button, bool active) {
    if (button) button->gameObject()->SetActive(active);
}

// Unlike SetButtonActive this takes time: showing activates the object before the fade, hiding
// deactivates it after the fade.
void MusicSelectionSceneController::FadeButton(engine::Button* button, bool show) {
    if (!button) return;
    engine::GameObject* object = button->gameObject();
    auto* group = object->GetComponent<engine::CanvasGroup>();
    if (!group) group = object->AddComponent<engine::CanvasGroup>();
    // A fade still running is stopped first. Otherwise a hide followed quickly by a show would end
    // by deactivating the button that was just shown.
    engine::DOTween::Kill(group);
    if (show) {
        object->SetActive(true);
        engine::DOFade(group, 1.0f, ButtonsDisappearDuration);
    } else {
        // The button may be destroyed during the fade, so the callback holds a Ref and tests it.
        engine::Ref<engine::GameObject> ref(object);
        engine::DOFade(group, 0.0f, ButtonsDisappearDuration).OnComplete([ref] {
            if (ref) ref->SetActive(false);
        });
    }
}

// ---- the sheet panel ---------------------------------------------------------------------

void MusicSelectionSceneController::OnSheetButtonClick(const SheetButtonClickEvent& e) {
    if (!musicSheetController_) {
        Log::Warning("No sheet-music panel in this scene");
        return;
    }
    // Clicks are ignored while the panel slides, so the X positions stored below are not taken
    // from a list in mid-move.
    if (musicSheetController_->IsMoving()) return;
    SetContext(musicSheetController_->InputContext.get(), true);
    musicSheetController_->gameObject()->SetActive(true);
    musicSheetController_->LoadSong(e.songInfo);
    musicSheetController_->MoveSheet(0, 1, MenuMoveDuration, 1);
    if (auto* global = globalObjectsParent.get()) {
        engine::DOLocalMoveX(global, -MenuMoveDelta, MenuMoveDuration);
        engine::DOScale(global, 0.0f, MenuScaleDuration);
    }
    if (musicSelectionMenuState_ == MusicSelectionMenuState::DlcList && coverFlow_) {
        engine::Transform* details = coverFlow_->CoverDetailsTransform();
        // Stored before the slide starts, as ExitFromMusicSheetMenu returns the details to this X.
        coverDetailsOriginalX_ = LocalX(details);
        if (auto* group = coverFlow_->CanvasGroup()) engine::DOFade(group, 0.0f, MenuMoveDuration / 2);
        if (details) {
            engine::DOLocalMoveX(details, -MenuMoveDelta, MenuMoveDuration);
            engine::DOScale(details, 0.0f, MenuScaleDuration);
        }
    } else if (auto* parent = mainListMovableParent.get()) {
        // The same for the main list, which moves aside when the packs are not the list shown.
        musicSelectionOriginalX_ = LocalX(parent);
        engine::DOLocalMoveX(parent, -MenuMoveDelta, MenuMoveDuration);
        engine::DOScale(parent, 0.0f, MenuScaleDuration);
    }
}

void MusicSelectionSceneController::ExitFromMusicSheetMenu() {
    // A second exit during the slide is ignored, so the closing does not start twice.
    if (!musicSheetController_ || musicSheetController_->IsMoving()) return;
    SetContext(musicSheetController_->InputContext.get(), false);
    musicSheetController_->MoveSheet(MenuMoveDelta, 0, MenuMoveDuration, 0);
    if (auto* global = globalObjectsParent.get()) {
        // These objects return to X 0 and scale 1, not to a stored place, so they have to be laid
        // out that way in the scene.
        engine::DOLocalMoveX(global, 0, MenuMoveDuration);
        engine::DOScale(global, 1.0f, MenuScaleDuration);
    }
    if (musicSelectionMenuState_ == MusicSelectionMenuState::DlcList && coverFlow_) {
        engine::Transform* details = coverFlow_->CoverDetailsTransform();
        if (details && details->gameObject()->activeSelf())
            if (MusicList* list = coverFlow_->CoverDetailsMusicList()) list->RefreshSelectedObject();
        // The fade waits 0.1 seconds and takes 0.1, so the browser reappears in the second half of
        // the 0.2 second slide.
        if (auto* group = coverFlow_->CanvasGroup())
            engine::DOFade(group, 1.0f, MenuMoveDuration / 2).SetDelay(MenuMoveDuration / 2);
        if (details) {
            engine::DOLocalMoveX(details, coverDetailsOriginalX_, MenuMoveDuration);
            engine::DOScale(details, 1.0f, MenuScaleDuration);
        }
    } else {
        if (mainMusicList_) mainMusicList_->RefreshSelectedObject();
        if (auto* parent = mainListMovableParent.get()) {
            engine::DOLocalMoveX(parent, musicSelectionOriginalX_, MenuMoveDuration);
            // The list rests at 1.3, not at 1, so it must grow back to the same scale that
            // OpenMainList gives it.
            engine::DOScale(parent, MainListScale, MenuScaleDuration);
        }
    }
}

// ---- pack details ------------------------------------------------------------------------

void MusicSelectionSceneController::OnEnterCoverDetails() {
    if (!coverFlow_) return;
    // The details and the song list inside them have separate input contexts, and both are needed
    // here; OnExitCoverDetails turns both off again.
    SetContext(coverFlow_->CoverDetailsInputContext(), true);
    if (MusicList* list = coverFlow_->CoverDetailsMusicList()) SetContext(list->InputContext.get(), true);
    if (InButtonsMode()) FadeButton(switchToRecorderModeButton.get(), false);
    FadeButton(mainListButton.get(), false);
}

void MusicSelectionSceneController::OnExitCoverDetails() {
    if (!coverFlow_) return;
    SetContext(coverFlow_->CoverDetailsInputContext(), false);
    MusicList* list = coverFlow_->CoverDetailsMusicList();
    if (list) {
        SetContext(list->InputContext.get(), false);
        list->ExitMusicList();
    }
    FadeButton(mainListButton.get(), true);
    // Showing a button also activates it, so without this test the exit would bring up a recorder
    // button that Setup had hidden.
    if (InButtonsMode()) FadeButton(switchToRecorderModeButton.get(), true);
}

// ---- auto-play slider --------------------------------------------------------------------

std::string AutoPlaySlider::TypeName(int value) {
    // The position in this array is the numeric value of the type, so the order must match the
    // enum.
    static const char* names[] = {"Disabled", "Zoveva", "Zoveva_With_Holes", "Recorder"};
    // A value outside 0 to 3 is shown as its number, for example 7 as "7". Underscores then become
    // spaces, so 2 reads "Zoveva With Holes".
    std::string name = value >= 0 && value < 4 ? names[value] : std::to_string(value);
    for (char& c : name)
        if (c == '_') c = ' ';
    return name;
}

void AutoPlaySlider::Awake() {
    // A slider wired in the scene wins; otherwise the one on the same object is used, and without
    // either the component does nothing.
    if (!slider) slider = engine::Ref<engine::Slider>(gameObject()->GetComponent<engine::Slider>());
    if (!slider) return;
    // Listening starts before the stored type is set, so a change event from that call reaches
    // OnValueChanged and fills in the label.
    listener_ = slider->onValueChanged.Add([this](float v) { OnValueChanged(v); });
    slider->setValue(static_cast<float>(static_cast<int>(Overlord::AutoPlayType)));
}

void AutoPlaySlider::OnDestroy() {
    if (slider && listener_) slider->onValueChanged.Remove(listener_);
    listener_ = 0;
}

// Stores the type even when there is no label to update.
void AutoPlaySlider::OnValueChanged(float value) {
    const int type = static_cast<int>(value);
    Overlord::AutoPlayType = static_cast<AutoPlayType>(type);
    if (text) text->setText(TypeName(type));
}

}  // namespace tovrik
