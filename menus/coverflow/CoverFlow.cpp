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
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventData.h"
#include "framework/events/Events.h"
#include "framework/input/IInputContext.h"
#include "framework/input/InputContextComponent.h"
#include "menus/coverflow/CoverDetails.h"
#include "menus/coverflow/CoverObject.h"
#include "music/packs/MusicDlcManager.h"
#include "music/profiles/VisitedPacksData.h"
#include "music/songs/PackInfo.h"

namespace tovrik {

using engine::Quaternion;
using engine::Vector3;

namespace {
int roundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

void CoverFlow::Setup() {
    if (!isInitialized) initialize();
    else selectionSortTransformsInParent();
    if (!listening_) {
        listening_ = true;
        Events::AddListener(this, &CoverFlow::onBeginDrag);
        Events::AddListener(this, &CoverFlow::onDrag);
        Events::AddListener(this, &CoverFlow::onEndDrag);
        Events::AddListener(this, &CoverFlow::onClick);
    }
    setEnabled(true);
    if (auto* ic = inputContext.get()) ic->Enable();
}

void CoverFlow::initialize() {
    if (auto* panel = Panel.get()) canvasGroup_ = engine::Ref<engine::CanvasGroup>(panel->GetComponent<engine::CanvasGroup>());
    if (auto* d = coverDetails.get()) {
        d->OnDownloadStarted.Add([this] { if (areCoverDetailsOpen_) CloseCoverDetails(); });
        d->OnDeleteCover.Add([this] {
            if (selectedCoverIndex >= 0 && selectedCoverIndex < static_cast<int>(coverList.size()))
                if (auto* c = coverList[static_cast<std::size_t>(selectedCoverIndex)].get()) c->AnimateInDisk();
        });
        d->gameObject()->SetActive(false);
    }
    instantiateCovers();
    isInitialized = true;
}

void CoverFlow::instantiateCovers() {
    coverList.clear();
    numberOfCovers = 0;
    selectedCoverIndex = 0;
    const auto packs = PackInfo::GetPackInfoList(MusicDlcManager::GetPackList());
    numberOfCovers = static_cast<int>(packs.size());
    std::vector<CoverObject*> covers;
    for (int i = 0; i < numberOfCovers; ++i) {
        engine::GameObject* go = engine::Templates::Instantiate(CoverTemplate, CoversParent.get());
        CoverObject* cover = go ? go->GetComponent<CoverObject>() : nullptr;
        if (!cover) {
            engine::Log::Error("The cover template has no cover: " + CoverTemplate);
            if (go) engine::Object::DestroyImmediate(go);
            continue;
        }
        go->setName(std::to_string(i));
        cover->SetupCover(i, packs[static_cast<std::size_t>(i)]);
        const float f = static_cast<float>(i);
        go->transform()->setLocalPosition(Vector3(400 * f, 0, 400 * f));
        go->transform()->setLocalRotation(i > 0 ? Quaternion::Euler(0, 20, 0) : Quaternion::identity());
        coverList.emplace_back(cover);
        covers.push_back(cover);
    }
    numberOfCovers = static_cast<int>(covers.size());
    if (auto* anim = coverFlowAnimation.get()) anim->Initiate(CoverFlowAnimation::Config{400, 20, 400, 20}, animationCoverDuration, covers);
    selectionSortTransformsInParent();
}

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

void CoverFlow::completeMovers() {
    if (openCoverFlowSeq.IsActive()) openCoverFlowSeq.Complete(true);
    if (inertiaTween.IsActive()) inertiaTween.Complete(true);
    if (snapToCoverTween.IsActive()) snapToCoverTween.Complete(true);
}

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
    completeMovers();
    if (selectedCoverIndex > 0) moveCoverFlowToRespectivePosition(selectedCoverIndex - 1);
}

void CoverFlow::StepRight() {
    completeMovers();
    if (selectedCoverIndex < numberOfCovers - 1) moveCoverFlowToRespectivePosition(selectedCoverIndex + 1);
}

void CoverFlow::moveCoverFlowToRespectivePosition(int index) {
    if (goToAnimation) StopCoroutine(goToAnimation);
    SetSelectedCoverIndex(index);
    goToAnimation = StartCoroutine(stepRoutine(static_cast<float>(index) * animationCoverDuration));
}

engine::Routine CoverFlow::stepRoutine(float target) {
    canClick = false;
    auto* anim = coverFlowAnimation.get();
    const float start = anim ? anim->Elapsed() : 0.0f;
    hideAllInfo();
    float u = 0;
    while (u < stepDuration) {
        co_await engine::NextFrame{};
        u += engine::Time::deltaTime();
        gotoAnimationPosition(start + std::min(4 * u, 1.0f) * (target - start));
    }
    canClick = true;
    ShowInformationForSelectedCover();
}

float CoverFlow::pointerX() { return engine::Input::mousePosition().x; }

void CoverFlow::BeginDrag(float x) {
    if (!canDragCovers) return;
    canClick = false;
    inertiaTween.Kill();
    snapToCoverTween.Kill();
    if (openCoverFlowSeq.IsActive()) openCoverFlowSeq.Complete(true);
    lastMousePositionX = x;
    diffMousePositionXVelocityTimer = 0;
    lastTimeVelocityTimer = engine::Time::realtimeSinceStartup();
    velocityPath.fill(-1);
    currentIndexPath = 0;
}

void CoverFlow::Drag(float x) {
    if (!canDragCovers) return;
    const float width = static_cast<float>(std::max(1, engine::Screen::width()));
    const float dx = (x - lastMousePositionX) / width * mouseStrength;
    lastMousePositionX = x;
    diffMousePositionXVelocityTimer += dx;
    const float now = engine::Time::realtimeSinceStartup();
    const float elapsed = now - lastTimeVelocityTimer;
    if (elapsed >= velocityPathTimerInterval) {
        velocityPath[static_cast<std::size_t>(currentIndexPath)] = diffMousePositionXVelocityTimer / elapsed;
        currentIndexPath = (currentIndexPath + 1) % listPathLength;
        diffMousePositionXVelocityTimer = 0;
        lastTimeVelocityTimer = now;
    }
    if (auto* anim = coverFlowAnimation.get()) gotoAnimationPosition(anim->Elapsed() - dx);
    hideAllInfo();
}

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

void CoverFlow::applyInertiaEffect(float v) {
    float end = 0.3f * v;
    if (std::fabs(end) < minVelocityInertia) end = std::copysign(minVelocityInertia, v);
    auto w = std::make_shared<float>(v);
    engine::Tweener<float> t = engine::DOTween::To([w] { return *w; }, [w](float x) { *w = x; }, end, inertiaDuration);
    t.SetEase(engine::Ease::OutQuad);
    inertiaTween = t;
    engine::Ref<CoverFlow> self(this);
    t.OnUpdate([self, w] {
        CoverFlow* flow = self.get();
        if (!flow || !flow->coverFlowAnimation) return;
        auto* anim = flow->coverFlowAnimation.get();
        flow->gotoAnimationPosition(anim->Elapsed() - *w / VelocityMultiplier);
        const float pct = anim->ElapsedPercentage();
        if (pct == 0.0f || pct == 1.0f) flow->inertiaTween.Complete(true);
    });
    t.OnComplete([self] {
        if (CoverFlow* flow = self.get()) flow->snapToCover();
    });
}

void CoverFlow::snapToCover() {
    auto* anim = coverFlowAnimation.get();
    if (!anim) return;
    const float from = anim->Elapsed();
    const float target = static_cast<float>(roundHalfEven(from / animationCoverDuration)) * animationCoverDuration;
    engine::Ref<CoverFlow> self(this);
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
            flow->gotoAnimationPosition(target);
            flow->ShowInformationForSelectedCover();
        }
    });
}

