/*
 * Runs the tutorial screen with two components and a class of static registration functions. One
 * component keeps a list of tips and an index into it, and moves on through a timer routine or a
 * click on the tip. The other holds the chart, the board's menu parts and the tips, and switches
 * between chart and board with tween sequences. Both components turn off stepping, so routines,
 * tweens and callbacks drive them.
 */
#pragma once
// The "Finger Tutorial" scene (1900): the finger chart beside the learn-a-note board, with
// rotating tips, for the notes a chosen song needs (Overlord::NotesToLearn) or, from the main
// menu, for any unlocked note.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routines/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "gameplay/tutorial/FingerTutorialController.h"
#include "gameplay/tutorial/FingerTutorialPlaySong.h"

namespace tovrik {

class HintsController : public engine::Component {
public:
    static constexpr float nextTipDelta = 12.0f;
    static constexpr float durationAnimationHintsAppear = 0.2f;

    engine::Ref<engine::TextUGUI> hintsText;  // its object carries a button

    void SetupHints();
    void ResetHints();
    void OnTipClick();

    // Returns a reference to the component's own list, so it must not outlive the component and it
    // changes when the list does.
    const std::vector<std::string>& hints() const { return hints_; }
    int tipIndex() const { return tipIndex_; }
    // Asks the routine handle itself, so there is no second flag to keep in step with the timer.
    bool IsTimerRunning() const { return setNextTipRoutine.IsRunning(); }

    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    void ShowNextTip();
    engine::Routine TimedSetNextTip();
    engine::Button* TipButton() const;

    std::vector<std::string> hints_;
    int tipIndex_ = 0;
    engine::RoutineHandle setNextTipRoutine;
    // Tells whether clickId holds a real connection, since its starting value of 0 could be read
    // as an id.
    bool clickConnected = false;
    int clickId = 0;
};

class FingerTutorialSceneController : public engine::Component {
public:
    static constexpr float animationToSwitchMenusDuration = 1.0f;
    static constexpr float buttonsFadeDuration = 0.3f;
    static constexpr float hintsAnimationDuration = 0.5f;
    // The UI part and the game part are separate transforms on different scales, so each has its
    // own hidden x: 920 for one and 32 for the other.
    static constexpr float RightUIHiddenX = 920.0f;
    static constexpr float RightGameHiddenX = 32.0f;

    // Scene-set parts.
    std::string ChartTemplate = FingerTutorialController::TemplatePath;
    engine::Ref<engine::Transform> chartParent;
    engine::Ref<HintsController> hintsController;
    engine::Ref<FingerTutorialPlaySong> TutorialPlayer;
    engine::Ref<engine::Transform> menuRightUIParent;
    engine::Ref<engine::Transform> menuRightGameParent;
    engine::Ref<engine::Image> menuRightBackgroundImage;
    engine::Ref<engine::CanvasGroup> hintsParent;
    engine::Ref<engine::Image> toTutorialButton, toBoardButton, skipButton;

    // Scene-bound buttons.
    void OnToTutorialButtonClick();
    void OnToBoardButtonClick();
    void OnSkipButtonClick();

    FingerTutorialController* fingerTutorial() const { return fingerTutorial_.get(); }
    bool CanClickToOpenRightMenu() const { return canClickToOpenRightMenu; }
    // The note the board practises: the first note to learn, else the chart's note.
    int NoteToPractise() const;

    void Start() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    void OnNoteSelected(const FluteNoteTutorialButtonClickedEvent& e);
    void OnChartExit();
    void StartBoard();
    void CloseBoard();
    void SkipConfirmed();
    engine::Sequence OpeningSequence();
    engine::Sequence ClosingSequence();
    bool ButtonsMode() const;

    engine::Ref<FingerTutorialController> fingerTutorial_;
    bool canClickToOpenRightMenu = false;
    bool isFirstTimeOpenRightMenu = true;
    bool listening_ = false;
    int exitId_ = 0;
    // Kept as a member so that a sequence begun in one method can still be reached from another.
    engine::Sequence boardSequence_;
};

class FingerTutorialScene {
public:
    static constexpr const char* SceneName = "Finger Tutorial";
    // Exercise board anchors (units, local to the board's note container).
    static constexpr float NoteStartX = -10.0f;
    // With NoteStartX at -10, a note has 10 - (-10) = 20 units to travel to the hit line.
    static constexpr float HitLineX = 10.0f;
    static constexpr float TopLaneY = 3.0f;
    static constexpr float LaneSpacing = 1.0f;

    static void Register();
    static void RegisterTemplates();
};

}  // namespace tovrik
