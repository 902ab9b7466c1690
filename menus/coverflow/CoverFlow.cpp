/*
 * Moves a row of pack covers along one timeline, on which cover i is in front at i times
 * animationCoverDuration. Dragging, gliding, snapping and stepping pass through
 * gotoAnimationPosition, which sets the time and derives the selected index from it. Clicking the
 * front cover opens the details panel and lifts that cover out of the row until the panel closes;
 * canClick and canDragCovers hold input back meanwhile. A coroutine polls the store during
 * downloads and finally settles the update button. Sibling order decides what is in front: the
 * last child is the front cover.
 */
#include "menus/coverflow/CoverFlow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/events/Events.h"
#include "framework/input/IInputContext.h"
#include "framework/input/InputContextComponent.h"
#include "framework/localization/Language.h"
#include "menus/coverflow/CoverDetails.h"
#include "menus/coverflow/CoverObject.h"
#include "menus/coverflow/WelcomeCoverFlowDialog.h"
#include "music/packs/MusicDlcManager.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "music/profiles/VisitedPacksData.h"
#include "music/songs/PackInfo.h"

namespace tovrik {

using engine::Quaternion;
using engine::Vector3;

namespace {
int roundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }

// Replaces the first {0}; a translation without the placeholder comes back unchanged.
std::string WithArgument(std::string text, const std::string& value) {
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

bool HasStore() { return MusicDlcManager::instance() != nullptr; }
}  // namespace

std::string CoverFlow::WelcomeText() {
    return "<size=80>" + WithArgument(Language::Get("additional-gallery-welcome"), Language::Get("app-name")) +
           "</size>\n\n\n<size=60>" + Language::Get("additional-gallery-download-information") + "\n\n\n" +
           Language::Get("additional-gallery-internet-information") + "</size>";
}

void CoverFlow::Setup() {
    if (auto profile = UserProfile::Active(); profile && profile->IsFirstTimeOpenCoverFlow) {
        WelcomeCoverFlowDialog::Create(WelcomeText(), nullptr);
        // Cleared and saved as soon as the dialog is asked for, so the next opening with this
        // profile skips it.
        profile->IsFirstTimeOpenCoverFlow = false;
        UserProfile::Save();
    }
    // A later Setup keeps the existing covers and just restores their sibling order.
    if (!isInitialized) initialize();
    else selectionSortTransformsInParent();
    // Needs the cover list, so it has to come after initialize.
    reopenLastPlayedPack();
    startDownloadWatcher();
    // Setup can run again without a Cleanup; the flag prevents a second set of listeners, which
    // would handle one drag or click twice.
    if (!listening_) {
        listening_ = true;
        Events::AddListener(this, &CoverFlow::onBeginDrag);
        Events::AddListener(this, &CoverFlow::onDrag);
        Events::AddListener(this, &CoverFlow::onEndDrag);
        Events::AddListener(this, &CoverFlow::onClick);
        if (auto* d = coverDetails.get()) {
            // The open cover is outside the row and is not polled, so closing the panel first
            // brings it back to show its progress. The returned id is what Cleanup needs to remove
            // this handler.
            downloadStartedId_ = d->OnDownloadStarted.Add([this] {
                if (areCoverDetailsOpen_) CloseCoverDetails();
                startDownloadWatcher();
            });
            deleteCoverId_ = d->OnDeleteCover.Add([this] {
                if (selectedCoverIndex >= 0 && selectedCoverIndex < static_cast<int>(coverList.size()))
                    if (auto* c = coverList[static_cast<std::size_t>(selectedCoverIndex)].get()) c->AnimateInDisk();
            });
        }
    }
    setEnabled(true);
    if (auto* ic = inputContext.get()) ic->Enable();
}

void CoverFlow::initialize() {
    if (auto* panel = Panel.get()) canvasGroup_ = engine::Ref<engine::CanvasGroup>(panel->GetComponent<engine::CanvasGroup>());
    if (auto* b = UpdatePacksButton.get()) b->onClick.Add([this] { UpdatePacks(); });
    if (auto* b = coverDetailsBackButton.get()) b->onClick.Add([this] {
        if (canClick && areCoverDetailsOpen_) CloseCoverDetails();
    });
    instantiateCovers();
    if (HasStore()) MusicDlcManager::UpdateStore();
    if (auto* rt = coverDetailsTransform.get()) {
        // The resting x has to be read before the panel is pushed off screen, because the enter
        // animation slides back to it.
        originalCoverDetailsPositionX = rt->anchoredPosition().x;
        rt->setAnchoredPosition({coverDetailsOutsideScreenX, rt->anchoredPosition().y});
        rt->setLocalScale(Vector3(0, 0, 0));
    }
    if (auto* d = coverDetails.get()) d->gameObject()->SetActive(false);
    isInitialized = true;
}

void CoverFlow::createBackgroundText() {
    if (backgroundInfoText || UpdatingStoreTemplate.empty()) return;
    // An object can be left over whose text is gone; it is removed so that two backgrounds do not
    // overlap.
    if (backgroundInfoObject_) engine::Object::Destroy(backgroundInfoObject_.get());
    engine::GameObject* go = engine::Templates::Instantiate(UpdatingStoreTemplate, Panel ? Panel->transform() : transform());
    if (!go) return;
    backgroundInfoObject_ = go;
    backgroundInfoText = engine::Ref<engine::TextUGUI>(go->GetComponentInChildren<engine::TextUGUI>());
    if (!backgroundInfoText) {
        engine::Log::Error("The background text template has no text: " + UpdatingStoreTemplate);
        engine::Object::Destroy(go);
    }
}

// Ends in one of three ways: a notice when the refreshed store list is empty, a bare background
// text when there is no pack information yet, or a row of covers. It does not clear old cover
// objects, so a rebuild has to empty CoversParent first.
void CoverFlow::instantiateCovers() {
    coverList.clear();
    numberOfCovers = 0;
    selectedCoverIndex = 0;
    const std::vector<std::string> ids = HasStore() ? MusicDlcManager::GetPackList() : std::vector<std::string>();
    if (ids.empty() && HasStore() && MusicDlcManager::HasUpdatedDlcList()) {
        createBackgroundText();
        if (auto* text = backgroundInfoText.get()) text->setText(Language::Get("tovrik/main-menu/coming-soon"));
        return;
    }
    const auto packs = PackInfo::GetPackInfoList(ids);
    if (packs.empty()) {
        createBackgroundText();
        return;
    }
    std::vector<CoverObject*> covers;
    for (std::size_t i = 0; i < packs.size(); ++i) {
        engine::GameObject* go = engine::Templates::Instantiate(CoverTemplate, CoversParent.get());
        CoverObject* cover = go ? go->GetComponent<CoverObject>() : nullptr;
        if (!cover) {
            engine::Log::Error("The cover template has no cover: " + CoverTemplate);
            // The failed object is already a child of CoversParent, which the sort at the end
            // walks, so it must go at once.
            if (go) engine::Object::DestroyImmediate(go);
            continue;
        }
        // Counts the covers made, not the packs tried, so a skipped pack leaves no gap. If the
        // second of three packs fails, the third gets index 1, which keeps index and timeline
        // position in step.
        const int index = static_cast<int>(covers.size());
        go->setName(std::to_string(index));
        cover->SetupCover(index, packs[i]);
        const float f = static_cast<float>(index);
        // Spreads the row to the right and backwards: cover 0 stands at the origin facing forward,
        // and cover 2 at x 800, z 800, turned by 20 degrees.
        go->transform()->setLocalPosition(Vector3(400 * f, 0, 400 * f));
        go->transform()->setLocalRotation(index > 0 ? Quaternion::Euler(0, 20, 0) : Quaternion::identity());
        coverList.emplace_back(cover);
        covers.push_back(cover);
    }
    numberOfCovers = static_cast<int>(covers.size());
    if (auto* anim = coverFlowAnimation.get()) {
        anim->Initiate(CoverFlowAnimation::Config{400, 20, 400, 20}, animationCoverDuration, covers);
        // The placement above, and the side covers' texts faded as the timeline fades them.
        anim->Goto(0);
    }
    selectionSortTransformsInParent();
}

// Orders the children from far to near, so the cover with the smallest z comes last and lies in
// front. Children at z 0, 400, 800 become 800, 0, 400 after the first pass and 800, 400, 0 after
// the second.
void CoverFlow::selectionSortTransformsInParent() {
    engine::Transform* parent = CoversParent.get();
    if (!parent) return;
    const int n = parent->childCount();
    for (int i = 0; i < n; ++i) {
        int best = i;
        for (int j = i + 1; j < n; ++j)
            if (parent->GetChild(j)->localPosition().z > parent->GetChild(best)->localPosition().z) best = j;
        if (best != i) parent->GetChild(best)->SetSiblingIndex(i);
    }
}

// Raises each cover between the old and the new index in turn, ending with the new one. Going from
// 1 to 3 raises 2 and then 3, so 3 lies in front with 2 right behind it, even when one frame skips
// over a cover. Indices outside the list are passed over.
void CoverFlow::SetSelectedCoverIndex(int b) {
    const int a = selectedCoverIndex;
    if (a != b) {
        const int dir = b > a ? 1 : -1;
        for (int i = a + dir; i != b + dir; i += dir)
            if (i >= 0 && i < static_cast<int>(coverList.size()))
                if (auto* c = coverList[static_cast<std::size_t>(i)].get()) c->transform()->SetAsLastSibling();
    }
    selectedCoverIndex = b;
}

void CoverFlow::gotoAnimationPosition(float time) {
    auto* anim = coverFlowAnimation.get();
    if (!anim) return;
    anim->Goto(time);
    // Uses the time the timeline really took, not the one asked for, so a request beyond either
    // end still gives the index of the cover shown. At 1.6 cover durations the index is 2.
    SetSelectedCoverIndex(roundHalfEven(anim->Elapsed() / animationCoverDuration));
}

void CoverFlow::hideAllInfo() {
    for (auto& c : coverList)
        if (auto* cover = c.get()) cover->HideInfoAndDisk();
}

void CoverFlow::ShowInformationForSelectedCover() {
    if (coverList.empty() || selectedCoverIndex < 0 || selectedCoverIndex >= static_cast<int>(coverList.size())) return;
    if (auto* c = coverList[static_cast<std::size_t>(selectedCoverIndex)].get()) c->ShowCoverInformation();
}

// Finishes running movement so the caller starts from a settled row. The order matters: completing
// the inertia runs its handler, which starts a snap, so the snap has to be completed last or it
// would keep moving the row.
void CoverFlow::completeMovers() {
    if (openCoverFlowSeq.IsActive()) openCoverFlowSeq.Complete(true);
    if (inertiaTween.IsActive()) inertiaTween.Complete(true);
    if (snapToCoverTween.IsActive()) snapToCoverTween.Complete(true);
}

// The arrow and enter keys return true even when nothing moves, for example at the end of the row.
// With the panel open or a step playing, false is returned for them too.
bool CoverFlow::OnKey(engine::KeyCode key) {
    if (areCoverDetailsOpen_ || !canClick) return false;
    switch (key) {
        case engine::KeyCode::LeftArrow: StepLeft(); return true;
        case engine::KeyCode::RightArrow: StepRight(); return true;
        case engine::KeyCode::Return:
        case engine::KeyCode::KeypadEnter:
            if (selectedCoverIndex >= 0 && selectedCoverIndex < static_cast<int>(coverList.size()))
                if (auto* c = coverList[static_cast<std::size_t>(selectedCoverIndex)].get()) OpenCoverDetails(c->gameObject());
            return true;
        default: return false;
    }
}

// Downward values step left and upward ones right; a zero moves nothing but still returns true.
bool CoverFlow::OnWheel(float value) {
    if (areCoverDetailsOpen_ || !canClick) return false;
    if (value < 0) StepLeft();
    else if (value > 0) StepRight();
    return true;
}

void CoverFlow::Register(IInputContext& context) {
    for (auto key : {engine::KeyCode::LeftArrow, engine::KeyCode::RightArrow, engine::KeyCode::Return,
                     engine::KeyCode::KeypadEnter})
        context.AddKeyListener(key, KeyState::Down, KeyCallback(this, &CoverFlow::keyListener));
    context.AddAxisListener("Mouse ScrollWheel", AxisCallback(this, &CoverFlow::axisListener));
}

void CoverFlow::StepLeft() {
    // Comes before the index test, since finishing a snap can change the selected index.
    completeMovers();
    if (selectedCoverIndex > 0) moveCoverFlowToRespectivePosition(selectedCoverIndex - 1);
}

void CoverFlow::StepRight() {
    completeMovers();
    if (selectedCoverIndex < numberOfCovers - 1) moveCoverFlowToRespectivePosition(selectedCoverIndex + 1);
}

void CoverFlow::moveCoverFlowToRespectivePosition(int index) {
    // Two step routines at once would both set the timeline, each towards its own target. The
    // stopped one cannot restore canClick, but the new one does so at its end.
    if (goToAnimation) StopCoroutine(goToAnimation);
    SetSelectedCoverIndex(index);
    goToAnimation = StartCoroutine(stepRoutine(static_cast<float>(index) * animationCoverDuration));
}

// Moves the row to a timeline position over several frames with clicks blocked, and shows the
// cover's information only once it has arrived.
engine::Routine CoverFlow::stepRoutine(float target) {
    canClick = false;
    auto* anim = coverFlowAnimation.get();
    const float start = anim ? anim->Elapsed() : 0.0f;
    hideAllInfo();
    float u = 0;
    while (u < stepDuration) {
        co_await engine::NextFrame{};
        u += engine::Time::deltaTime();
        // The factor 4 makes the travel take a quarter of a second: at u = 0.1 the row is 0.4 of
        // the way, and from u = 0.25 on the minimum holds it at the target while the loop runs
        // out.
        gotoAnimationPosition(start + std::min(4 * u, 1.0f) * (target - start));
    }
    canClick = true;
    ShowInformationForSelectedCover();
}

float CoverFlow::pointerX() { return engine::Input::mousePosition().x; }

void CoverFlow::BeginDrag(float x) {
    if (!canDragCovers) return;
    canClick = false;
    // Killed rather than completed, so the row is caught where it is; completing the glide would
    // run its handler and start a snap under the pointer. The opening sequence is completed
    // instead, because its covers have not reached their places yet.
    inertiaTween.Kill();
    snapToCoverTween.Kill();
    if (openCoverFlowSeq.IsActive()) openCoverFlowSeq.Complete(true);
    lastMousePositionX = x;
    diffMousePositionXVelocityTimer = 0;
    lastTimeVelocityTimer = engine::Time::realtimeSinceStartup();
    // Marks the slots as unused, so a short drag is averaged over just the samples it took.
    velocityPath.fill(-1);
    currentIndexPath = 0;
}

// Turns pointer movement into timeline movement and collects speed samples on the way for EndDrag.
void CoverFlow::Drag(float x) {
    if (!canDragCovers) return;
    const float width = static_cast<float>(std::max(1, engine::Screen::width()));
    // Measured as a share of the screen width, so a drag feels the same at any resolution: 192
    // pixels on a 1920 wide screen give 0.1 times mouseStrength. The minimum of 1 avoids dividing
    // by a zero width.
    const float dx = (x - lastMousePositionX) / width * mouseStrength;
    lastMousePositionX = x;
    diffMousePositionXVelocityTimer += dx;
    const float now = engine::Time::realtimeSinceStartup();
    const float elapsed = now - lastTimeVelocityTimer;
    // Movement is summed until the interval has passed and stored as one speed, which evens out
    // single frames: 0.3 moved in 0.1 seconds is stored as 3. When the array is full the oldest
    // sample is overwritten.
    if (elapsed >= velocityPathTimerInterval) {
        velocityPath[static_cast<std::size_t>(currentIndexPath)] = diffMousePositionXVelocityTimer / elapsed;
        currentIndexPath = (currentIndexPath + 1) % listPathLength;
        diffMousePositionXVelocityTimer = 0;
        lastTimeVelocityTimer = now;
    }
    // Subtracted because pulling the row to the right brings back covers with lower indices.
    if (auto* anim = coverFlowAnimation.get()) gotoAnimationPosition(anim->Elapsed() - dx);
    hideAllInfo();
}

// Averages the stored speeds and either lets the row glide on or snaps it to the nearest cover.
// Slots fill from the start, so the first empty one ends the sum: 2, 4 and an empty slot give 3. A
// drag too short for one sample counts as speed 0.
void CoverFlow::EndDrag() {
    if (!canDragCovers) return;
    // A sample of -1 marks an empty slot (a real speed of exactly -1 reads as empty too).
    float sum = 0;
    int count = 0;
    for (float v : velocityPath) {
        if (v == -1) break;
        sum += v;
        ++count;
    }
    const float v = count > 0 ? sum / static_cast<float>(count) : 0.0f;
    if (std::fabs(v) > VelocityInertia) applyInertiaEffect(v);
    else snapToCover();
    canClick = true;
}

// Lets the row glide by tweening the speed, not the position: the speed falls towards 0.3 of its
// start while each update moves the timeline by the current value. A start of 10 eases to 3, and
// one of -10 to -3.
void CoverFlow::applyInertiaEffect(float v) {
    float end = 0.3f * v;
    // Keeps the final speed from getting too small, with the sign of the drag so the row does not
    // turn round.
    if (std::fabs(end) < minVelocityInertia) end = std::copysign(minVelocityInertia, v);
    // Shared by the tween's getter, setter and update handler, which go on running after this call
    // has returned.
    auto w = std::make_shared<float>(v);
    engine::Tweener<float> t = engine::DOTween::To([w] { return *w; }, [w](float x) { *w = x; }, end, inertiaDuration);
    t.SetEase(engine::Ease::OutQuad);
    inertiaTween = t;
    // The handlers hold a reference instead of this, so one that fires after the object is
    // destroyed finds null and does nothing.
    engine::Ref<CoverFlow> self(this);
    t.OnUpdate([self, w] {
        CoverFlow* flow = self.get();
        if (!flow || !flow->coverFlowAnimation) return;
        auto* anim = flow->coverFlowAnimation.get();
        flow->gotoAnimationPosition(anim->Elapsed() - *w / VelocityMultiplier);
        const float pct = anim->ElapsedPercentage();
        // The row has reached its first or last cover, so the glide ends early; completing it runs
        // the handler below and so still snaps.
        if (pct == 0.0f || pct == 1.0f) flow->inertiaTween.Complete(true);
    });
    t.OnComplete([self] {
        if (CoverFlow* flow = self.get()) flow->snapToCover();
    });
}

// Brings the row to rest on the nearest cover and then shows its information: 2.4 cover durations
// go back to 2, and 2.6 go on to 3.
void CoverFlow::snapToCover() {
    auto* anim = coverFlowAnimation.get();
    if (!anim) return;
    const float from = anim->Elapsed();
    const float target = static_cast<float>(roundHalfEven(from / animationCoverDuration)) * animationCoverDuration;
    engine::Ref<CoverFlow> self(this);
    // Already exactly on a cover, so there is nothing to tween and the information appears at
    // once.
    if (target == from) {
        ShowInformationForSelectedCover();
        return;
    }
    auto time = std::make_shared<float>(from);
    engine::Tweener<float> t = engine::DOTween::To([time] { return *time; }, [time](float x) { *time = x; }, target, snapDuration);
    snapToCoverTween = t;
    t.OnUpdate([self, time] {
        if (CoverFlow* flow = self.get()) flow->gotoAnimationPosition(*time);
    });
    t.OnComplete([self, time, target] {
        if (CoverFlow* flow = self.get()) {
            // Sets the exact end position before the information is shown, so the selected index
            // is the target cover's.
            flow->gotoAnimationPosition(target);
            flow->ShowInformationForSelectedCover();
        }
    });
}

// Decides what a click means: with the panel open it closes it, on a cover further back it scrolls
// there, and on the front cover it opens the details.
void CoverFlow::OnCoverClick(engine::GameObject* obj) {
    if (!canClick || !obj) return;
    // Settles the row first, because a running movement may still change which cover is in front.
    completeMovers();
    if (areCoverDetailsOpen_) {
        CloseCoverDetails();
        return;
    }
    // A cover behind comes to the front; the front cover opens.
    engine::Transform* coversParent = CoversParent.get();
    // The click may land on a child of the cover, such as its picture, so the cover is looked up
    // through the parents.
    CoverObject* cover = obj->GetComponentInParent<CoverObject>();
    if (cover && coversParent && cover->transform()->parent() == coversParent &&
        cover->transform()->GetSiblingIndex() != coversParent->childCount() - 1) {
        moveCoverFlowToRespectivePosition(cover->Index);
        return;
    }
    OpenCoverDetails(obj);
}

void CoverFlow::OnBlockerClick() {
    // While the panel is open this reaches the closing branch of OnCoverClick, so a click beside
    // the panel closes it.
    if (auto* c = openCover.get()) OnCoverClick(c->gameObject());
}

void CoverFlow::OpenCoverDetails(engine::GameObject* obj) {
    if (!obj) return;
    CoverObject* cover = obj->GetComponentInParent<CoverObject>();
    if (!cover || !cover->PackInfo) return;
    // A pack still downloading keeps its cover in the row, where the watcher goes on updating its
    // progress.
    if (cover->PackInfo->GetPackState() == PackState::Downloading) return;
    openCover = cover;
    cover->removeDownloadProgress();
    cover->HideInfoAndDisk();
    if (auto* d = coverDetails.get()) {
        d->gameObject()->SetActive(true);
        d->Setup(cover->PackInfo);
    }
    areCoverDetailsOpen_ = true;
    animateEnterCoverDetails();
    VisitedPacksData::VisitPack(cover->PackInfo->Id);
    // The labels are set once more because the visit was recorded only in the line above, after
    // the enter animation had set them.
    cover->SetLabelsState();
    fadeBlocker(true);
}

void CoverFlow::CloseCoverDetails() {
    if (!areCoverDetailsOpen_) return;
    if (auto* d = coverDetails.get()) d->Cleanup();
    animateExitCoverDetails();
    // Cleared at once, while canClick stays false until the exit sequence ends; a click in between
    // is ignored, not taken as a new opening.
    areCoverDetailsOpen_ = false;
    fadeBlocker(false);
}

void CoverFlow::setCoverTextsAlpha(CoverObject* cover, float alpha, float duration) {
    if (auto* t = cover->CoverNameText.get()) engine::DOFade(t, alpha, duration);
    if (auto* t = cover->InformationText.get()) engine::DOFade(t, alpha, duration);
}

void CoverFlow::animateEnterCoverDetails() {
    canClick = false;
    // Stays false for as long as the panel is open; the end of the exit animation sets it again,
    // whereas clicks return once the enter animation is over.
    canDragCovers = false;
    OnEnterCoverDetails.Invoke();
    if (CoverObject* cover = openCover.get()) {
        cover->SetLabelsState();
        setCoverTextsAlpha(cover, 0, 0.25f);
        engine::Transform* t = cover->transform();
        engine::DOLocalMoveX(t, openCoverX, animationOpenCoverDetailsDuration);
        engine::DOLocalRotate(t, Vector3(0, openCoverYaw, 0), animationOpenCoverDetailsDuration);
        engine::DOScale(t, Vector3(openCoverScale, openCoverScale, 1), animationOpenCoverDetailsDuration);
        // Above the blocker and the other covers, where it stays on screen.
        if (engine::Transform* coversParent = CoversParent.get(); coversParent && coversParent->parent()) {
            // The world placement is kept so the cover does not jump. Outside CoversParent it is
            // also left out of the loops over the row's children until the exit animation puts it
            // back.
            t->SetParent(coversParent->parent(), true);
            t->SetAsLastSibling();
        }
    }
    if (auto* b = UpdatePacksButton.get()) {
        b->setInteractable(false);
        if (auto* g = b->targetGraphic.get()) engine::DOFade(g, 0.0f, animationOpenCoverDetailsDuration);
    }
    engine::Image* backImage = coverDetailsBackButton ? coverDetailsBackButton->image() : nullptr;
    if (coverDetailsBackButton) {
        coverDetailsBackButton->gameObject()->SetActive(true);
        // Starts from fully transparent so the fade below has something to fade in from.
        if (backImage) backImage->setColor(backImage->color().WithAlpha(0));
    }
    engine::Sequence seq = engine::DOTween::Sequence();
    if (auto* rt = coverDetailsTransform.get()) {
        seq.Insert(0, engine::DOScale(rt, 1.0f, 0.25f));
        seq.Insert(0, engine::DOAnchorPosX(rt, originalCoverDetailsPositionX, animationOpenCoverDetailsDuration));
    }
    if (backImage) seq.Insert(0, engine::DOFade(backImage, 1.0f, animationOpenCoverDetailsDuration));
    seq.AppendInterval(0);
    engine::Ref<CoverFlow> self(this);
    seq.OnComplete([self] {
        if (CoverFlow* flow = self.get()) flow->canClick = true;
    });
}

void CoverFlow::animateExitCoverDetails() {
    OnExitCoverDetails.Invoke();
    canClick = false;
    // The end handler keeps this reference and returns the very cover that the exit started with,
    // whatever openCover holds by then.
    engine::Ref<CoverObject> cover = openCover;
    if (CoverObject* c = cover.get()) {
        c->SetLabelsState();
        setCoverTextsAlpha(c, 1, 0.25f);
        engine::Transform* t = c->transform();
        engine::DOLocalMoveX(t, 0.0f, animationExitCoverDetailsDuration);
        engine::DOScale(t, 1.0f, animationExitCoverDetailsDuration);
        engine::DOLocalRotate(t, Vector3(0, 0, 0), animationExitCoverDetailsDuration);
    }
    if (auto* b = UpdatePacksButton.get()) {
        engine::Ref<engine::Button> button(b);
        // The update button takes clicks again only once it is visible; without a graphic there is
        // no fade to wait for.
        if (auto* g = b->targetGraphic.get())
            engine::DOFade(g, 1.0f, animationExitCoverDetailsDuration).OnComplete([button] {
                if (button) button->setInteractable(true);
            });
        else
            b->setInteractable(true);
    }
    if (auto* back = coverDetailsBackButton.get()) {
        engine::Ref<engine::Button> button(back);
        if (auto* image = back->image())
            engine::DOFade(image, 0.0f, animationExitCoverDetailsDuration).OnComplete([button] {
                if (button) button->gameObject()->SetActive(false);
            });
        else
            back->gameObject()->SetActive(false);
    }
    engine::Sequence seq = engine::DOTween::Sequence();
    if (auto* rt = coverDetailsTransform.get()) {
        seq.Insert(0, engine::DOAnchorPosX(rt, coverDetailsOutsideScreenX, animationExitCoverDetailsDuration));
        // Shrinks in the second eighth of a second, after the panel has begun to slide out.
        seq.Insert(0.125f, engine::DOScale(rt, 0.0f, 0.125f));
    }
    seq.AppendInterval(0);
    engine::Ref<CoverFlow> self(this);
    seq.OnComplete([self, cover] {
        CoverFlow* flow = self.get();
        if (!flow) return;
        if (CoverObject* c = cover.get(); c && flow->CoversParent) {
            // Back in the row and last among its children, the cover again passes the front cover
            // test in OnCoverClick.
            c->transform()->SetParent(flow->CoversParent.get(), true);
            c->transform()->SetAsLastSibling();
        }
        // Deactivated only now, so the panel remains visible while it slides out.
        if (auto* d = flow->coverDetails.get()) d->gameObject()->SetActive(false);
        flow->ShowInformationForSelectedCover();
        flow->canClick = true;
        flow->canDragCovers = true;
    });
}

void CoverFlow::fadeBlocker(bool open) {
    engine::Image* blocker = blockerImage.get();
    if (!blocker) return;
    // An earlier fade still running would pull the alpha the other way.
    blockerTween_.Kill();
    // Switches at the start of the fade, so clicks stop reaching the covers as soon as opening
    // begins and get through again as soon as closing does.
    blocker->raycastTarget = open;
    engine::Ref<engine::Image> background = backgroundImage;
    auto tint = [background, blocker = engine::Ref<engine::Image>(blocker)] {
        if (!background || !blocker) return;
        // Together the two keep the same darkness while it moves in front of the covers.
        const float b = blocker->color().a;
        // Two layers with alphas g and b darken by 1 - (1 - g)(1 - b); solved for g this keeps the
        // total at backgroundTintAlpha. With a tint of 0.6, b = 0 gives 0.6, b = 0.3 gives about
        // 0.43 and b = 0.6 gives 0. The tint must stay below 1, or the division fails at the end
        // of the fade.
        background->setColor(background->color().WithAlpha((backgroundTintAlpha - b) / (1 - b)));
    };
    engine::Tweener<float> t = engine::DOFade(blocker, open ? backgroundTintAlpha : 0.0f,
                                              open ? animationOpenCoverDetailsDuration : animationExitCoverDetailsDuration);
    t.OnUpdate(tint);
    blockerTween_ = t;
}

// Fans the covers out from the middle while the panel fades in, and returns the sequence so
// callers can add their own end handler.
engine::Sequence CoverFlow::AnimateOpenCoverFlow() {
    canClick = true;
    canDragCovers = true;
    // The covers' places come from the timeline (a close cut short may have left them astray).
    if (auto* anim = coverFlowAnimation.get(); anim && numberOfCovers > 1) anim->Goto(anim->Elapsed());
    engine::Sequence seq = engine::DOTween::Sequence();
    if (engine::Transform* parent = CoversParent.get()) {
        for (int i = 0; i < parent->childCount(); ++i) {
            engine::Transform* t = parent->GetChild(i);
            // Place and turn are read before the cover is collapsed to the middle, as they are the
            // targets of the tweens. A cover at x 400, z 400 starts at 0, 0 and travels back out.
            const Vector3 place = t->localPosition();
            const Vector3 turn = t->localEulerAngles();
            t->setLocalPosition(Vector3(0, place.y, 0));
            t->setLocalRotation(Quaternion::identity());
            seq.Insert(0, engine::DOLocalMoveX(t, place.x, animationOpenCoverFlowDuration));
            seq.Insert(0, engine::DOLocalMoveZ(t, place.z, animationOpenCoverFlowDuration));
            seq.Insert(0, engine::DOLocalRotate(t, turn, animationOpenCoverFlowDuration));
        }
    }
    // Fills the sequence up to its full length, so it lasts equally long when there are no covers
    // to move.
    if (seq.Duration() < animationOpenCoverFlowDuration) seq.AppendInterval(animationOpenCoverFlowDuration - seq.Duration());
    // The newest fade wins over one still running (a quick switch back and forth).
    if (auto* cg = canvasGroup_.get()) {
        engine::DOTween::Kill(cg);
        engine::DOFade(cg, 1.0f, animationFadeCoverFlowDuration);
    }
    engine::Ref<CoverFlow> self(this);
    if (Overlord::PackInfo)
        seq.InsertCallback(animationOpenCoverFlowDuration, [self] {
            if (CoverFlow* flow = self.get()) flow->ShowInformationForSelectedCover();
        });
    // Kept so that a step, a click or a drag can complete the opening before moving the row.
    openCoverFlowSeq = seq;
    return seq;
}

// Gathers the covers in the middle while the panel fades out, then silently puts them back and
// allows input again.
engine::Sequence CoverFlow::AnimateCloseCoverFlow() {
    canClick = false;
    canDragCovers = false;
    struct Place {
        engine::Ref<engine::Transform> t;
        float x;
        float worldYaw;
    };
    // Shared with the callback, which runs long after this function has returned.
    auto places = std::make_shared<std::vector<Place>>();
    engine::Sequence seq = engine::DOTween::Sequence();
    if (engine::Transform* parent = CoversParent.get()) {
        for (int i = 0; i < parent->childCount(); ++i) {
            engine::Transform* t = parent->GetChild(i);
            // Brings the angle into the range from 0 up to 360: 380 becomes 20, and -20 stays -20
            // after the remainder and becomes 340.
            float yaw = std::fmod(t->eulerAngles().y, 360.0f);
            if (yaw < 0) yaw += 360;
            places->push_back({engine::Ref<engine::Transform>(t), t->localPosition().x, yaw});
            seq.Insert(0, engine::DOLocalMoveX(t, 0.0f, animationCloseCoverFlowDuration));
            seq.Insert(0, engine::DOLocalRotate(t, Vector3(0, 0, 0), animationCloseCoverFlowDuration));
        }
    }
    if (seq.Duration() < animationCloseCoverFlowDuration)
        seq.AppendInterval(animationCloseCoverFlowDuration - seq.Duration());
    if (auto* cg = canvasGroup_.get()) {
        engine::DOTween::Kill(cg);
        engine::DOFade(cg, 0.0f, animationFadeCoverFlowDuration);
    }
    engine::Ref<CoverFlow> self(this);
    // Back in place, invisible, for the next opening.
    seq.InsertCallback(animationCloseCoverFlowDuration, [self, places] {
        for (const Place& p : *places) {
            if (engine::Transform* t = p.t.get()) {
                Vector3 position = t->localPosition();
                // Of the position only x is put back, since closing does not tween y or z.
                position.x = p.x;
                t->setLocalPosition(position);
                t->setRotation(Quaternion::Euler(0, p.worldYaw, 0));
            }
        }
        if (CoverFlow* flow = self.get()) {
            flow->canClick = true;
            flow->canDragCovers = true;
        }
    });
    return seq;
}

// ---- the download watcher ------------------------------------------------------------------

void CoverFlow::startDownloadWatcher() {
    // One watcher at a time is enough, and a coroutine needs an active object to run on.
    if (isCheckingDownloads || !HasStore() || !gameObject()->activeInHierarchy()) return;
    StartCoroutine(checkDownloads());
}

engine::Routine CoverFlow::checkDownloads() {
    if (isCheckingDownloads) co_return;
    isCheckingDownloads = true;
    // A watcher stopped with its host (the browser hidden) must not keep the next one out.
    struct Guard {
        engine::Ref<CoverFlow> flow;
        ~Guard() {
            if (CoverFlow* f = flow.get()) f->isCheckingDownloads = false;
        }
    } guard{engine::Ref<CoverFlow>(this)};
    // Taken before the wait and combined with a later reading at the end, so updates pending at
    // the start still bring up the button.
    const bool hadUpdates = numberOfCovers > 0 && MusicDlcManager::HasUpdates();
    co_await engine::WaitForSeconds{watcherFirstWait};
    for (;;) {
        // Polls before testing for the end, so the final progress still reaches the covers when
        // the downloads are already done.
        pollDownloads();
        if (MusicDlcManager::HasFinishedAllDownloads()) break;
        co_await engine::WaitForSeconds{watcherPollInterval};
    }
    endDownloadWatcher(hadUpdates);
}

// Passes progress on to each cover in the row, or to the background text as long as there are no
// covers.
void CoverFlow::pollDownloads() {
    if (numberOfCovers == 0) {
        const DownloadProgress total = MusicDlcManager::TotalDownloadProgress();
        if (auto* text = backgroundInfoText.get())
            text->setText(total.State == DownloadState::Failed
                              ? Language::Get("additional-gallery-pack-download-failed")
                              : WithArgument(Language::Get("additional-gallery-updating-covers-information"),
                                             std::to_string(roundHalfEven(total.Progress * 100.0f))));
        return;
    }
    int failed = 0;
    if (engine::Transform* parent = CoversParent.get()) {
        // Goes through the children, not coverList, so a cover lifted out for the details panel is
        // skipped.
        for (int i = 0; i < parent->childCount(); ++i) {
            CoverObject* cover = parent->GetChild(i)->gameObject()->GetComponent<CoverObject>();
            if (!cover || !cover->PackInfo) continue;
            const DownloadProgress p = MusicDlcManager::PackDownloadProgress(cover->PackInfo->Id);
            cover->SetDownloadProgress(p);
            if (p.State == DownloadState::Failed) ++failed;
        }
    }
    // Adds up over successive polls and drops to 0 at the first poll without a failure. One pack
    // failing in two polls in a row gives 1 and then 2, enough for the report in
    // endDownloadWatcher.
    packsFailedCount = failed == 0 ? 0 : failed + packsFailedCount;
}

// Draws the conclusions once downloads are over: builds the covers if there were none, reports
// repeated failures and decides whether the update button is offered.
void CoverFlow::endDownloadWatcher(bool hadUpdates) {
    isCheckingDownloads = false;
    const std::size_t packs = PackInfo::GetPackInfoList(MusicDlcManager::GetPackList()).size();
    if (numberOfCovers == 0) {
        instantiateCovers();
        // The background text goes only when covers have taken its place; otherwise it stays with
        // its message.
        if (numberOfCovers > 0 && backgroundInfoObject_) {
            engine::Object::Destroy(backgroundInfoObject_.get());
            backgroundInfoObject_.Reset();
            backgroundInfoText.Reset();
        }
    }
    const bool fresh = MusicDlcManager::HasUpdatedDlcList();
    bool report = false;
    if (fresh) {
        dlcListFailedCount = 0;
        report = packsFailedCount > 1;
    } else {
        ++dlcListFailedCount;
        // A single failed list refresh passes without a message; the second in a row brings up the
        // dialog, and a successful one starts the count again.
        report = dlcListFailedCount > 1 || packsFailedCount > 1;
    }
    if (report) InformationDialog::Create(Language::Get("server-connection-failed"));
    const bool updates = hadUpdates || MusicDlcManager::HasUpdates();
    if (auto* b = UpdatePacksButton.get())
        b->gameObject()->SetActive(updates || static_cast<std::size_t>(numberOfCovers) < packs || !fresh);
    ShowInformationForSelectedCover();
}

// Refreshes the store and starts watching. With covers present it also updates the packs and
// rebuilds the row; without them the watcher builds it at the end. The button stays hidden until
// the watcher decides on it again.
void CoverFlow::UpdatePacks() {
    if (!HasStore()) return;
    MusicDlcManager::UpdateStore();
    startDownloadWatcher();
    if (numberOfCovers == 0) {
        createBackgroundText();
    } else {
        MusicDlcManager::UpdatePacks();
        StartCoroutine(rebuildCovers());
    }
    if (auto* b = UpdatePacksButton.get()) b->gameObject()->SetActive(false);
}

engine::Routine CoverFlow::rebuildCovers() {
    // The old covers are about to be destroyed, so running movement is finished while they still
    // exist.
    completeMovers();
    if (auto* cg = canvasGroup_.get()) cg->setAlpha(0);
    gotoAnimationPosition(0);
    co_await engine::NextFrame{};
    if (engine::Transform* parent = CoversParent.get()) {
        while (parent->childCount() > 0) {
            engine::Transform* child = parent->GetChild(parent->childCount() - 1);
            // Detached first, so childCount drops on each pass whenever Destroy takes effect. The
            // loop is then sure to end, and the new row is sorted without old covers in it.
            child->SetParent(nullptr, false);
            engine::Object::Destroy(child->gameObject());
        }
    }
    instantiateCovers();
    engine::Ref<CoverFlow> self(this);
    // Also fades the panel back in from the alpha of 0 set above.
    AnimateOpenCoverFlow().OnComplete([self] {
        if (CoverFlow* flow = self.get()) flow->ShowInformationForSelectedCover();
    });
}

// ---- reopening the pack of the last played song --------------------------------------------

void CoverFlow::reopenLastPlayedPack() {
    // Opens the pack of the last played song straight away, without scrolling to it; with no such
    // pack or no covers it does nothing.
    if (!Overlord::PackInfo || coverList.empty()) return;
    hideAllInfo();
    for (auto& ref : coverList) {
        CoverObject* cover = ref.get();
        if (!cover || !cover->PackInfo || cover->PackInfo->Id != Overlord::PackInfo->Id) continue;
        SetSelectedCoverIndex(cover->Index);
        if (auto* anim = coverFlowAnimation.get()) anim->Goto(static_cast<float>(cover->Index) * animationCoverDuration);
        OpenCoverDetails(cover->CoverImage ? cover->CoverImage->gameObject() : cover->gameObject());
        selectionSortTransformsInParent();
        // Forgotten once used, so the next Setup does not open the pack again. If no cover
        // matches, the value is kept.
        Overlord::PackInfo.reset();
        return;
    }
}

engine::Transform* CoverFlow::CoverDetailsTransform() {
    return coverDetailsTransform ? static_cast<engine::Transform*>(coverDetailsTransform.get()) : nullptr;
}
InputContextComponent* CoverFlow::CoverDetailsInputContext() {
    return coverDetails ? coverDetails->InputContext.get() : nullptr;
}
MusicList* CoverFlow::CoverDetailsMusicList() {
    // Hands out the list only while the panel is open, although the list itself outlives the
    // closing.
    return coverDetails && areCoverDetailsOpen_ ? coverDetails->GetMusicList() : nullptr;
}

void CoverFlow::Cleanup() {
    // Removes what Setup added, and does nothing on a second call, for instance when OnDestroy
    // follows a normal close. The covers are kept for the next Setup.
    if (listening_) {
        listening_ = false;
        Events::RemoveListener(this, &CoverFlow::onBeginDrag);
        Events::RemoveListener(this, &CoverFlow::onDrag);
        Events::RemoveListener(this, &CoverFlow::onEndDrag);
        Events::RemoveListener(this, &CoverFlow::onClick);
        if (auto* d = coverDetails.get()) {
            d->OnDownloadStarted.Remove(downloadStartedId_);
            d->OnDeleteCover.Remove(deleteCoverId_);
        }
    }
    setEnabled(false);
    if (auto* ic = inputContext.get()) ic->Disable();
}

void CoverFlow::OnDestroy() {
    // Stops the tweens without completing them, so no snap starts on a row that is being torn
    // down.
    inertiaTween.Kill();
    snapToCoverTween.Kill();
    blockerTween_.Kill();
    Cleanup();
}

void CoverFlow::Update() {
    engine::Transform* indicator = downloadingIndicator.get();
    if (!indicator) return;
    const bool downloading = HasStore() && !MusicDlcManager::HasFinishedAllDownloads();
    if (downloading) {
        // The state is tested first, so SetActive is called on a change and not in every frame.
        if (!indicator->gameObject()->activeSelf()) indicator->gameObject()->SetActive(true);
        // Scaled by the frame time, so the indicator turns equally fast at any frame rate.
        indicator->Rotate(Vector3(0, 0, indicatorDegreesPerSecond * engine::Time::deltaTime()));
    } else if (indicator->gameObject()->activeSelf()) {
        indicator->gameObject()->SetActive(false);
    }
}

void CoverFlow::onBeginDrag(const OnBeginDragCoversEvent&) { BeginDrag(pointerX()); }
void CoverFlow::onDrag(const OnDragCoversEvent&) { Drag(pointerX()); }
void CoverFlow::onEndDrag(const OnEndDragCoversEvent&) { EndDrag(); }
void CoverFlow::onClick(const OnClickCoverEvent& e) { OnCoverClick(e.Obj); }

bool CoverFlow::keyListener(engine::KeyCode key, KeyState) { return OnKey(key); }
bool CoverFlow::axisListener(const std::string&, float value) { return OnWheel(value); }

// The dispatchers raise global events that carry their own object, so they need no link to the
// cover flow, which listens between Setup and Cleanup.
void ClickCoversEventsDispatcher::OnPointerClick(engine::PointerEventData&) { Events::Raise(OnClickCoverEvent{gameObject()}); }
void DragCoversEventsDispatcher::OnBeginDrag(engine::PointerEventData&) { Events::Raise(OnBeginDragCoversEvent{gameObject()}); }
void DragCoversEventsDispatcher::OnDrag(engine::PointerEventData&) { Events::Raise(OnDragCoversEvent{gameObject()}); }
void DragCoversEventsDispatcher::OnEndDrag(engine::PointerEventData&) { Events::Raise(OnEndDragCoversEvent{gameObject()}); }

}  // namespace tovrik
