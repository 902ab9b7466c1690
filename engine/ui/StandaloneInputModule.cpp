/*
 * Polls touches, mouse and named axes once per Process call and turns them into events on the
 * objects under the pointer or on the selected object. Touch and mouse take separate routes but
 * share PressPointer and ReleasePointer, which keep the state of a press in the PointerEventData
 * between frames. A release relies on what the press stored there: the pressed object, the click
 * handler and the drag handler. Navigation runs last, and a selected object that uses its update
 * event holds it back for that frame.
 */
#include "engine/ui/StandaloneInputModule.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace engine {

void StandaloneInputModule::UpdateModule() {
    EventSystem* es = eventSystem();
    if (es && !es->isFocused() && ShouldIgnoreEventsOnNoFocus()) return;
    // The old position is kept so that ShouldActivateModule can detect movement as the difference
    // between the two.
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = Input::mousePosition();
}

bool StandaloneInputModule::IsModuleSupported() {
    return forceModuleActive || Input::mousePresent() || Input::touchSupported();
}

bool StandaloneInputModule::ShouldActivateModule() {
    if (!BaseInputModule::ShouldActivateModule()) return false;
    bool should = forceModuleActive;
    should |= Input::GetButtonDown(submitButton);
    should |= Input::GetButtonDown(cancelButton);
    should |= !Mathf::Approximately(Input::GetAxisRaw(horizontalAxis), 0.0f);
    should |= !Mathf::Approximately(Input::GetAxisRaw(verticalAxis), 0.0f);
    should |= (m_MousePosition - m_LastMousePosition).sqrMagnitude() > 0.0f;
    should |= Input::GetMouseButtonDown(0);
    should |= Input::touchCount() > 0;
    return should;
}

void StandaloneInputModule::ActivateModule() {
    EventSystem* es = eventSystem();
    if (es && !es->isFocused() && ShouldIgnoreEventsOnNoFocus()) return;
    m_MousePosition = Input::mousePosition();
    // Both positions start equal, so whatever the mouse did while the module was inactive does not
    // count as movement.
    m_LastMousePosition = m_MousePosition;
    if (!es) return;
    GameObject* toSelect = es->currentSelectedGameObject();
    // An existing selection wins; the configured first object is a fallback.
    if (!toSelect) toSelect = es->firstSelectedGameObject.get();
    es->SetSelectedGameObject(toSelect, &GetBaseEventData());
}

void StandaloneInputModule::DeactivateModule() { ClearSelection(); }

void StandaloneInputModule::Process() {
    EventSystem* es = eventSystem();
    if (!es) return;
    if (!es->isFocused() && ShouldIgnoreEventsOnNoFocus()) return;
    bool used = SendUpdateEventToSelectedObject();
    // Touches take priority: the mouse is skipped in a frame that reports one, so a finger is not
    // handled a second time as a mouse.
    if (!ProcessTouchEvents() && Input::mousePresent()) ProcessMouseEvent();
    if (es->sendNavigationEvents) {
        // Update, move and submit form a chain in which a used event stops the later ones, so one
        // key press does not act twice.
        if (!used) used |= SendMoveEventToSelectedObject();
        if (!used) SendSubmitEventToSelectedObject();
    }
}

bool StandaloneInputModule::ProcessTouchEvents() {
    int count = Input::touchCount();
    for (int i = 0; i < count; ++i) {
        Touch touch = Input::GetTouch(i);
        // Skipped touches still count in the return value, so an indirect touch also keeps the
        // mouse from being processed.
        if (touch.type == TouchType::Indirect) continue;
        bool pressed = false, released = false;
        PointerEventData* pointer = GetTouchPointerEventData(touch, pressed, released);
        ProcessTouchPress(*pointer, pressed, released);
        if (!released) {
            ProcessMove(*pointer);
            ProcessDrag(*pointer);
        } else {
            // The data goes last, because the release above still reads the press and drag state
            // stored in it.
            RemovePointerData(pointer);
        }
    }
    return count > 0;
}

