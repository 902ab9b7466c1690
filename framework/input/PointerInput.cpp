/*
 * Turns touches and the mouse into UI pointer events, and alongside them tracks one pointer phase
 * in s_phase. Process first serves the selected object, then updates the phase and the input mode,
 * and last handles the touches, or the mouse if there are none and the mode is Mouse. Long presses
 * are detected twice: ProcessLongPress sends an event to the pressed object, while PressedStep
 * reports PointerPhase::Long. Both use LongPressDelay and DragThreshold, but each keeps its own
 * state and its own clock.
 */
#include "framework/input/PointerInput.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/EventSystem.h"
#include "framework/input/EngineService.h"

namespace tovrik {

using engine::ExecuteEvents;
using engine::GameObject;
using engine::Input;
using engine::PointerEventData;
using engine::Vector2;
using engine::Vector3;

namespace {

bool IsDesktopPlatform() {
    std::string p = engine::DeviceInfo::PlatformName();
    return p == "Linux" || p == "Windows" || p == "macOS" || p == "OSX";
}

}  // namespace

const ExecuteEvents::EventFunction<IPointerLongPressHandler> PointerInput::pointerLongPressHandler =
    [](IPointerLongPressHandler* handler, engine::BaseEventData& data) {
        handler->OnPointerLongPress(ExecuteEvents::ValidateEventData<PointerEventData>(data));
    };

void PointerInput::ResetStaticState() {
    s_inputMode = tovrik::InputMode::Touch;
    s_phase = PointerPhase::None;
    s_hasMoved = false;
}

// Here pointerId is an index into the current touches, not a finger id. With two touches, 0 and 1
// give touch positions, while 2 or -1 falls back to the mouse.
Vector2 PointerInput::GetPointerPosition(int pointerId) {
    int count = EngineService::touchCount();
    if (count > 0 && pointerId >= 0 && pointerId < count) return EngineService::GetTouch(pointerId).position;
    Vector3 m = EngineService::mousePosition();
    return {m.x, m.y};
}

int PointerInput::GetTouchIndexByFingerId(int fingerId) {
    int count = EngineService::touchCount();
    for (int i = 0; i < count; ++i)
        if (EngineService::GetTouch(i).fingerId == fingerId) return i;
    return -1;
}

// Takes a touch index too, and translates it to the finger id under which the event system knows
// the pointer. With no touches the id is ignored and the left mouse pointer is asked.
bool PointerInput::IsPointerOverUI(int pointerId) {
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es) return false;
    int count = EngineService::touchCount();
    if (count == 0) return es->IsPointerOverGameObject(engine::PointerInputModule::kMouseLeftId);
    if (pointerId < 0 || pointerId >= count) return false;
    engine::Touch touch = EngineService::GetTouch(pointerId);
    if (es->IsPointerOverGameObject(touch.fingerId)) return true;
    if (touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled) return false;
    // The module has already dropped the record of a lifted finger: ask the raycasters.
    PointerEventData probe(es);
    probe.position = touch.position;
    std::vector<engine::RaycastResult> hits;
    es->RaycastAll(probe, hits);
    return !hits.empty();
}

// Ends a press early: the object gets its up event, but no click can follow because eligibility is
// withdrawn first. Clearing pointerPress also makes ProcessLongPress return at its guard in later
// frames, so one press yields one long press.
void PointerInput::ForceRelease(PointerEventData& e) {
    e.eligibleForClick = false;
    ExecuteEvents::Execute<engine::IPointerUpHandler>(e.pointerPress(), e, ExecuteEvents::pointerUpHandler);
    e.setPointerPress(nullptr);
    e.rawPointerPress = nullptr;
    e.pointerDrag = nullptr;
    e.dragging = false;
}

float PointerInput::DragThreshold() const {
    engine::EventSystem* es = eventSystem();
    return es ? static_cast<float>(es->pixelDragThreshold) : 10.0f;
}