void CoverFlow::OnCoverClick(engine::GameObject* obj) {
    if (!canClick || !obj) return;
    completeMovers();
    if (areCoverDetailsOpen_) {
        CloseCoverDetails();
        return;
    }
    engine::Transform* parent = obj->transform()->parent();
    engine::Transform* coversParent = CoversParent.get();
    if (parent && coversParent && parent->parent() == coversParent &&
        parent->GetSiblingIndex() != coversParent->childCount() - 1) {
        if (auto* cover = parent->gameObject()->GetComponent<CoverObject>()) {
            moveCoverFlowToRespectivePosition(cover->Index);
            return;
        }
    }
    OpenCoverDetails(obj);
}

void CoverFlow::OnBlockerClick() {
    if (auto* c = openCover.get()) OnCoverClick(c->gameObject());
}

void CoverFlow::OpenCoverDetails(engine::GameObject* obj) {
    if (!obj) return;
    CoverObject* cover = obj->GetComponentInParent<CoverObject>();
    if (!cover || !cover->PackInfo) return;
    if (cover->PackInfo->GetPackState() == PackState::Downloading) return;
    openCover = cover;
    cover->removeDownloadProgress();
    cover->HideInfoAndDisk();
    if (auto* d = coverDetails.get()) {
        d->gameObject()->SetActive(true);
        d->Setup(cover->PackInfo);
    }
    areCoverDetailsOpen_ = true;
    OnEnterCoverDetails.Invoke();
    VisitedPacksData::VisitPack(cover->PackInfo->Id);
    cover->SetLabelsState();
}

