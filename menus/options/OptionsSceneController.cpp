/*
 * Drives the options dialog and the paper scroll it sits in. Opening runs Create, Setup and then
 * StartAsRoutine, which copies the active profile into the controls and remembers the values found
 * there. From then on the control handlers write straight into the profile, and the restart
 * warning compares the current values with the remembered ones. Two flags keep the code's own
 * control updates from being taken for the player's: areValueChangeCallbacksEnabled for sliders,
 * lists and the input mode, and ignoreCallbacks for the melody toggle. Closing runs once, through
 * CloseOptions, and ends with the save, the removal of the dialog and OnExit.
 */
#include "menus/options/OptionsSceneController.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/mic/Microphone.h"
#include "engine/platform/Browser.h"
#include "engine/routines/Routine.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/Toggle.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/input/InputContextComponent.h"
#include "framework/localization/Language.h"
#include "framework/localization/LanguageZone.h"
#include "framework/scenes/SceneId.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/startup/Version.h"
#include "framework/widgets/TooltipsManager.h"
#include "menus/startup/LanguageChooserDialog.h"
#include "music/notes/DudadNameDisplayType.h"
#include "music/packs/MusicDlcManager.h"
#include "music/profiles/UserProfile.h"
#include "music/songaudio/AudioOverlord.h"

