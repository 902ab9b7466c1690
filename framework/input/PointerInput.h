#pragma once
// The game's pointer and navigation module: the engine's standard module plus long presses,
// the global input mode (touch or mouse), hover that pauses while pressed, a single-finger
// filter and a small phase tracker for code that reads the pointer directly.
#include <map>

#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/StandaloneInputModule.h"
#include "framework/input/IPointerLongPressHandler.h"
#include "framework/input/InputMode.h"

namespace tovrik {

class PointerInput : public engine::StandaloneInputModule {
public:
    // Seconds a pointer must rest on a control before it counts as a long press.
    static constexpr float LongPressDelay = 0.5f;

    InputModeFilter inputModesWithLongPress = InputModeFilter::Touch;
    InputModeFilter inputModesWithHoverWhenPressing = InputModeFilter::None;
    bool allowMultipleTouches = false;

    // Named after the type it returns: inside this class the type is tovrik::InputMode.
    static tovrik::InputMode InputMode() { return s_inputMode; }
    static PointerPhase Phase() { return s_phase; }
    static bool HasMoved() { return s_hasMoved; }

    // Delivers OnPointerLongPress; the record must be a pointer event.
    static const engine::ExecuteEvents::EventFunction<IPointerLongPressHandler> pointerLongPressHandler;

    // The touch at that index when any touch is present, else the mouse.
    static engine::Vector2 GetPointerPosition(int pointerId);
    static int GetTouchIndexByFingerId(int fingerId);
    static bool IsPointerOverUI(int pointerId);
    // The tracked press can no longer become Long.
    static void SetCancelLongPress() { s_hasMoved = true; }
    // Ends a press early: no click, drop or end-drag follows its physical release.
    static void ForceRelease(engine::PointerEventData& pointerEvent);

    // Back to the start-up state (Touch, no phase). For tests: the state lives for the process.
    static void ResetStaticState();

    void Process() override;

protected:
    bool ProcessTouchEvents() override;
    void ProcessTouchPress(engine::PointerEventData& pointerEvent, bool pressed, bool released) override;
    void ProcessMouseEvent(int id = 0) override;
    void ProcessMousePress(MouseButtonEventData& data) override;
    void ReleaseMouse(engine::PointerEventData& pointerEvent, engine::GameObject* currentOverGo) override;

    void ProcessLongPress(engine::PointerEventData& pointerEvent);
    PointerPhase GetPointerPhase(int mouseButton);
    void UpdateInputMode();

    engine::Vector2 lastPointerDownPosition;
    float lastPointerDownTime = 0;
    bool didUp = true;
    bool ignoreLongPress = false;
    bool ignoreUp = false;
    engine::Vector3 lastMousePosition;
    bool isTouching = false;

private:
    PointerPhase DownStep(engine::Vector2 position);
    PointerPhase PressedStep(engine::Vector2 position);
    PointerPhase UpStep();
    float DragThreshold() const;

    // Presses that moved by the drag threshold: no long press until they are released.
    std::map<int, bool> longPressCancelled_;

    static inline tovrik::InputMode s_inputMode = tovrik::InputMode::Touch;
    static inline PointerPhase s_phase = PointerPhase::None;
    static inline bool s_hasMoved = false;
};

}  // namespace tovrik
