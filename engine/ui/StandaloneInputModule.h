#pragma once
// The standard pointer and navigation module: touches, then the mouse (left, right, middle,
// wheel), and move, submit and cancel events for the selected object from named inputs.
// The processing steps are virtual so a game module can change how pointers are handled.
#include <string>

#include "engine/ui/PointerInputModule.h"

namespace engine {

class StandaloneInputModule : public PointerInputModule {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string submitButton = "Submit";
    std::string cancelButton = "Cancel";
    float inputActionsPerSecond = 10;
    float repeatDelay = 0.5f;
    bool forceModuleActive = false;

    // Presses closer together than this (unscaled seconds) count up clickCount.
    static constexpr float kDoubleClickTime = 0.3f;

    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    void ActivateModule() override;
    void DeactivateModule() override;
    void Process() override;

protected:
    // Every touch in index order; true when there was any.
    virtual bool ProcessTouchEvents();
    virtual void ProcessTouchPress(PointerEventData& pointerEvent, bool pressed, bool released);
    virtual void ProcessMouseEvent(int id = 0);
    virtual void ProcessMousePress(MouseButtonEventData& data);
    virtual void ReleaseMouse(PointerEventData& pointerEvent, GameObject* currentOverGo);
    virtual bool ShouldIgnoreEventsOnNoFocus() const { return true; }

    bool SendUpdateEventToSelectedObject();
    bool SendMoveEventToSelectedObject();
    bool SendSubmitEventToSelectedObject();
    Vector2 GetRawMoveVector() const;

    // Press and release bookkeeping shared by mouse and touch: the release sends up, click,
    // drop and end of drag, and leaves hover to the caller.
    void PressPointer(PointerEventData& pointerEvent, GameObject* currentOverGo);
    void ReleasePointer(PointerEventData& pointerEvent, GameObject* currentOverGo);

    float m_PrevActionTime = 0;
    Vector2 m_LastMoveVector;
    int m_ConsecutiveMoveCount = 0;
    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
    Ref<GameObject> m_CurrentFocusedGameObject;
};

}  // namespace engine