namespace tovrik {

using engine::Log;

// ---- scroll ----

void ScrollDialogController::OpenScroll() {
    // The scroll moves as one piece: if either roll or the mask is missing, nothing is touched.
    engine::RectTransform* top = PapyrusTop.get();
    engine::RectTransform* bottom = PapyrusBottom.get();
    engine::RectTransform* mask = Mask.get();
    if (!top || !bottom || !mask) return;
    KillScrollTweens();
    // The open layout is read only on the first call, while the transforms still hold it. Later
    // calls may find them rolled up or halfway through a tween, and reading them then would make
    // that the new open position.
    if (!laidOut_) {
        topY_ = top->anchoredPosition().y;
        bottomY_ = bottom->anchoredPosition().y;
        maskSize_ = mask->sizeDelta();
        laidOut_ = true;
    }
    // Jumps to the rolled-up pose at once, so that the tweens below have a distance to cover. Only
    // the heights change; x and the mask width keep their values.
    top->setAnchoredPosition({top->anchoredPosition().x, RolledTopY});
    bottom->setAnchoredPosition({bottom->anchoredPosition().x, RolledBottomY});
    mask->setSizeDelta({maskSize_.x, RolledMaskHeight});
    // The three tweens share delay, duration and easing, which keeps the rolls on the edges of the
    // mask. They end 1.05 s after the call (0.05 delay + 1.0 duration).
    engine::DOAnchorPosY(top, topY_, OpenAnimDuration).SetDelay(AnimDelay).SetEase(engine::Ease::OutBounce);
    engine::DOAnchorPosY(bottom, bottomY_, OpenAnimDuration).SetDelay(AnimDelay).SetEase(engine::Ease::OutBounce);
    engine::DOSizeDelta(mask, maskSize_, OpenAnimDuration).SetDelay(AnimDelay).SetEase(engine::Ease::OutBounce);
}

void ScrollDialogController::CloseScroll() {
    engine::RectTransform* top = PapyrusTop.get();
    engine::RectTransform* bottom = PapyrusBottom.get();
    engine::RectTransform* mask = Mask.get();
    if (!top || !bottom || !mask) return;
    // Ends an opening that is still running; otherwise two tweens would pull the same transform
    // towards different targets. Closing then starts from wherever the scroll stands.
    KillScrollTweens();
    engine::DOAnchorPosY(top, RolledTopY, OpenAnimDuration).SetDelay(AnimDelay).SetEase(engine::Ease::OutBounce);
    engine::DOAnchorPosY(bottom, RolledBottomY, OpenAnimDuration).SetDelay(AnimDelay).SetEase(engine::Ease::OutBounce);
    engine::DOSizeDelta(mask, {mask->sizeDelta().x, RolledMaskHeight}, OpenAnimDuration)
        .SetDelay(AnimDelay)
        .SetEase(engine::Ease::OutBounce);
}

void ScrollDialogController::KillScrollTweens() {
    // Stopped where they are, not completed.
    if (PapyrusTop) engine::DOKill(PapyrusTop.get(), false);
    if (PapyrusBottom) engine::DOKill(PapyrusBottom.get(), false);
    if (Mask) engine::DOKill(Mask.get(), false);
}

// The tweens are stopped before the base class tears the dialog down, so none goes on driving a
// transform that is being destroyed.
void ScrollDialogController::OnDestroy() {
    KillScrollTweens();
    Dialog::OnDestroy();
}

// ---- options ----

namespace {

std::string Ms(int v) { return std::to_string(v) + " ms"; }
std::string Percent(int v) { return std::to_string(v) + "%"; }

void SetText(const engine::Ref<engine::TextUGUI>& t, const std::string& s) {
    if (engine::TextUGUI* text = t.get()) text->setText(s);
}

// Changes the tick without running the toggle's handler. Callers therefore have to update the
// profile and the audio mutes themselves where those must follow.
void SetChecked(const engine::Ref<engine::Toggle>& t, bool on) {
    if (engine::Toggle* toggle = t.get()) toggle->SetIsOnWithoutNotify(on);
}

// A missing toggle counts as off.
bool IsChecked(const engine::Ref<engine::Toggle>& t) { return t && t->isOn(); }

// The devices are asked for afresh on each call, so the result can differ from what the dropdown
// was filled with.
std::vector<std::string> Devices() {
    if (OptionsSceneController::ListMicrophones) return OptionsSceneController::ListMicrophones();
    return engine::Microphone::devices();
}

}  // namespace

// Snaps to a multiple of ten, with halves going up for positive values: 44 gives 40 and 45 gives
// 50. For -47 the remainder is -7, which never reaches 5, so the result is -40.
int OptionsSceneController::RoundDelay(int v) {
    const int r = v % 10;  // with the sign of v: negative values are cut toward zero
    return (v / 10) * 10 + (r >= 5 ? 10 : 0);
}

int OptionsSceneController::RoundSpeed(int v) {
    const int r = v % 5;
    return (v / 5) * 5 + (r >= 2 ? 5 : 0);
}

OptionsSceneController* OptionsSceneController::Create(bool insideGame, engine::Transform* parent) {
    engine::GameObject* go = engine::Templates::Instantiate(kTemplatePath, parent);
    if (!go) return nullptr;
    auto* options = go->GetComponent<OptionsSceneController>();
    // An instance without the controller is of no use to the caller, so it is destroyed here
    // instead of being left in the scene.
    if (!options) {
        Log::Error(std::string("\"") + kTemplatePath + "\" is not an options dialog");
        engine::Object::Destroy(go);
        return nullptr;
    }
    options->Setup(insideGame);
    // The pause menu's scene has no tooltips of its own.
    TooltipsManager::EnsureInScene();
    return options;
}

// Must run before the player can change anything, because it records the input type that
// OnBackButtonClick later compares with.
void OptionsSceneController::Setup(bool insideGame) {
    isInsideGame = insideGame;
    if (isInsideGame) {
        if (engine::GameObject* b = blocker.get()) b->SetActive(false);
    } else if (engine::TextUGUI* warning = needsRestartWarningText.get()) {
        // Outside a game the whole warning object is switched off. UpdateRestartWarning only
        // enables the text component, so the warning stays hidden there whatever it decides.
        warning->gameObject()->SetActive(false);
    }
    if (auto profile = UserProfile::Active()) gameInputTypeOnStart = profile->GetGameInputType();
}

engine::Routine OptionsSceneController::StartAsRoutine() {
    if (InputContextComponent* ctx = inputContext.get()) ctx->Enable();
    FillLanguage();
    FillDudadNames();
    FillMicrophones();
    if (OfflineBuild && DeleteButton) DeleteButton->gameObject()->SetActive(false);

    // Off while the sliders get their ranges, so that a value shifted by a new limit cannot reach
    // the profile through a handler. SetControlsFromProfile turns it on again on both of its
    // paths.
    areValueChangeCallbacksEnabled = false;
    // The original values are the baseline for the restart warning and are set only here. Without
    // a profile both sides keep their equal initial values, so no warning comes up.
    if (auto profile = UserProfile::Active()) {
        originalDelay = currentDelay = profile->NoteDelay;
        originalSpeed = currentSpeed = profile->NoteSpeed;
        originalMusicSpeed = currentMusicSpeed = profile->MusicSpeed;
        originalMicrophone = currentMicrophone = profile->SelectedMicrophone;
    }
    auto range = [](const engine::Ref<engine::Slider>& s, int lo, int hi) {
        if (engine::Slider* slider = s.get()) {
            slider->setWholeNumbers(true);
            slider->setMinValue(static_cast<float>(lo));
            slider->setMaxValue(static_cast<float>(hi));
        }
    };
    // The ranges come before the values: a stored delay of -300 has to find its limits of -800 to
    // 100 already in place.
    range(DelaySlider, DelayMinValue, DelayMaxValue);
    range(batSpeedSlider, BatSpeedMinValue, BatSpeedMaxValue);
    range(musicSpeedSlider, MusicSpeedMinValue, MusicSpeedMaxValue);
    SetControlsFromProfile();
    UpdateRestartWarning();
    StartCoroutine(SettleScrollBar());
    SetText(versionText, Version::AsString());
    Dialog::Open(0, false);
    OpenScroll();
    co_return;
}

// Waits one frame before moving the bar. The step to 0.5 makes the following 1.0 a real change
// even when the bar already stands at 1.
engine::Routine OptionsSceneController::SettleScrollBar() {
    co_await engine::NextFrame{};
    if (engine::Slider* s = ScrollBar.get()) {
        s->setValue(0.5f);
        s->setValue(1.0f);
    }
}

void OptionsSceneController::FillLanguage() {
    // A failing language lookup costs only this label; the exception is logged and the rest of the
    // dialog is still set up.
    try {
        SetText(languageText, LanguageTypeExtensions::ToNativeName(Language::CurrentZone()));
    } catch (const std::exception& e) {
        Log::Error(std::string("The options cannot show the language: ") + e.what());
    }
}

// Fills the list in enum order. The list index and the enum value are converted into each other by
// a plain cast, here and in OnDudadNameDisplayChanged, so None must stay 0 and the values must
// have no gaps.
void OptionsSceneController::FillDudadNames() {
    engine::Dropdown* list = DudadNameDisplayDropdown.get();
    if (!list) return;
    list->ClearOptions();
    std::vector<std::string> names;
    for (int i = static_cast<int>(DudadNameDisplayType::None); i <= static_cast<int>(DudadNameDisplayType::NameNeoLatinTi);
         ++i)
        names.push_back(DudadNameDisplayTypeExtensions::ToReadableName(static_cast<DudadNameDisplayType>(i)));
    list->AddOptions(names);
    if (auto profile = UserProfile::Active()) list->SetValueWithoutNotify(static_cast<int>(profile->DudadNameDisplay));
    list->RefreshShownValue();
}

void OptionsSceneController::FillMicrophones() {
    engine::Dropdown* list = MicrophoneDropdown.get();
    if (!list) return;
    list->ClearOptions();
    // Entry 0 is the default device, which shifts the real devices by one: devices[2] is entry 3,
    // and OnMicrophoneChanged turns 3 back into devices[2].
    std::vector<std::string> names{Language::Get("default-device")};
    const std::vector<std::string> devices = Devices();
    names.insert(names.end(), devices.begin(), devices.end());
    list->AddOptions(names);
    // Stays 0 when no device is stored or the stored one is not connected. In the second case the
    // list shows the default, but the profile keeps the stored name.
    int selected = 0;
    auto profile = UserProfile::Active();
    if (profile && profile->SelectedMicrophone) {
        // When several devices share the name, the last one.
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i] == *profile->SelectedMicrophone) selected = static_cast<int>(i) + 1;
    }
    list->SetValueWithoutNotify(selected);
    list->RefreshShownValue();
}

