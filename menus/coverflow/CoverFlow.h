/*
 * Turns pointer, key and wheel input into a position along the row of covers, and declares two
 * small components that turn UI pointer events into messages. Clicks and drags have private
 * handlers that take those messages and public methods that take plain values, so the same actions
 * can also be driven without a UI event. The poses of the covers are the job of the referenced
 * CoverFlowAnimation. This class keeps the selection, the recent drag samples and the handles of
 * running movements, and exposes separate flags for clicking and dragging.
 */
#pragma once
// The pack browser of the song selection: the covers of all packs in a perspective row,
// browsed by drag (with inertia and snapping), arrows and wheel; the front cover opens the
// pack's details. It also watches the pack downloads: progress on the covers, a spinning
// indicator, the update button, a background text while there are no covers, and a report
// of repeated connection failures.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/KeyCode.h"
#include "engine/routines/Routine.h"
#include "engine/tween/Tween.h"
#include "framework/input/IInputMapper.h"
#include "framework/input/IInputContext.h"
#include "engine/ui/EventInterfaces.h"
#include "menus/coverflow/CoverFlowAnimation.h"
#include "menus/songselection/PackBrowser.h"

namespace engine {
class GameObject;
class Image;
class Transform;
class RectTransform;
class CanvasGroup;
class Button;
class TextUGUI;
}  // namespace engine

namespace tovrik {

class CoverObject;
class CoverDetails;

// The four messages carry a plain pointer that does not own its object and is null unless the
// sender fills it in. A receiver that needs the object later has to hold it in a Ref instead of
// keeping this pointer.
struct OnClickCoverEvent { engine::GameObject* Obj = nullptr; };
struct OnBeginDragCoversEvent { engine::GameObject* Obj = nullptr; };
struct OnDragCoversEvent { engine::GameObject* Obj = nullptr; };
struct OnEndDragCoversEvent { engine::GameObject* Obj = nullptr; };

// One object plays three roles: component, pack browser and input mapper. Code that knows it only
// as a PackBrowser reaches the game object through Object() and its input contexts through the
// accessors below.
class CoverFlow : public engine::Component, public PackBrowser, public IInputMapper {
public:
    std::string CoverTemplate;
    std::string UpdatingStoreTemplate;  // the background text shown while there are no covers
    engine::Ref<engine::GameObject> Panel;
    engine::Ref<engine::Transform> CoversParent;
    engine::Ref<engine::Button> UpdatePacksButton;
    engine::Ref<engine::Button> coverDetailsBackButton;
    engine::Ref<engine::Transform> downloadingIndicator;
    engine::Ref<CoverDetails> coverDetails;
    engine::Ref<engine::RectTransform> coverDetailsTransform;
    engine::Ref<engine::Image> backgroundImage;
    engine::Ref<engine::Image> blockerImage;
    engine::Ref<InputContextComponent> inputContext;
    engine::Ref<CoverFlowAnimation> coverFlowAnimation;

    static constexpr float VelocityInertia = 4;
    static constexpr float VelocityMultiplier = 100;
    static constexpr float animationCoverDuration = 1.5f;
    // Sets the size of velocityPath. At one sample per velocityPathTimerInterval, five slots span
    // 5/30, about 0.17 seconds, so a longer list or interval makes the remembered drag speed react
    // more slowly.
    static constexpr int listPathLength = 5;
    static constexpr float velocityPathTimerInterval = 1.0f / 30.0f;
    static constexpr float minVelocityInertia = 1;
    static constexpr float inertiaDuration = 1;
    static constexpr float snapDuration = 0.7f;
    static constexpr float stepDuration = 0.25f;
    static constexpr float mouseStrength = 5.5f;
    static constexpr float animationOpenCoverDetailsDuration = 0.5f;
    static constexpr float animationExitCoverDetailsDuration = 0.25f;
    static constexpr float animationFadeCoverFlowDuration = 0.3f;
    static constexpr float animationOpenCoverFlowDuration = 0.5f;
    static constexpr float animationCloseCoverFlowDuration = 0.5f;
    static constexpr float backgroundTintAlpha = 0.59f;
    static constexpr float coverDetailsOutsideScreenX = 1500;
    static constexpr float openCoverX = -530;
    // Degrees wrap at 360, so 330 is the same orientation as -30. Interpolating the plain numbers
    // from 0 to 330 would turn the long way round.
    static constexpr float openCoverYaw = 330;
    static constexpr float openCoverScale = 0.95f;
    // At this rate a full turn takes 3.6 seconds; the sign sets the direction of the spin.
    static constexpr float indicatorDegreesPerSecond = -100;
    static constexpr float watcherFirstWait = 0.25f;
    static constexpr float watcherPollInterval = 1;

    // PackBrowser
    engine::GameObject* Object() override { return gameObject(); }
    InputContextComponent* InputContext() override { return inputContext.get(); }
    engine::CanvasGroup* CanvasGroup() override { return canvasGroup_.get(); }
    void Setup() override;
    void Cleanup() override;
    engine::Sequence AnimateOpenCoverFlow() override;
    engine::Sequence AnimateCloseCoverFlow() override;
    void ShowInformationForSelectedCover() override;
    // Clears only the drag flag: canClick keeps its value, so clicks are not blocked by this call
    // alone. EnableInteraction sets both flags, and therefore also switches clicking back on if
    // something else had turned it off.
    void DisableInteraction() override { canDragCovers = false; }
    void EnableInteraction() { canClick = true, canDragCovers = true; }
    bool AreCoverDetailsOpen() override { return areCoverDetailsOpen_; }
    engine::Transform* CoverDetailsTransform() override;
    InputContextComponent* CoverDetailsInputContext() override;
    MusicList* CoverDetailsMusicList() override;