void StandaloneInputModule::PressPointer(PointerEventData& e, GameObject* currentOverGo) {
    e.eligibleForClick = true;
    e.delta = {};
    e.dragging = false;
    e.useDragThreshold = true;
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    // Done before the down event, so that an object selected by a down handler is not deselected
    // again by this step.
    DeselectIfSelectionChanged(currentOverGo, e);

    GameObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(currentOverGo, e, ExecuteEvents::pointerDownHandler);
    GameObject* newClick = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
    // An object that handles clicks but not presses still becomes the pressed object, which lets
    // repeated clicks on it be counted.
    if (!newPressed) newPressed = newClick;

    float time = Time::unscaledTime();
    // lastPress has to be read before setPointerPress below records the new press. Time is
    // measured from press to press: presses on one object at 1.0, 1.2 and 1.6 seconds give click
    // counts of 1, 2 and 1, since the last gap of 0.4 exceeds kDoubleClickTime.
    if (newPressed && newPressed == e.lastPress()) {
        float diff = time - e.clickTime;
        e.clickCount = diff < kDoubleClickTime ? e.clickCount + 1 : 1;
    } else {
        e.clickCount = 1;
    }
    e.setPointerPress(newPressed);
    e.rawPointerPress = currentOverGo;
    e.pointerClick = newClick;
    e.clickTime = time;

    // The drag handler is looked up separately from the pressed object, so a button inside a
    // scrolling list can take the press while the list takes the drag. The handler is told at once
    // and may clear useDragThreshold, as Slider does, which is why that flag is set to true
    // earlier in this method.
    e.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo);
    if (GameObject* drag = e.pointerDrag.get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, e, ExecuteEvents::initializePotentialDrag);
}

void StandaloneInputModule::ProcessTouchPress(PointerEventData& e, bool pressed, bool released) {
    // A handler may destroy the object under the finger (a button that closes its dialog).
    Ref<GameObject> over(e.pointerCurrentRaycast.gameObject.get());
    // A touch that begins and ends within one frame has both flags set and gets its press before
    // its release.
    if (pressed) {
        // A finger has no hover before it lands, so the enter event is sent here, ahead of the
        // press.
        if (e.pointerEnter.get() != over.get()) {
            HandlePointerExitAndEnter(e, over.get());
            e.pointerEnter = over.get();
        }
        PressPointer(e, over.get());
    }
    if (released) {
        ReleasePointer(e, over.get());
        // A lifted finger no longer hovers anything.
        HandlePointerExitAndEnter(e, nullptr);
    }
}

void StandaloneInputModule::ProcessMouseEvent(int id) {
    MouseState& mouse = GetMousePointerEventData(id);
    MouseButtonEventData& left = mouse.left;
    m_CurrentFocusedGameObject = left.buttonData->pointerCurrentRaycast.gameObject;

    ProcessMousePress(left);
    // Hover follows the left button's data alone; right and middle get press and drag handling
    // without a move step.
    ProcessMove(*left.buttonData);
    ProcessDrag(*left.buttonData);

    ProcessMousePress(mouse.right);
    ProcessDrag(*mouse.right.buttonData);
    ProcessMousePress(mouse.middle);
    ProcessDrag(*mouse.middle.buttonData);

    PointerEventData& l = *left.buttonData;
    // The wheel is read from the left button's data and goes to the scroll handler found from the
    // object under the pointer.
    if (!Mathf::Approximately(l.scrollDelta.sqrMagnitude(), 0.0f)) {
        GameObject* scrollHandler = ExecuteEvents::GetEventHandler<IScrollHandler>(l.pointerCurrentRaycast.gameObject.get());
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(scrollHandler, l, ExecuteEvents::scrollHandler);
    }
}

void StandaloneInputModule::ProcessMousePress(MouseButtonEventData& data) {
    PointerEventData& e = *data.buttonData;
    Ref<GameObject> over(e.pointerCurrentRaycast.gameObject.get());
    if (data.PressedThisFrame()) PressPointer(e, over.get());
    if (data.ReleasedThisFrame()) ReleaseMouse(e, over.get());
}