void PointerInput::Process() {
    engine::EventSystem* es = eventSystem();
    if (!es) return;
    if (IsDesktopPlatform() && !Input::applicationHasFocus()) return;

    // Each navigation step runs only if the ones before it left the event unused, so a handled
    // update suppresses both move and submit.
    bool used = SendUpdateEventToSelectedObject();
    if (es->sendNavigationEvents) {
        if (!used) used |= SendMoveEventToSelectedObject();
        if (!used) SendSubmitEventToSelectedObject();
    }

    s_phase = GetPointerPhase(0);
    UpdateInputMode();

    // The mode was brought up to date first, so the input that switched it already acts.
    bool anyTouch = ProcessTouchEvents();
    // ProcessTouchEvents reports true for any touch present, even one it skipped, so the mouse
    // stays silent while a finger is down.
    if (!anyTouch && Input::mousePresent() && s_inputMode == tovrik::InputMode::Mouse) ProcessMouseEvent();
}

// A single touch switches Mouse to Touch at once. The way back needs real mouse activity, and not
// before the frame after the one that noticed the fingers were gone, since that frame only records
// the mouse position.
void PointerInput::UpdateInputMode() {
    int touches = EngineService::touchCount();
    if (s_inputMode == tovrik::InputMode::Mouse) {
        if (touches > 0) {
            s_inputMode = tovrik::InputMode::Touch;
            isTouching = true;
        }
        return;
    }
    if (touches > 0) {
        isTouching = true;
        return;
    }
    if (isTouching) {
        // On a touch screen the mouse stays where the last finger left: remember that spot.
        lastMousePosition = EngineService::mousePosition();
        isTouching = false;
        return;
    }
    Vector3 d = EngineService::mousePosition() - lastMousePosition;
    // The limit applies to the squared distance: a shift of 0.001 gives 0.000001 and already
    // counts as movement.
    bool moved = d.sqrMagnitude() >= 1e-10f;
    bool clicked = EngineService::GetMouseButtonDown(0) || EngineService::GetMouseButtonDown(1) ||
                   EngineService::GetMouseButtonDown(2);
    Vector2 scroll = EngineService::mouseScrollDelta();
    if (moved || clicked || scroll.x != 0.0f || scroll.y != 0.0f) s_inputMode = tovrik::InputMode::Mouse;
}

bool PointerInput::ProcessTouchEvents() {
    int count = Input::touchCount();
    for (int i = 0; i < count; ++i) {
        engine::Touch touch = Input::GetTouch(i);
        // With multiple touches off, only the finger with id 0 is followed.
        if (!allowMultipleTouches && touch.fingerId != 0) continue;
        if (touch.type == engine::TouchType::Indirect) continue;
        bool pressed = false, released = false;
        PointerEventData* pointer = GetTouchPointerEventData(touch, pressed, released);
        ProcessTouchPress(*pointer, pressed, released);
        if (!released) {
            if (Contains(inputModesWithHoverWhenPressing, tovrik::InputMode::Touch)) ProcessMove(*pointer);
            ProcessDrag(*pointer);
            ProcessLongPress(*pointer);
        } else {
            // The map entry goes first because its key is read from the record, which may not
            // outlive RemovePointerData.
            longPressCancelled_.erase(pointer->pointerId);
            RemovePointerData(pointer);
        }
    }
    return count > 0;
}

// A new press lifts the cancellation left by an earlier one with the same pointer id; without
// this, one drag would block later long presses.
void PointerInput::ProcessTouchPress(PointerEventData& e, bool pressed, bool released) {
    if (pressed) longPressCancelled_.erase(e.pointerId);
    StandaloneInputModule::ProcessTouchPress(e, pressed, released);
}

// Mouse entries are not erased on release as touch entries are, so a new press is the point where
// they start afresh.
void PointerInput::ProcessMousePress(MouseButtonEventData& data) {
    if (data.PressedThisFrame() && data.buttonData) longPressCancelled_.erase(data.buttonData->pointerId);
    StandaloneInputModule::ProcessMousePress(data);
}

