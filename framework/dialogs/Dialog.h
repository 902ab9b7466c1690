#pragma once
// The base of every modal window: a template with its own canvas and camera, placed above
// everything open before it (input priority from 10001 up, camera depth from 51 up), opened
// and closed with an animation and ended with a reason the caller learns through events.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/KeyCode.h"
#include "engine/routines/Routine.h"
#include "framework/dialogs/DialogCompletionReason.h"
#include "framework/input/KeyState.h"

namespace engine {
class Button;
class Camera;
class Canvas;
class GraphicRaycaster;
class RectTransform;
class Selectable;
}  // namespace engine

namespace tovrik {

class DialogAnimation;
class DialogClickBlocker;
class InputContextComponent;

class Dialog : public engine::Component {
public:
    using Callback = std::function<void()>;
    // Gives a default label text; unset means the empty text.
    using TextProvider = std::function<std::string()>;

    static constexpr int kBaseContextPriority = 10000;
    static constexpr float kBaseCameraDepth = 50.0f;

    // Shared by all dialogs: the last value handed out and the values in use (base entry first).
    static inline int GlobalContextPriority = kBaseContextPriority;
    static inline std::vector<int> GlobalContextPriorities{kBaseContextPriority};
    static inline float GlobalCameraDepth = kBaseCameraDepth;
    static inline std::vector<float> GlobalCameraDepths{kBaseCameraDepth};
    // Both stacks back to their base entries (tests).
    static void ResetStacks();

    // Set by the template.
    engine::Ref<engine::RectTransform> DialogTransform;
    engine::Ref<DialogClickBlocker> ClickBlocker;
    engine::Ref<engine::Button> ConfirmButton;
    engine::Ref<engine::Button> CancelButton;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Camera> dialogCamera;
    std::vector<engine::Ref<engine::Camera>> extraCameras;
    engine::Ref<engine::GraphicRaycaster> raycaster;
    engine::Ref<DialogAnimation> dialogAnimation;
    engine::Ref<InputContextComponent> inputContext;

    engine::Event<> OnOpen, OnClose, OnEndOpenAnimation, OnBeforeDestroy, OnConfirm, OnCancel,
        OnEndAnimationAfterConfirm, OnEndAnimationAfterCancel;

    // Instantiates the template and sets it up; null (with the instantiation's error logged)
    // when the path names no dialog template.
    static Dialog* Create(const std::string& templatePath, Callback onConfirm = nullptr, Callback onCancel = nullptr,
                          bool doAutoAnimate = true, int nFramesToWait = 1);

    void Setup(Callback onConfirm, Callback onCancel, bool doAutoAnimate, int nFramesToWait);
    void Open(int nFramesToWait = 0, bool isInstant = false);
    void Close(bool isInstant = false);
    void Destroy();

    virtual bool IsInteractive() const;
    virtual void SetIsInteractive(bool value);
    virtual void Confirm();
    virtual void Cancel();
    virtual void SetActive(bool active);

    void CallOnConfirm() { OnConfirm.Invoke(); }
    void CallOnCancel() { OnCancel.Invoke(); }

    bool DestroyOnEnd() const { return destroyOnEnd_; }
    void SetDestroyOnEnd(bool value) { destroyOnEnd_ = value; }
    bool IsShowing() const { return isShowing; }
    DialogCompletionReason CompletionReason() const { return completionReason; }

    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

    bool isShowing = false;
    bool isDoingManualDestroy = false;
    bool isDoingEngineDestroy = false;
    DialogCompletionReason completionReason = DialogCompletionReason::None;

private:
    engine::Routine DelayedOpen(int nFramesToWait, bool isInstant);
    engine::Routine EndWithoutAnimation();
    void EndDialog();
    void TakeStacks();
    void ReleaseStacks();
    std::vector<engine::Camera*> Cameras() const;

    // The keys every dialog answers, after its own: the arrows choose among its controls (the
    // first press picks the confirm button or the first control), Return presses the chosen
    // one or else confirms, Escape cancels as a click beside the panel does.
    void RegisterKeys();
    bool HandleArrowKey(engine::KeyCode key, KeyState state);
    bool HandleEnterKey(engine::KeyCode key, KeyState state);
    bool HandleEscapeKey(engine::KeyCode key, KeyState state);
    // The control chosen with the keys, when it is one of this dialog's.
    engine::Selectable* ChosenControl() const;
    bool keysRegistered_ = false;

    bool destroyOnEnd_ = true;
    int takenPriority_ = 0;
    engine::RoutineHandle delayedOpen_;
    engine::RoutineHandle pendingEnd_;
    struct Wire {
        engine::Ref<engine::Object> owner;
        engine::Event<>* event;
        int id;
    };
    std::vector<Wire> wired_;
};

}  // namespace tovrik