// Copies the profile into the controls without notifying, so the labels have to be written here as
// well. It leaves the change callbacks enabled; a caller that goes on to refill the lists has to
// turn them off again.
void OptionsSceneController::SetControlsFromProfile() {
    auto profile = UserProfile::Active();
    if (!profile) {
        areValueChangeCallbacksEnabled = true;
        return;
    }
    areValueChangeCallbacksEnabled = false;
    if (DelaySlider) DelaySlider->SetValueWithoutNotify(static_cast<float>(profile->NoteDelay));
    SetText(delayValueLabel, Ms(profile->NoteDelay));
    if (batSpeedSlider) batSpeedSlider->SetValueWithoutNotify(static_cast<float>(profile->NoteSpeed));
    SetText(batSpeedValueLabel, Percent(profile->NoteSpeed));
    if (musicSpeedSlider) musicSpeedSlider->SetValueWithoutNotify(static_cast<float>(profile->MusicSpeed));
    SetText(musicSpeedValueLabel, Percent(profile->MusicSpeed));

    SetChecked(MelodyCheckbox, profile->UseMelody);
    // Taken before the backing check below, because MelodySetChecked(false) overwrites UseMelody
    // in the profile. The remembered value is what OnBackingChanged restores.
    lastMelodySetting = profile->UseMelody;
    SetChecked(BackingCheckbox, profile->UseBacking);
    SetChecked(AmbientCheckbox, profile->UseAmbient);
    SetChecked(SfxCheckbox, profile->UseSfx);
    if (!profile->UseBacking) {
        MelodySetChecked(false);
        if (MelodyCheckbox) MelodyCheckbox->setInteractable(false);
    } else if (MelodyCheckbox) {
        MelodyCheckbox->setInteractable(true);
    }
    SetInputModeControls();
    areValueChangeCallbacksEnabled = true;
}