void PointerInput::ProcessMouseEvent(int id) {
    MouseState& mouse = GetMousePointerEventData(id);
    MouseButtonEventData& left = mouse.left;
    m_CurrentFocusedGameObject = left.buttonData->pointerCurrentRaycast.gameObject;

    // If the filter lacks Mouse, holding any button makes this false. Hover updates and the press
    // handling of the right and middle buttons are then skipped, while the left press and all
    // three drags go on.
    bool hoverAllowed = Contains(inputModesWithHoverWhenPressing, tovrik::InputMode::Mouse) ||
                        !(Input::GetMouseButton(0) || Input::GetMouseButton(1) || Input::GetMouseButton(2));

    ProcessMousePress(left);
    if (hoverAllowed) ProcessMove(*left.buttonData);
    ProcessDrag(*left.buttonData);
    ProcessLongPress(*left.buttonData);

    if (hoverAllowed) ProcessMousePress(mouse.right);
    ProcessDrag(*mouse.right.buttonData);
    if (hoverAllowed) ProcessMousePress(mouse.middle);
    ProcessDrag(*mouse.middle.buttonData);

    PointerEventData& l = *left.buttonData;
    if (!engine::Mathf::Approximately(l.scrollDelta.sqrMagnitude(), 0.0f)) {
        GameObject* scrollHandler =
            ExecuteEvents::GetEventHandler<engine::IScrollHandler>(l.pointerCurrentRaycast.gameObject.get());
        ExecuteEvents::ExecuteHierarchy<engine::IScrollHandler>(scrollHandler, l, ExecuteEvents::scrollHandler);
    }
}

// For the right and middle buttons the order is up, click, drop, end drag. Drop and end drag both
// test pointerDrag and dragging, so those two are reset only at the very end.
void PointerInput::ReleaseMouse(PointerEventData& e, GameObject* currentOverGo) {
    if (e.button == PointerEventData::InputButton::Left) {
        StandaloneInputModule::ReleaseMouse(e, currentOverGo);
        return;
    }
    // Held weakly: a handler may destroy it at once.
    const engine::Ref<GameObject> over(currentOverGo);
    // The right and middle records carry a copy of the left one's hover: only the left
    // record keeps enter and exit, so these must not send any of their own.
    ExecuteEvents::Execute<engine::IPointerUpHandler>(e.pointerPress(), e, ExecuteEvents::pointerUpHandler);
    // Looked up after the up event, whose handlers may have destroyed the object. The click is
    // sent only if this is the same handler that was recorded in pointerClick.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<engine::IPointerClickHandler>(over.get());
    if (e.pointerClick && e.pointerClick.get() == clickHandler && e.eligibleForClick)
        ExecuteEvents::Execute<engine::IPointerClickHandler>(e.pointerClick.get(), e, ExecuteEvents::pointerClickHandler);
    if (e.pointerDrag && e.dragging)
        ExecuteEvents::ExecuteHierarchy<engine::IDropHandler>(over.get(), e, ExecuteEvents::dropHandler);
    e.eligibleForClick = false;
    e.setPointerPress(nullptr);
    e.rawPointerPress = nullptr;
    e.pointerClick = nullptr;
    if (e.pointerDrag && e.dragging)
        ExecuteEvents::Execute<engine::IEndDragHandler>(e.pointerDrag.get(), e, ExecuteEvents::endDragHandler);
    e.dragging = false;
    e.pointerDrag = nullptr;
}