void StandaloneInputModule::ReleasePointer(PointerEventData& e, GameObject* currentOverGoRaw) {
    // A handler may destroy what the pointer is over at once: from here it is held weakly.
    const Ref<GameObject> over(currentOverGoRaw);
    ExecuteEvents::Execute<IPointerUpHandler>(e.pointerPress(), e, ExecuteEvents::pointerUpHandler);
    // Looked up after the up event, because that handler may have destroyed the object. A click
    // needs the same handler at press and release, so pressing a button and letting go elsewhere
    // clicks nothing.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.get());
    if (e.pointerClick && e.pointerClick.get() == clickHandler && e.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(e.pointerClick.get(), e, ExecuteEvents::pointerClickHandler);
    // Drop comes before the drag state is cleared, so the receiving object can still read
    // pointerDrag to see what was dropped.
    if (e.pointerDrag && e.dragging)
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over.get(), e, ExecuteEvents::dropHandler);
    e.eligibleForClick = false;
    e.setPointerPress(nullptr);
    e.rawPointerPress = nullptr;
    e.pointerClick = nullptr;
    // End of drag comes after the drop, so the dragged object can react to what the drop did.
    // dragging and pointerDrag stay set until its handler returns.
    if (e.pointerDrag && e.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(e.pointerDrag.get(), e, ExecuteEvents::endDragHandler);
    e.dragging = false;
    e.pointerDrag = nullptr;
}

void StandaloneInputModule::ReleaseMouse(PointerEventData& e, GameObject* currentOverGoRaw) {
    const Ref<GameObject> over(currentOverGoRaw);
    ReleasePointer(e, currentOverGoRaw);
    // Hover may have been held back during the press: bring it up to date.
    if (over.get() != e.pointerEnter.get()) {
        HandlePointerExitAndEnter(e, nullptr);
        HandlePointerExitAndEnter(e, over.get());
    }
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject() {
    EventSystem* es = eventSystem();
    GameObject* sel = es ? es->currentSelectedGameObject() : nullptr;
    if (!sel) return false;
    BaseEventData& data = GetBaseEventData();
    ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, data, ExecuteEvents::updateSelectedHandler);
    return data.used();
}

Vector2 StandaloneInputModule::GetRawMoveVector() const {
    Vector2 move{Input::GetAxisRaw(horizontalAxis), Input::GetAxisRaw(verticalAxis)};
    // In the frame the button goes down, a partly risen axis counts as full: -0.2 becomes -1,
    // while exactly 0 stays 0.
    if (Input::GetButtonDown(horizontalAxis)) move.x = move.x < 0 ? -1.0f : (move.x > 0 ? 1.0f : 0.0f);
    if (Input::GetButtonDown(verticalAxis)) move.y = move.y < 0 ? -1.0f : (move.y > 0 ? 1.0f : 0.0f);
    return move;
}

bool StandaloneInputModule::SendMoveEventToSelectedObject() {
    float time = Time::unscaledTime();
    Vector2 movement = GetRawMoveVector();
    if (Mathf::Approximately(movement.x, 0.0f) && Mathf::Approximately(movement.y, 0.0f)) {
        // Letting go restarts the repeat sequence, so the next held move waits for the long delay
        // again after its first step.
        m_ConsecutiveMoveCount = 0;
        return false;
    }
    // A positive dot product means less than 90 degrees apart, so a turn from right to up counts
    // as a new direction.
    bool similarDir = Vector2::Dot(movement, m_LastMoveVector) > 0;
    bool allow = Input::GetButtonDown(horizontalAxis) || Input::GetButtonDown(verticalAxis);
    if (!allow) {
        // The first repeat waits longer than the rest. With the defaults, holding a direction from
        // time 0 moves at 0, just after 0.5, and then about every 0.1 seconds. A fresh button
        // press skips the wait.
        if (similarDir && m_ConsecutiveMoveCount == 1) allow = time > m_PrevActionTime + repeatDelay;
        else allow = time > m_PrevActionTime + 1.0f / inputActionsPerSecond;
    }
    if (!allow) return false;

    AxisEventData& axis = GetAxisEventData(movement.x, movement.y, 0.6f);
    if (axis.moveDir != MoveDirection::None) {
        EventSystem* es = eventSystem();
        if (GameObject* sel = es ? es->currentSelectedGameObject() : nullptr)
            ExecuteEvents::Execute<IMoveHandler>(sel, axis, ExecuteEvents::moveHandler);
        // A changed direction starts again at 1, which brings back repeatDelay before its first
        // repeat.
        if (!similarDir) m_ConsecutiveMoveCount = 0;
        ++m_ConsecutiveMoveCount;
        m_PrevActionTime = time;
        m_LastMoveVector = movement;
    } else {
        m_ConsecutiveMoveCount = 0;
    }
    return axis.used();
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject() {
    EventSystem* es = eventSystem();
    GameObject* sel = es ? es->currentSelectedGameObject() : nullptr;
    if (!sel) return false;
    BaseEventData& data = GetBaseEventData();
    // Submit and cancel share one event object, so the result is true when either handler used it.
    if (Input::GetButtonDown(submitButton)) ExecuteEvents::Execute<ISubmitHandler>(sel, data, ExecuteEvents::submitHandler);
    if (Input::GetButtonDown(cancelButton)) ExecuteEvents::Execute<ICancelHandler>(sel, data, ExecuteEvents::cancelHandler);
    return data.used();
}

}  // namespace engine