// Brings the toggle and both groups of objects in line with the profile's input type. After a
// confirmed mode change this is also what moves the toggle to its new state.
void OptionsSceneController::SetInputModeControls() {
    auto profile = UserProfile::Active();
    if (!profile) return;
    const GameInputType mode = profile->GetGameInputType();
    SetChecked(noRecorderModeToggle, mode == GameInputType::Buttons);
    for (auto& o : recorderModeObjects)
        if (o) o->SetActive(mode == GameInputType::Recorder);
    for (auto& o : noRecorderModeObjects)
        if (o) o->SetActive(mode == GameInputType::Buttons);
}

// Sets the melody from code: tick, mute and profile together. ignoreCallbacks shuts out
// OnMelodyChanged meanwhile, so lastMelodySetting keeps the player's own choice.
void OptionsSceneController::MelodySetChecked(bool on) {
    ignoreCallbacks = true;
    SetChecked(MelodyCheckbox, on);
    ignoreCallbacks = false;
    AudioOverlord::SetMuteMelody(!on);
    if (auto profile = UserProfile::Active()) profile->UseMelody = on;
}

// Looks at both switches: the component set by UpdateRestartWarning and the object that Setup
// deactivates outside a game.
bool OptionsSceneController::IsRestartWarningShown() const {
    engine::TextUGUI* t = needsRestartWarningText.get();
    return t && t->enabled() && t->gameObject()->activeInHierarchy();
}