    void Register(IInputContext& context) override;

    // The index starts at 0 even while the list is empty, so check Covers() before using it to
    // fetch a cover.
    int SelectedCoverIndex() const { return selectedCoverIndex; }
    void SetSelectedCoverIndex(int value);
    // Returns the live list, not a copy. References and iterators into it become invalid when
    // covers are added or removed, so don't hold them across a rebuild.
    const std::vector<engine::Ref<CoverObject>>& Covers() const { return coverList; }
    bool CanClick() const { return canClick; }
    bool CanDragCovers() const { return canDragCovers; }
    bool IsCheckingDownloads() const { return isCheckingDownloads; }
    // The text shown while there are no covers, or null.
    engine::TextUGUI* BackgroundInfoText() const { return backgroundInfoText.get(); }
    // Gives write access to the counter itself. Changing it does not add or remove entries in
    // coverList, so the two can differ afterwards.
    int& numberOfCoversForTests() { return numberOfCovers; }

    // The welcome text of a profile's first visit.
    static std::string WelcomeText();

    // Input (true when consumed).
    bool OnKey(engine::KeyCode key);
    bool OnWheel(float value);
    // Pointer relays (the pointer's X in pixels).
    void BeginDrag(float pointerX);
    void Drag(float pointerX);
    void EndDrag();
    void OnCoverClick(engine::GameObject* obj);
    void OnBlockerClick();
    void OpenCoverDetails(engine::GameObject* obj);
    void CloseCoverDetails();

    void StepLeft();
    void StepRight();
    // Takes a time on the animation's timeline, not a cover index. Cover i is in front at i times
    // the duration per cover: with 1.5 seconds each, cover 2 is in front at 3, and 3.75 lies
    // halfway between covers 2 and 3.
    void gotoAnimationPosition(float time);
    // The update button: the store and the downloaded packs are brought up to date.
    void UpdatePacks();

    void OnDestroy() override;
    void Update() override;

private:
    void initialize();
    void instantiateCovers();
    void createBackgroundText();
    void reopenLastPlayedPack();
    void startDownloadWatcher();
    engine::Routine checkDownloads();
    void pollDownloads();
    void endDownloadWatcher(bool hadUpdates);
    // A routine can spread over several frames, so the selection, the list and the open cover may
    // change between its steps. Read them again after each wait.
    engine::Routine rebuildCovers();
    void animateEnterCoverDetails();
    void animateExitCoverDetails();
    void fadeBlocker(bool open);
    void setCoverTextsAlpha(CoverObject* cover, float alpha, float duration);
    void selectionSortTransformsInParent();
    void moveCoverFlowToRespectivePosition(int index);
    // The target is passed by value, so it stays valid while the routine waits between frames.
    engine::Routine stepRoutine(float target);
    void applyInertiaEffect(float velocity);
    void snapToCover();
    void completeMovers();
    void hideAllInfo();
    void onBeginDrag(const OnBeginDragCoversEvent& e);
    void onDrag(const OnDragCoversEvent& e);
    void onEndDrag(const OnEndDragCoversEvent& e);
    void onClick(const OnClickCoverEvent& e);
    // Static, so it cannot depend on the state of a drag. BeginDrag and Drag have a parameter of
    // the same name, which hides this function wherever a definition keeps that name.
    static float pointerX();
    bool keyListener(engine::KeyCode key, KeyState state);
    bool axisListener(const std::string& axis, float value);

    engine::Ref<engine::CanvasGroup> canvasGroup_;
    bool areCoverDetailsOpen_ = false;
    bool canClick = true;
    bool canDragCovers = true;
    bool isInitialized = false;
    bool listening_ = false;
    engine::Ref<CoverObject> openCover;
    int selectedCoverIndex = 0;
    int numberOfCovers = 0;
    std::vector<engine::Ref<CoverObject>> coverList;
    engine::Tween inertiaTween, snapToCoverTween, openCoverFlowSeq;
    float lastMousePositionX = 0;
    // The braces zero every slot, so slots not yet written read as no movement. Valid indices run
    // from 0 to listPathLength - 1, and operator[] does not check them.
    std::array<float, listPathLength> velocityPath{};
    int currentIndexPath = 0;
    float diffMousePositionXVelocityTimer = 0;
    float lastTimeVelocityTimer = 0;
    // A single handle can refer to one routine at a time. Overwriting it while that routine still
    // runs would lose the means to stop it, leaving two routines to compete over the position.
    engine::RoutineHandle goToAnimation;
    float originalCoverDetailsPositionX = 0;
    engine::Ref<engine::TextUGUI> backgroundInfoText;
    engine::Ref<engine::GameObject> backgroundInfoObject_;
    bool isCheckingDownloads = false;
    int dlcListFailedCount = 0;
    int packsFailedCount = 0;
    // Kept as members because a subscription made in one method can be removed in another only if
    // its id is still known.
    engine::Event<>::Id downloadStartedId_ = 0, deleteCoverId_ = 0;
    engine::Tween blockerTween_;
};

// On a cover's clickable element: a click raises OnClickCoverEvent.
class ClickCoversEventsDispatcher : public engine::Component, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData& e) override;
protected:
    // There is no Update here: the component has work only when its pointer handler is called, so
    // it asks for no stepping.
    bool IsStepped() const override { return false; }
};

// On the drag area: drag begin, drag and end raise the drag messages.
class DragCoversEventsDispatcher : public engine::Component,
                                   public engine::IBeginDragHandler,
                                   public engine::IDragHandler,
                                   public engine::IEndDragHandler {
public:
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
protected:
    // As with the click dispatcher, everything happens inside the three drag handlers and nothing
    // needs a step per frame.
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
