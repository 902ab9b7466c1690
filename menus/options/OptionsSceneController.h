#pragma once
// The options dialog: the active profile's options (language, note names, microphone, note
// delay, note and music speed, the four sound channels, input mode), reset to defaults, delete
// all downloaded packs, privacy page and credits. Every change goes into the profile at once;
// the profile is saved when the dialog closes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/routines/Routine.h"
#include "framework/dialogs/Dialog.h"
#include "music/profiles/GameInputType.h"

namespace engine {
class Button;
class Dropdown;
class GameObject;
class Image;
class RectTransform;
class Slider;
class TextUGUI;
class Toggle;
}  // namespace engine

namespace tovrik {

class InputContextComponent;

// A scroll-shaped dialog: two rolls with a mask between them that unrolls on opening.
class ScrollDialogController : public Dialog {
public:
    static constexpr float OpenAnimDuration = 1.0f;
    static constexpr float AnimDelay = 0.05f;
    static constexpr float RolledTopY = 35.0f;
    static constexpr float RolledBottomY = -35.0f;
    static constexpr float RolledMaskHeight = 120.0f;

    engine::Ref<engine::RectTransform> PapyrusTop;
    engine::Ref<engine::RectTransform> PapyrusBottom;
    engine::Ref<engine::RectTransform> Mask;

    void OpenScroll();
    void CloseScroll();
    void OnDestroy() override;

private:
    void KillScrollTweens();
    bool laidOut_ = false;
    float topY_ = 0, bottomY_ = 0;
    engine::Vector2 maskSize_{};
};

class OptionsSceneController : public ScrollDialogController {
public:
    static constexpr const char* kTemplatePath = "Prefabs/Options Menu";
    static constexpr int DelayMinValue = -800;
    static constexpr int DelayMaxValue = 100;
    static constexpr int BatSpeedMinValue = 50;
    static constexpr int BatSpeedMaxValue = 300;
    static constexpr int MusicSpeedMinValue = 50;
    static constexpr int MusicSpeedMaxValue = 150;

    using Ask = std::function<void(const std::string& text, Callback onConfirm, Callback onCancel)>;
    // Seams for the confirmations, the language chooser and the device list (tests replace them).
    static inline Ask AskConfirmation;
    static inline std::function<void(Callback onChosen)> OpenLanguageChooser;
    static inline std::function<std::vector<std::string>()> ListMicrophones;
    static inline std::function<void(const std::string& url)> OpenPrivacyPage;
    static inline std::string SiteAddress = "https://www.corvalen.com";
    static inline bool OfflineBuild = false;

    // Set by the template.
    engine::Ref<engine::Toggle> noRecorderModeToggle;
    std::vector<engine::Ref<engine::GameObject>> recorderModeObjects, noRecorderModeObjects;
    engine::Ref<engine::Toggle> MelodyCheckbox, BackingCheckbox, AmbientCheckbox, SfxCheckbox;
    engine::Ref<engine::Slider> DelaySlider, batSpeedSlider, musicSpeedSlider;
    engine::Ref<engine::TextUGUI> delayValueLabel, batSpeedValueLabel, musicSpeedValueLabel;
    engine::Ref<engine::Button> DeleteButton;
    engine::Ref<engine::TextUGUI> languageText, needsRestartWarningText, versionText;
    engine::Ref<engine::Dropdown> DudadNameDisplayDropdown, MicrophoneDropdown;
    engine::Ref<engine::Slider> ScrollBar;
    engine::Ref<engine::GameObject> blocker;

    // After the dialog has saved and removed itself.
    std::function<void()> OnExit;

    // Makes the dialog from its template; null (logged) when it cannot be made.
    static OptionsSceneController* Create(bool isInsideGame, engine::Transform* parent = nullptr);
    // Registers the template and hooks the main menu and the pause menu to it.
    static void Register();

    void Setup(bool insideGame);
    engine::Routine StartAsRoutine() override;

    // Wired to the controls.
    void OnDelayChanged(float value);
    void OnBatSpeedChanged(float value);
    void OnMusicSpeedChanged(float value);
    void OnDudadNameDisplayChanged(int index);
    void OnMicrophoneChanged(int index);
    void OnMelodyChanged(bool on);
    void OnBackingChanged(bool on);
    void OnAmbientChanged(bool on);
    void OnSfxChanged(bool on);
    void OnNoRecorderModeChanged(bool enabled);
    void OnLanguageButtonClick();
    void OnResetButtonClick();
    void OnDeleteButtonClick();
    void OnPrivacyButtonClick();
    void OnCreditsButtonClick();
    void OnBackButtonClick();

    static int RoundDelay(int v);
    static int RoundSpeed(int v);

    bool IsInsideGame() const { return isInsideGame; }
    bool IsClosing() const { return closing_; }
    bool IsRestartWarningShown() const;
    int CurrentDelay() const { return currentDelay; }
    int CurrentSpeed() const { return currentSpeed; }
    const std::optional<std::string>& CurrentMicrophone() const { return currentMicrophone; }

protected:
    bool IsStepped() const override { return false; }

private:
    void FillLanguage();
    void FillDudadNames();
    void FillMicrophones();
    void SetControlsFromProfile();
    void SetInputModeControls();
    void MelodySetChecked(bool on);
    void UpdateRestartWarning();
    void CloseOptions();
    engine::Routine CloseAtEndOfFrame();
    engine::Routine SettleScrollBar();
    void AskFirst(const std::string& key, Callback onConfirm, Callback onCancel);

    bool lastMelodySetting = false;
    int originalDelay = 0, currentDelay = 0;
    int originalSpeed = 0, currentSpeed = 0;
    int originalMusicSpeed = 0, currentMusicSpeed = 0;
    std::optional<std::string> originalMicrophone, currentMicrophone;
    bool areValueChangeCallbacksEnabled = false;
    bool isInsideGame = false;
    GameInputType gameInputTypeOnStart{};
    bool ignoreCallbacks = false;
    bool closing_ = false;
};

}  // namespace tovrik