// Compares with the values at opening, not with the previous change. If the delay was -100 at
// opening, moving it to -90 shows the warning and moving it back to -100 hides it.
void OptionsSceneController::UpdateRestartWarning() {
    // Music speed is read when a song is placed, like the note speed, so it waits as well.
    const bool changed = currentDelay != originalDelay || currentSpeed != originalSpeed ||
                         currentMusicSpeed != originalMusicSpeed || currentMicrophone != originalMicrophone;
    if (engine::TextUGUI* t = needsRestartWarningText.get()) t->setEnabled(changed);
}

void OptionsSceneController::OnDelayChanged(float value) {
    if (!areValueChangeCallbacksEnabled) return;
    // Label and profile get the rounded value, while the slider stays where it was dragged: at -47
    // the label reads "-40 ms". Both limits are multiples of ten, so rounding cannot leave the
    // range.
    currentDelay = RoundDelay(static_cast<int>(value));
    SetText(delayValueLabel, Ms(currentDelay));
    if (auto profile = UserProfile::Active()) profile->NoteDelay = currentDelay;
    UpdateRestartWarning();
}

void OptionsSceneController::OnBatSpeedChanged(float value) {
    if (!areValueChangeCallbacksEnabled) return;
    currentSpeed = RoundSpeed(static_cast<int>(value));
    SetText(batSpeedValueLabel, Percent(currentSpeed));
    if (auto profile = UserProfile::Active()) profile->NoteSpeed = currentSpeed;
    UpdateRestartWarning();
}

void OptionsSceneController::OnMusicSpeedChanged(float value) {
    if (!areValueChangeCallbacksEnabled) return;
    currentMusicSpeed = RoundSpeed(static_cast<int>(value));
    SetText(musicSpeedValueLabel, Percent(currentMusicSpeed));
    if (auto profile = UserProfile::Active()) profile->MusicSpeed = currentMusicSpeed;
    UpdateRestartWarning();
}

void OptionsSceneController::OnDudadNameDisplayChanged(int index) {
    if (!areValueChangeCallbacksEnabled) return;
    // The index is cast to the enum below, so anything outside the known values is logged and the
    // stored choice is kept.
    if (index < 0 || index > static_cast<int>(DudadNameDisplayType::NameNeoLatinTi)) {
        Log::Error("Unknown note-name display " + std::to_string(index));
        return;
    }
    if (auto profile = UserProfile::Active()) profile->DudadNameDisplay = static_cast<DudadNameDisplayType>(index);
}

void OptionsSceneController::OnMicrophoneChanged(int index) {
    if (!areValueChangeCallbacksEnabled) return;
    // Left empty for entry 0, which stores "default device" as no name at all.
    std::optional<std::string> device;
    if (index > 0) {
        const std::vector<std::string> devices = Devices();
        if (index > static_cast<int>(devices.size())) {
            // The device went away since the list was filled: keep what is stored.
            Log::Error("The chosen microphone is no longer present");
            return;
        }
        device = devices[static_cast<size_t>(index) - 1];
    }
    // Reached only with a valid choice, so the profile and currentMicrophone change together or
    // not at all.
    if (auto profile = UserProfile::Active()) profile->SelectedMicrophone = device;
    currentMicrophone = device;
    UpdateRestartWarning();
}

void OptionsSceneController::OnMelodyChanged(bool on) {
    if (ignoreCallbacks) return;
    AudioOverlord::SetMuteMelody(!on);
    if (auto profile = UserProfile::Active()) profile->UseMelody = on;
    // Only a change made through the toggle itself gets here, which makes this the value to return
    // to when the backing comes back on.
    lastMelodySetting = on;
}

// The melody depends on the backing. With both on, switching the backing off also turns the melody
// off and locks its toggle, but lastMelodySetting stays true; switching the backing on again
// unlocks the toggle and restores the melody.
void OptionsSceneController::OnBackingChanged(bool on) {
    AudioOverlord::SetMuteBacking(!on);
    if (auto profile = UserProfile::Active()) profile->UseBacking = on;
    if (MelodyCheckbox) MelodyCheckbox->setInteractable(on);
    MelodySetChecked(on ? lastMelodySetting : false);
}

