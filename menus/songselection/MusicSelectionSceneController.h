/*
 * Declares the two components of the song selection menu and the state they carry from one
 * callback to the next. The controller mixes references wired in the scene, which may be empty,
 * with parts it makes itself when it starts. Recorded heights and X positions let its animations
 * return to the scene's own layout, while the stored sequence and subscription ids let OnDestroy
 * undo what was started. The slider component works beside it through the global auto-play type.
 */
#pragma once
// The song selection scene's controller: shows, inside a paper scroll, the main song list or
// the pack browser, hosts the sheet-music panel, offers the way back from the note buttons to
// the recorder, and shows the first-visit and new-level messages.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Slider;
class TextUGUI;
class Toggle;
class Transform;
}  // namespace engine

namespace tovrik {

class MusicList;
class MusicSheetController;
class PackBrowser;
struct SheetButtonClickEvent;

// Tells the sheet handlers which list to move. It changes in the last callback of a switch, not
// when the switch begins.
enum class MusicSelectionMenuState { MainList = 0, DlcList = 1 };

class MusicSelectionSceneController : public engine::Component {
public:
    // Distance that takes a part out of view: the lists go to -2200, while the sheet panel waits
    // on the positive side.
    static constexpr float MenuMoveDelta = 2200;
    static constexpr float MenuMoveDuration = 0.2f;
    static constexpr float MenuScaleDuration = 0.2f;
    static constexpr float ButtonsDisappearDuration = 0.2f;
    static constexpr float PapyrusOpenDuration = 1.0f;
    static constexpr float PapyrusCloseDuration = 0.5f;
    // Closed pose of the scroll. The open pose has no constants, as Setup reads it from the scene.
    static constexpr float papyrusTopClosedY = 45;
    static constexpr float papyrusBottomClosedY = -45;
    static constexpr float maskSizeDeltaClosedY = 70;
    // Resting scale of the main list, restored after each shrink to 0; the pack details rest at 1.
    static constexpr float MainListScale = 1.3f;
    static constexpr const char* UnlockSound = "Sounds/Unlock";

    // Makers of the parts other subsystems own; unset, the scene goes without them.
    static inline std::function<PackBrowser*(engine::Transform* parent)> BuildPackBrowser;
    // The offline build hides every online feature.
    static inline bool OfflineBuild = false;

    // Wired in the scene.
    std::string musicListTemplate;
    std::string sheetMenuTemplate;
    engine::Ref<engine::Transform> globalObjectsParent;
    engine::Ref<engine::Button> sceneBackButton;
    engine::Ref<engine::Button> switchToRecorderModeButton;
    engine::Ref<engine::Button> dlcListButton;
    engine::Ref<engine::Button> mainListButton;
    engine::Ref<engine::Toggle> customListToggle;
    engine::Ref<engine::Slider> autoPlaySlider;
    engine::Ref<engine::RectTransform> mainListMovableParent;
    engine::Ref<engine::RectTransform> papyrusTop;
    engine::Ref<engine::RectTransform> papyrusBottom;
    engine::Ref<engine::RectTransform> mask;
    engine::Ref<engine::Transform> musicListParent;
    engine::Ref<engine::Transform> coverFlowParent;  // where the pack browser goes

    MusicList* mainMusicList() const { return mainMusicList_.get(); }
    MusicSheetController* musicSheetController() const { return musicSheetController_.get(); }
    PackBrowser* coverFlow() const { return coverFlow_; }
    MusicSelectionMenuState musicSelectionMenuState() const { return musicSelectionMenuState_; }

    // Stops a switch still playing and starts the new one. With skipAnimations the sequence is
    // completed at once, callbacks included.
    void SwitchMusicList(bool isMainList, bool skipAnimations);

    // Button handlers.
    void OnBackButtonClick();
    void OnDlcListButtonClick();
    void OnMainListButtonClick();
    void OnCustomListToggleValueChanged(bool isOn);
    void OnSwitchToRecorderModeButtonClick();
    void AutoPlaySliderValueChanged(float value);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    // The sequence is returned while still open to additions, so callers can insert further tweens
    // or attach a completion callback.
    engine::Sequence AnimatePapyrus(float topY, float bottomY, float maskY, float duration, engine::Ease ease);
    engine::Sequence OpenPapyrus();
    engine::Sequence ClosePapyrus();
    engine::Sequence OpenMainList();
    engine::Sequence OpenPacks();
    void Setup();
    void ShowMessages();

    void OnSheetButtonClick(const SheetButtonClickEvent& e);
    void ExitFromMusicSheetMenu();
    void OnEnterCoverDetails();
    void OnExitCoverDetails();
    // Fades through a CanvasGroup, which is added to the button if it has none.
    void FadeButton(engine::Button* button, bool show);
    void SetButtonActive(engine::Button* button, bool active);

    engine::Ref<MusicList> mainMusicList_;
    // Null when no browser was made. The Ref below follows the object behind this raw pointer, so
    // that OnDestroy can tell whether it is still there.
    PackBrowser* coverFlow_ = nullptr;
    engine::Ref<engine::Object> coverFlowOwner_;
    engine::Ref<MusicSheetController> musicSheetController_;
    // These two are written when the sheet panel opens and read when it closes; each belongs to
    // one menu state.
    float coverDetailsOriginalX_ = 0;
    float musicSelectionOriginalX_ = 0;
    MusicSelectionMenuState musicSelectionMenuState_ = MusicSelectionMenuState::MainList;
    // Read once in Setup, before the scroll is first closed.
    float papyrusTopOpenY_ = 0;
    float papyrusBottomOpenY_ = 0;
    float maskSizeDeltaOpenY_ = 0;
    // The current switch, kept so that the next switch or OnDestroy can kill it.
    engine::Sequence switchSequence_;
    engine::Event<>::Id enterDetailsId_ = 0, exitDetailsId_ = 0, sheetExitId_ = 0;
    bool listening_ = false;
};

// The auto-play slider: shows and stores the auto-play type of the next song.
class AutoPlaySlider : public engine::Component {
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::TextUGUI> text;

    static std::string TypeName(int value);
    void Awake() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    void OnValueChanged(float value);
    // Zero means that no listener was added, so there is nothing to remove.
    int listener_ = 0;
};

}  // namespace tovrik
