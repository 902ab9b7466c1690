/*
 * Runs a dialog from template to end: Create instantiates it and calls Setup, which wires buttons,
 * keys and animation and then, if asked, opens it. Open takes an input priority and a camera depth
 * from counters shared by all dialogs; Close or Destroy gives them back, and isShowing keeps this
 * to once per opening. Confirm and Cancel record a reason before closing, and EndDialog reads it
 * once the closing animation or a one-frame wait is over.
 */
#include "framework/dialogs/Dialog.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/InputField.h"
#include "framework/dialogs/DialogAnimation.h"
#include "framework/dialogs/DialogClickBlocker.h"
#include "framework/input/InputContextComponent.h"
#include "framework/input/InputContext.h"
#include "framework/input/InputContextManager.h"

namespace tovrik {

namespace {
// Removes the first equal entry after the base entry; the counter falls back to the last one.
template <typename T>
void Release(std::vector<T>& list, T& counter, T value) {
    // The search skips index 0, so the base entry survives even a value equal to it. Releasing
    // 10001 from {10000, 10001, 10002} leaves the counter at 10002, because a dialog above is
    // still open; releasing 10002 instead lets it fall to 10001.
    auto it = std::find(list.begin() + (list.empty() ? 0 : 1), list.end(), value);
    if (it != list.end()) list.erase(it);
    if (!list.empty()) counter = list.back();
}
}  // namespace

void Dialog::ResetStacks() {
    GlobalContextPriority = kBaseContextPriority;
    GlobalContextPriorities = {kBaseContextPriority};
    GlobalCameraDepth = kBaseCameraDepth;
    GlobalCameraDepths = {kBaseCameraDepth};
}

Dialog* Dialog::Create(const std::string& templatePath, Callback onConfirm, Callback onCancel, bool doAutoAnimate,
                       int nFramesToWait) {
    engine::GameObject* go = engine::Templates::Instantiate(templatePath);
    if (!go) return nullptr;
    auto* dialog = go->GetComponent<Dialog>();
    if (!dialog) {
        engine::Log::Error("The template \"" + templatePath + "\" has no Dialog at its root");
        // The instance already exists at this point, so it is removed rather than left in the
        // scene with nothing to close it.
        engine::Object::Destroy(go);
        return nullptr;
    }
    dialog->Setup(std::move(onConfirm), std::move(onCancel), doAutoAnimate, nFramesToWait);
    return dialog;
}

void Dialog::Setup(Callback onConfirm, Callback onCancel, bool doAutoAnimate, int nFramesToWait) {
    OnConfirm.Clear();
    OnCancel.Clear();
    if (onConfirm) OnConfirm.Add(std::move(onConfirm));
    if (onCancel) OnCancel.Add(std::move(onCancel));

    RegisterKeys();
    // Setup may run again on the same dialog, and without this a click would then answer twice.
    // The owner is tested first because the event pointer belongs to it and must not be followed
    // once the owner is gone.
    for (auto& w : wired_)
        if (w.owner) w.event->Remove(w.id);
    wired_.clear();
    // The callbacks hold a Ref instead of a bare pointer, so one that fires after the dialog is
    // gone does nothing. Confirm and Cancel are virtual, so the member pointers reach a derived
    // class's override.
    engine::Ref<Dialog> self(this);
    auto wire = [&](engine::Object* owner, engine::Event<>& event, void (Dialog::*action)()) {
        int id = event.Add([self, action] {
            if (Dialog* d = self.get()) (d->*action)();
        });
        wired_.push_back({engine::Ref<engine::Object>(owner), &event, id});
    };
    if (engine::Button* b = ConfirmButton.get()) wire(b, b->onClick, &Dialog::Confirm);
    if (engine::Button* b = CancelButton.get()) wire(b, b->onClick, &Dialog::Cancel);
    if (DialogClickBlocker* blocker = ClickBlocker.get()) {
        wire(blocker, blocker->OnClick, &Dialog::Cancel);
        wire(blocker, blocker->OnSubmitted, &Dialog::Cancel);
    }

    if (DialogAnimation* animation = dialogAnimation.get()) {
        // This has to precede Open, which plays the sequence built here. The second callback is
        // what ends a dialog that has an animation: Close itself then just starts the closing.
        animation->SetupAnimations(
            [self] {
                if (Dialog* d = self.get()) d->OnEndOpenAnimation.Invoke();
            },
            [self] {
                if (Dialog* d = self.get()) d->EndDialog();
            });
    }
    if (doAutoAnimate) Open(nFramesToWait, false);
}

std::vector<engine::Camera*> Dialog::Cameras() const {
    std::vector<engine::Camera*> cams;
    if (engine::Camera* c = dialogCamera.get()) cams.push_back(c);
    for (auto& ref : extraCameras)
        if (engine::Camera* c = ref.get()) cams.push_back(c);
    return cams;
}

void Dialog::TakeStacks() {
    GlobalContextPriority += 1;
    GlobalContextPriorities.push_back(GlobalContextPriority);
    takenPriority_ = GlobalContextPriority;
    if (InputContextComponent* ic = inputContext.get()) {
        // ReleaseStacks looks up the entry by the context's current priority, so that priority
        // must stay unchanged while the dialog is open. takenPriority_ serves dialogs without a
        // context.
        ic->Context()->SetPriority(GlobalContextPriority);
        InputContextManager::AddContext(ic->Context());
    }

    std::vector<engine::Camera*> cams = Cameras();
    // Sorted by their depth in the template, the cameras keep their order above all open before.
    std::stable_sort(cams.begin(), cams.end(),
                     [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });
    if (cams.empty()) {
        GlobalCameraDepth += 1;
    } else {
        // With the counter at 50 and two cameras of template depths 3 and 1, the camera at 1 gets
        // 51 and the other 52. One entry, 52, is then pushed for the whole dialog.
        for (engine::Camera* c : cams) {
            GlobalCameraDepth += 1;
            c->depth = GlobalCameraDepth;
        }
    }
    GlobalCameraDepths.push_back(GlobalCameraDepth);
}

void Dialog::ReleaseStacks() {
    if (InputContextComponent* ic = inputContext.get()) {
        InputContextManager::RemoveContext(ic->Context());
        Release(GlobalContextPriorities, GlobalContextPriority, ic->Context()->Priority());
    } else {
        Release(GlobalContextPriorities, GlobalContextPriority, takenPriority_);
    }

    std::vector<engine::Camera*> cams = Cameras();
    float top = GlobalCameraDepth;
    if (!cams.empty()) {
        // The highest camera depth is the value TakeStacks pushed, since the last camera it
        // numbered received the final counter value.
        top = cams.front()->depth;
        for (engine::Camera* c : cams) top = std::max(top, c->depth);
    }
    Release(GlobalCameraDepths, GlobalCameraDepth, top);
}

void Dialog::Open(int nFramesToWait, bool isInstant) {
    // A second Open would take another pair of stack entries, while Close gives back one pair.
    if (isShowing) return;
    isShowing = true;
    TakeStacks();
    completionReason = DialogCompletionReason::None;
    // A one-frame end left over from an earlier Close would otherwise hide or destroy the dialog
    // just after it was reopened.
    pendingEnd_.Stop();
    pendingEnd_ = {};
    SetActive(true);
    engine::RoutineHandle h = StartCoroutine(DelayedOpen(nFramesToWait, isInstant));
    // With 0 frames to wait DelayedOpen never suspends, so it can be finished when StartCoroutine
    // returns. The handle is kept only if there is still something for Close to stop.
    if (h.IsRunning()) delayedOpen_ = h;
}

engine::Routine Dialog::DelayedOpen(int nFramesToWait, bool isInstant) {
    for (int i = 0; i < nFramesToWait; ++i) co_await engine::NextFrame{};
    // Close switched interaction off, so a reopened dialog gets it back here, once the wait is
    // over.
    SetIsInteractive(true);
    // What the keys had chosen on the screen behind is out of their reach now.
    if (engine::EventSystem* es = engine::EventSystem::current())
        if (es->currentSelectedGameObject() && !ChosenControl()) es->SetSelectedGameObject(nullptr);
    if (DialogAnimation* animation = dialogAnimation.get()) animation->PlayOpen(isInstant);
    OnOpen.Invoke();
    delayedOpen_ = {};
}

void Dialog::Close(bool isInstant) {
    if (!isShowing) return;
    isShowing = false;
    // Given back at once rather than after the animation, so a dialog opened from OnClose,
    // OnConfirm or OnCancel already counts from the lowered values.
    ReleaseStacks();
    // A wait still running would turn interaction back on and play the opening of a dialog that
    // has been closed.
    if (delayedOpen_.IsRunning()) StopCoroutine(delayedOpen_);
    delayedOpen_ = {};
    SetIsInteractive(false);
    if (DialogAnimation* animation = dialogAnimation.get()) {
        animation->PlayClose(isInstant);
    } else if (isInstant) {
        // Here the dialog ends inside this call, so its end events come before OnClose; the
        // one-frame wait below puts them after it.
        EndDialog();
    } else {
        // Without an animation the dialog still ends, one frame later, as after a short close.
        engine::RoutineHandle h = StartCoroutine(EndWithoutAnimation());
        if (h.IsRunning()) pendingEnd_ = h;
    }
    OnClose.Invoke();
}

engine::Routine Dialog::EndWithoutAnimation() {
    co_await engine::NextFrame{};
    // Cleared first because EndDialog can reach a listener that calls Open, and Open stops
    // whatever pendingEnd_ holds, which would be this very routine.
    pendingEnd_ = {};
    EndDialog();
}

void Dialog::EndDialog() {
    if (destroyOnEnd_)
        Destroy();
    else
        SetActive(false);
    // Open resets the reason to None, so a dialog closed by a plain Close ends without either
    // event.
    switch (completionReason) {
        case DialogCompletionReason::Cancel: OnEndAnimationAfterCancel.Invoke(); break;
        case DialogCompletionReason::Confirm: OnEndAnimationAfterConfirm.Invoke(); break;
        case DialogCompletionReason::None: break;
    }
}

void Dialog::Destroy() {
    // The flag lets the body run once, whether Destroy is called by hand, by EndDialog or from
    // OnDestroy.
    if (isDoingManualDestroy) return;
    isDoingManualDestroy = true;
    OnBeforeDestroy.Invoke();
    // A dialog destroyed while open never went through Close, so its entries are released here;
    // otherwise the counters would stay raised for later dialogs. After a Close isShowing is false
    // and nothing is released twice.
    if (isShowing) {
        ReleaseStacks();
        isShowing = false;
    }
    if (!isDoingEngineDestroy) engine::Object::Destroy(gameObject());
}

void Dialog::OnDestroy() {
    // Set before Destroy runs, so that it does its bookkeeping without asking for the destruction
    // of an object that is already going.
    isDoingEngineDestroy = true;
    if (!isDoingManualDestroy) Destroy();
}

// ---- Keys ----

void Dialog::RegisterKeys() {
    InputContextComponent* input = inputContext.get();
    // The flag is set only once a context exists, so a later Setup can still register the keys,
    // but never a second time.
    if (keysRegistered_ || !input || !input->Context()) return;
    keysRegistered_ = true;
    InputContext& context = *input->Context();
    for (engine::KeyCode k : {engine::KeyCode::UpArrow, engine::KeyCode::DownArrow, engine::KeyCode::LeftArrow,
                              engine::KeyCode::RightArrow})
        context.AddKeyListener(k, KeyState::Down, KeyCallback(this, &Dialog::HandleArrowKey));
    for (engine::KeyCode k : {engine::KeyCode::Return, engine::KeyCode::KeypadEnter})
        context.AddKeyListener(k, KeyState::Down, KeyCallback(this, &Dialog::HandleEnterKey));
    context.AddKeyListener(engine::KeyCode::Escape, KeyState::Down, KeyCallback(this, &Dialog::HandleEscapeKey));
}

engine::Selectable* Dialog::ChosenControl() const {
    engine::EventSystem* es = engine::EventSystem::current();
    engine::GameObject* chosen = es ? es->currentSelectedGameObject() : nullptr;
    // The selection is global and may belong to another screen, so the parents are climbed until
    // this dialog's own object turns up. A selected object inside the dialog but without a
    // Selectable also gives null.
    for (engine::GameObject* o = chosen; o; o = o->parent())
        if (o == gameObject()) return chosen->GetComponent<engine::Selectable>();
    return nullptr;
}

namespace {
bool Usable(const engine::Selectable* s) { return s && s->isActiveAndEnabled() && s->IsInteractable(); }

void Press(engine::Selectable* s) {
    engine::BaseEventData data(engine::EventSystem::current());
    engine::ExecuteEvents::Execute<engine::ISubmitHandler>(s->gameObject(), data, engine::ExecuteEvents::submitHandler);
}
}  // namespace

bool Dialog::HandleArrowKey(engine::KeyCode, KeyState) {
    engine::EventSystem* es = engine::EventSystem::current();
    // Once one of its controls is chosen, the event system moves among them.
    if (!IsInteractive() || !es || ChosenControl()) return true;
    // A confirm button that is hidden or not interactable, such as AcceptDialog's before its
    // toggle is on, is passed over for the first usable control under the panel. If there is none,
    // the selection stays empty.
    engine::Selectable* first = Usable(ConfirmButton.get()) ? ConfirmButton.get() : nullptr;
    if (!first && DialogTransform)
        for (engine::Selectable* s : DialogTransform->gameObject()->GetComponentsInChildren<engine::Selectable>())
            if (Usable(s)) {
                first = s;
                break;
            }
    if (first) es->SetSelectedGameObject(first->gameObject());
    return true;
}

bool Dialog::HandleEnterKey(engine::KeyCode, KeyState) {
    // A chosen control was pressed by the event system already; Return in a text field ends
    // the typing and answers the dialog.
    if (!IsInteractive()) return true;
    if (engine::Selectable* chosen = ChosenControl(); chosen && !dynamic_cast<engine::InputField*>(chosen)) return true;
    if (!Usable(ConfirmButton.get())) return false;
    Press(ConfirmButton.get());
    return true;
}

bool Dialog::HandleEscapeKey(engine::KeyCode, KeyState) {
    if (!IsInteractive()) return true;
    // A missing or hidden cancel button does not disable Escape: Cancel is then called directly,
    // so a LoadingDialog can be cancelled before its button appears.
    if (Usable(CancelButton.get())) Press(CancelButton.get());
    else Cancel();
    return true;
}

bool Dialog::IsInteractive() const {
    // The raycaster doubles as the interaction flag. Without one the dialog never counts as
    // interactive, and Confirm and Cancel do nothing.
    const engine::GraphicRaycaster* r = raycaster.get();
    return r && r->enabled();
}

void Dialog::SetIsInteractive(bool value) {
    engine::GraphicRaycaster* r = raycaster.get();
    if (r && r->enabled() != value) r->setEnabled(value);
}

void Dialog::Confirm() {
    if (!IsInteractive()) return;
    // Set before Close, since EndDialog chooses its event by it. Close also switches the raycaster
    // off, so a second press during the closing animation is refused by the check above.
    completionReason = DialogCompletionReason::Confirm;
    Close(false);
    OnConfirm.Invoke();
}

void Dialog::Cancel() {
    if (!IsInteractive()) return;
    completionReason = DialogCompletionReason::Cancel;
    Close(false);
    OnCancel.Invoke();
}

void Dialog::SetActive(bool active) {
    if (gameObject()->activeSelf() != active) gameObject()->SetActive(active);
}

}  // namespace tovrik