void OptionsSceneController::OnAmbientChanged(bool on) {
    AudioOverlord::SetMuteAmbient(!on);
    if (auto profile = UserProfile::Active()) profile->UseAmbient = on;
}

void OptionsSceneController::OnSfxChanged(bool on) {
    AudioOverlord::SetMuteSfx(!on);
    if (auto profile = UserProfile::Active()) profile->UseSfx = on;
}

// Shows a localized question and hands over both callbacks. The answer comes later, possibly when
// the dialog is gone, so callbacks that need the dialog hold a Ref and test it first. onCancel may
// be null when refusing needs no action.
void OptionsSceneController::AskFirst(const std::string& key, Callback onConfirm, Callback onCancel) {
    const std::string text = Language::Get(key);
    if (AskConfirmation)
        AskConfirmation(text, std::move(onConfirm), std::move(onCancel));
    else
        ConfirmationDialog::Create(text, std::move(onConfirm), std::move(onCancel));
}

// The mode changes only after confirmation. Until then the toggle is put back to its old state,
// and the handlers that check areValueChangeCallbacksEnabled ignore input. Both answers must turn
// the flag on again, or those controls would stay dead.
void OptionsSceneController::OnNoRecorderModeChanged(bool enabled) {
    if (!areValueChangeCallbacksEnabled) return;
    areValueChangeCallbacksEnabled = false;
    SetChecked(noRecorderModeToggle, !enabled);
    engine::Ref<OptionsSceneController> self(this);
    AskFirst(
        enabled ? "activate-no-recorder-mode" : "activate-recorder-mode",
        [self, enabled] {
            OptionsSceneController* o = self.get();
            if (!o) return;
            if (auto profile = UserProfile::Active()) {
                const GameInputType mode = enabled ? GameInputType::Buttons : GameInputType::Recorder;
                // The type is set first, so that the scores are loaded and the controls refreshed
                // with the new mode in effect.
                profile->SetGameInputType(mode);
                profile->LoadScores();
                o->SetInputModeControls();
                // On Android, Buttons mode turns the melody on. lastMelodySetting is not touched
                // by this, so going back to Recorder restores the player's choice.
                if (UserProfile::RunsOnAndroid)
                    o->MelodySetChecked(mode == GameInputType::Buttons ? true : o->lastMelodySetting);
            }
            o->areValueChangeCallbacksEnabled = true;
        },
        [self] {
            if (OptionsSceneController* o = self.get()) o->areValueChangeCallbacksEnabled = true;
        });
}

void OptionsSceneController::OnLanguageButtonClick() {
    engine::Ref<OptionsSceneController> self(this);
    Callback chosen = [self] {
        OptionsSceneController* o = self.get();
        if (!o) return;
        // Restores the flag to what it was instead of simply setting it, so that a pending
        // input-mode question keeps the handlers off.
        const bool was = o->areValueChangeCallbacksEnabled;
        o->areValueChangeCallbacksEnabled = false;
        o->FillLanguage();
        o->FillDudadNames();
        // Refilled because the default-device entry is a localized text.
        o->FillMicrophones();
        o->areValueChangeCallbacksEnabled = was;
    };
    if (OpenLanguageChooser)
        OpenLanguageChooser(std::move(chosen));
    else
        LanguageChooserDialog::Create(std::move(chosen));
}