void PointerInput::ProcessLongPress(PointerEventData& e) {
    if (!Contains(inputModesWithLongPress, s_inputMode)) return;
    if (!e.pointerEnter || !e.pointerPress()) return;
    if (e.dragging) return;
    // A pointer seen for the first time gets a false entry here.
    bool& cancelled = longPressCancelled_[e.pointerId];
    float threshold = DragThreshold();
    // Squares are compared to avoid a root: with a threshold of 10, a shift of 6 by 8 gives 100
    // and cancels. The mark stays until the next press, so moving back does not revive the long
    // press.
    if (cancelled || (e.position - e.pressPosition).sqrMagnitude() >= threshold * threshold) {
        cancelled = true;
        return;
    }
    // Real time: a paused game (time scale 0) still recognises a long press.
    if (engine::Time::unscaledTime() - e.clickTime < LongPressDelay) return;

    GameObject* pressed = e.pointerPress();
    // A refusal does not cancel anything, so the modifier is asked again each frame while the
    // press lasts.
    if (auto* modifier = pressed->GetComponent<IPointerLongPressModifier>())
        if (modifier->ShouldIgnoreLongPress()) return;

    ExecuteEvents::Execute<IPointerLongPressHandler>(pressed, e, pointerLongPressHandler);
    ForceRelease(e);
}

PointerPhase PointerInput::GetPointerPhase(int mouseButton) {
    int touches = EngineService::touchCount();
    if (mouseButton == 0 && touches > 0) {
        // A second finger silences the whole gesture. When one of two fingers lifts, PressedStep
        // returns None for the other, and its release is swallowed by UpStep; the next DownStep
        // clears both flags.
        if (touches > 1) {
            ignoreLongPress = true;
            ignoreUp = true;
            return PointerPhase::None;
        }
        engine::Touch t = EngineService::GetTouch(0);
        switch (t.phase) {
            case engine::TouchPhase::Began:
                return DownStep(t.position);
            case engine::TouchPhase::Moved:
            case engine::TouchPhase::Stationary:
                return PressedStep(t.position);
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                return UpStep();
        }
        return PointerPhase::None;
    }
    Vector3 m = EngineService::mousePosition();
    Vector2 pos{m.x, m.y};
    if (EngineService::GetMouseButtonDown(mouseButton)) return DownStep(pos);
    if (EngineService::GetMouseButton(mouseButton)) return PressedStep(pos);
    // didUp makes the release count once; after that an idle pointer reports None until the next
    // DownStep.
    return didUp ? PointerPhase::None : UpStep();
}

PointerPhase PointerInput::DownStep(Vector2 position) {
    didUp = false;
    ignoreLongPress = false;
    ignoreUp = false;
    s_hasMoved = false;
    lastPointerDownPosition = position;
    lastPointerDownTime = EngineService::time();
    return PointerPhase::Down;
}

// A held pointer that stays still gives Pressed until the delay has passed, then Long once, then
// None, and its release gives None as well. Once it has moved it stays Pressed and can no longer
// become Long.
PointerPhase PointerInput::PressedStep(Vector2 position) {
    if (ignoreLongPress) return PointerPhase::None;
    float threshold = DragThreshold();
    // Strictly greater, so with a threshold of 10 a shift of exactly 10 is not yet a move here,
    // although ProcessLongPress cancels at that distance.
    if (!s_hasMoved && (position - lastPointerDownPosition).sqrMagnitude() > threshold * threshold) s_hasMoved = true;
    if (s_hasMoved) return PointerPhase::Pressed;
    // Scaled time here, unlike the event-side long press.
    if (EngineService::time() - lastPointerDownTime >= LongPressDelay) {
        ignoreLongPress = true;
        ignoreUp = true;
        return PointerPhase::Long;
    }
    return PointerPhase::Pressed;
}

// didUp is set before the check so that a swallowed release also counts as done; otherwise the
// next idle frame would report Up.
PointerPhase PointerInput::UpStep() {
    didUp = true;
    if (ignoreUp) {
        ignoreUp = false;
        return PointerPhase::None;
    }
    ignoreLongPress = false;
    return PointerPhase::Up;
}

}  // namespace tovrik