void CoverFlow::CloseCoverDetails() {
    if (auto* d = coverDetails.get()) {
        d->Cleanup();
        d->gameObject()->SetActive(false);
    }
    OnExitCoverDetails.Invoke();
    areCoverDetailsOpen_ = false;
    canClick = true;
    canDragCovers = true;
    ShowInformationForSelectedCover();
}

void CoverFlow::AnimateOpenCoverFlow(Done done) {
    canClick = true;
    canDragCovers = true;
    if (auto* cg = canvasGroup_.get()) cg->setAlpha(1);
    if (done) done();
}

void CoverFlow::AnimateCloseCoverFlow(Done done) {
    if (auto* cg = canvasGroup_.get()) cg->setAlpha(0);
    if (done) done();
}

engine::Transform* CoverFlow::CoverDetailsTransform() {
    return coverDetailsTransform ? static_cast<engine::Transform*>(coverDetailsTransform.get()) : nullptr;
}
InputContextComponent* CoverFlow::CoverDetailsInputContext() {
    return coverDetails ? coverDetails->InputContext.get() : nullptr;
}
MusicList* CoverFlow::CoverDetailsMusicList() {
    return coverDetails && areCoverDetailsOpen_ ? coverDetails->GetMusicList() : nullptr;
}

void CoverFlow::Cleanup() {
    if (listening_) {
        listening_ = false;
        Events::RemoveListener(this, &CoverFlow::onBeginDrag);
        Events::RemoveListener(this, &CoverFlow::onDrag);
        Events::RemoveListener(this, &CoverFlow::onEndDrag);
        Events::RemoveListener(this, &CoverFlow::onClick);
    }
    setEnabled(false);
    if (auto* ic = inputContext.get()) ic->Disable();
}

void CoverFlow::OnDestroy() {
    inertiaTween.Kill();
    snapToCoverTween.Kill();
    Cleanup();
}

void CoverFlow::Update() {}

void CoverFlow::onBeginDrag(const OnBeginDragCoversEvent&) { BeginDrag(pointerX()); }
void CoverFlow::onDrag(const OnDragCoversEvent&) { Drag(pointerX()); }
void CoverFlow::onEndDrag(const OnEndDragCoversEvent&) { EndDrag(); }
void CoverFlow::onClick(const OnClickCoverEvent& e) { OnCoverClick(e.Obj); }

bool CoverFlow::keyListener(engine::KeyCode key, KeyState) { return OnKey(key); }
bool CoverFlow::axisListener(const std::string&, float value) { return OnWheel(value); }

void ClickCoversEventsDispatcher::OnPointerClick(engine::PointerEventData&) { Events::Raise(OnClickCoverEvent{gameObject()}); }
void DragCoversEventsDispatcher::OnBeginDrag(engine::PointerEventData&) { Events::Raise(OnBeginDragCoversEvent{gameObject()}); }
void DragCoversEventsDispatcher::OnDrag(engine::PointerEventData&) { Events::Raise(OnDragCoversEvent{gameObject()}); }
void DragCoversEventsDispatcher::OnEndDrag(engine::PointerEventData&) { Events::Raise(OnEndDragCoversEvent{gameObject()}); }

}  // namespace tovrik