void OptionsSceneController::OnResetButtonClick() {
    engine::Ref<OptionsSceneController> self(this);
    AskFirst("tovrik/options-menu/defaults-confirmation", [self] {
        OptionsSceneController* o = self.get();
        auto profile = UserProfile::Active();
        if (!o || !profile) return;
        profile->SetDefaultOptions();
        // Ends with the callbacks enabled, which is why they are turned off again for the lists
        // below.
        o->SetControlsFromProfile();
        // The lists show the defaults at once rather than after the next opening.
        o->areValueChangeCallbacksEnabled = false;
        o->FillDudadNames();
        o->FillMicrophones();
        o->areValueChangeCallbacksEnabled = true;
        // The controls were set without notifying, so no handler has updated these. The original
        // values stay as they were, and the warning appears if a default differs from the value at
        // opening.
        o->currentDelay = profile->NoteDelay;
        o->currentSpeed = profile->NoteSpeed;
        o->currentMusicSpeed = profile->MusicSpeed;
        o->currentMicrophone = profile->SelectedMicrophone;
        // The mutes are set by hand for the same reason. They follow the ticks rather than the
        // profile, after SetControlsFromProfile has applied the rule that no backing means no
        // melody.
        AudioOverlord::SetMuteMelody(!IsChecked(o->MelodyCheckbox));
        AudioOverlord::SetMuteBacking(!IsChecked(o->BackingCheckbox));
        AudioOverlord::SetMuteAmbient(!IsChecked(o->AmbientCheckbox));
        AudioOverlord::SetMuteSfx(!IsChecked(o->SfxCheckbox));
        o->UpdateRestartWarning();
    }, nullptr);
}

void OptionsSceneController::OnDeleteButtonClick() {
    // The callback captures nothing, so it works whether or not the dialog still exists when the
    // answer comes.
    AskFirst("tovrik/options-menu/delete-all-dlc-confirmation", [] { MusicDlcManager::DeleteDlcFolder(true); },
             nullptr);
}

void OptionsSceneController::OnPrivacyButtonClick() {
    const std::string url = SiteAddress + "/privacy";
    if (OpenPrivacyPage)
        OpenPrivacyPage(url);
    else if (!engine::Browser::OpenURL(url))
        Log::Error("The privacy page could not be opened");
}

void OptionsSceneController::OnCreditsButtonClick() {
    SceneLoader::LoadScene(SceneId::Credits, false, SceneLoaderConfiguration::FadeOutSceneDuration,
                           SceneLoaderConfiguration::FadeInSceneDuration);
}

void OptionsSceneController::OnBackButtonClick() {
    if (closing_) return;
    auto profile = UserProfile::Active();
    // Only a running game with a different input type than at opening needs the question.
    // Switching the mode and then back again closes the dialog directly, as does having no
    // profile.
    if (!isInsideGame || !profile || profile->GetGameInputType() == gameInputTypeOnStart) {
        CloseOptions();
        return;
    }
    engine::Ref<OptionsSceneController> self(this);
    // Confirming closes the dialog and leaves the game for the music selection. Cancelling does
    // nothing, so the dialog stays open with the new mode still set.
    AskFirst("exit-because-game-input-type-changed", [self] {
        OptionsSceneController* o = self.get();
        if (!o) return;
        o->CloseOptions();
        SceneLoader::LoadScene(SceneId::MusicSelection, false, SceneLoaderConfiguration::FadeOutSceneDuration,
                               SceneLoaderConfiguration::FadeInSceneDuration);
    }, nullptr);
}

// closing_ is never reset, so a second call, for example from a confirmation answered late, cannot
// start another save and removal. Input is switched off at once because the dialog lives on until
// the end of the frame.
void OptionsSceneController::CloseOptions() {
    if (closing_) return;
    closing_ = true;
    SetIsInteractive(false);
    CloseScroll();
    StartCoroutine(CloseAtEndOfFrame());
}

engine::Routine OptionsSceneController::CloseAtEndOfFrame() {
    co_await engine::WaitForEndOfFrame{};
    // A failed save is logged by the profile; the dialog closes anyway.
    UserProfile::Save();
    if (InputContextComponent* ctx = inputContext.get()) ctx->Disable();
    // Copied to a local before Destroy, so that the call below does not depend on a member of the
    // removed dialog. Nothing after Destroy may touch this object's members.
    std::function<void()> exit = OnExit;
    Dialog::Destroy();
    if (exit) exit();
}

}  // namespace tovrik
