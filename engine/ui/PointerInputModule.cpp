/*
 * Turns raw mouse and touch input into per-pointer event records and delivers hover and drag
 * events from them. Records are created on first use and kept in a map by pointer id, so position,
 * press and drag state carry over between frames. The touch and mouse getters refresh a record and
 * raycast from its new position; ProcessMove() and ProcessDrag() then act on what that record
 * holds, so the refresh has to come first. ClearSelection() ends hovering, drops all records and
 * clears the selected object.
 */
#include "engine/ui/PointerInputModule.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace engine {

PointerEventData* PointerInputModule::GetPointerEventData(int pointerId) const {
    auto it = m_PointerData.find(pointerId);
    return it == m_PointerData.end() ? nullptr : it->second.get();
}

PointerEventData* PointerInputModule::GetLastPointerEventData(int id) { return GetPointerEventData(id); }

// Answers from the stored record without a new raycast, so it is as recent as the last processed
// move; an unknown id gives false.
bool PointerInputModule::IsPointerOverGameObject(int pointerId) {
    PointerEventData* d = GetLastPointerEventData(pointerId);
    return d && d->pointerEnter;
}

// The return value means "newly created", not "found": an existing record returns false with data
// set. Data is null only when the id is unknown and create is false.
bool PointerInputModule::GetPointerData(int id, PointerEventData*& data, bool create) {
    auto it = m_PointerData.find(id);
    if (it != m_PointerData.end()) {
        data = it->second.get();
        return false;
    }
    if (!create) {
        data = nullptr;
        return false;
    }
    auto owned = std::make_unique<PointerEventData>(eventSystem());
    owned->pointerId = id;
    // The raw pointer is taken before ownership moves into the map. It stays valid as other ids
    // come and go, until this record is removed.
    data = owned.get();
    m_PointerData[id] = std::move(owned);
    return true;
}

void PointerInputModule::RemovePointerData(PointerEventData* data) {
    if (!data) return;
    auto it = m_PointerData.find(data->pointerId);
    // Erases only if the map still holds this very record, so a different record under the same id
    // is kept. A match frees the object, and the caller's pointer must not be used afterwards.
    if (it != m_PointerData.end() && it->second.get() == data) m_PointerData.erase(it);
}

PointerEventData* PointerInputModule::GetTouchPointerEventData(const Touch& touch, bool& pressed, bool& released) {
    PointerEventData* data = nullptr;
    bool created = GetPointerData(touch.fingerId, data, true);
    data->Reset();
    // A finger seen for the first time counts as pressed even if its phase is already past Began,
    // so its press isn't lost.
    pressed = created || touch.phase == TouchPhase::Began;
    released = touch.phase == TouchPhase::Canceled || touch.phase == TouchPhase::Ended;
    if (created) data->position = touch.position;
    // Must run before position is overwritten. Moving from (100, 50) to (110, 45) gives (10, -5);
    // a press gives zero, so the jump from the finger's previous touch isn't taken for movement.
    data->delta = pressed ? Vector2{} : touch.position - data->position;
    data->position = touch.position;
    data->button = PointerEventData::InputButton::Left;
    if (touch.phase == TouchPhase::Canceled) {
        // A cancelled touch points at nothing, so the old target can't be taken for the object it
        // was released over.
        data->pointerCurrentRaycast = RaycastResult{};
    } else if (EventSystem* es = eventSystem()) {
        es->RaycastAll(*data, m_RaycastResultCache);
        data->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
        m_RaycastResultCache.clear();
    }
    return data;
}

// Copies only what the buttons of one mouse share. Press, drag and click state stay separate, so a
// right press doesn't disturb a left drag.
void PointerInputModule::CopyFromTo(const PointerEventData& from, PointerEventData& to) {
    to.position = from.position;
    to.delta = from.delta;
    to.scrollDelta = from.scrollDelta;
    to.pointerCurrentRaycast = from.pointerCurrentRaycast;
    to.pointerEnter = from.pointerEnter;
}

PointerEventData::FramePressState PointerInputModule::StateForMouseButton(int buttonId) {
    bool pressed = Input::GetMouseButtonDown(buttonId);
    bool released = Input::GetMouseButtonUp(buttonId);
    // Tested first, because a click that starts and ends within one frame would otherwise be
    // reported as a press alone and its release lost.
    if (pressed && released) return PointerEventData::FramePressState::PressedAndReleased;
    if (pressed) return PointerEventData::FramePressState::Pressed;
    if (released) return PointerEventData::FramePressState::Released;
    return PointerEventData::FramePressState::NotChanged;
}

// The left record does the real work, with one raycast for the whole mouse, and the other two copy
// from it. The returned state is a reused member, overwritten by the next call, and its pointers
// refer to records owned by the map.
PointerInputModule::MouseState& PointerInputModule::GetMousePointerEventData(int) {
    PointerEventData* left = nullptr;
    bool created = GetPointerData(kMouseLeftId, left, true);
    left->Reset();
    Vector2 pos = Input::mousePosition();
    // On first use the old position is set to the current one, so the delta is zero instead of a
    // jump from the default position.
    if (created) left->position = pos;
    left->delta = pos - left->position;
    left->position = pos;
    left->scrollDelta = Input::mouseScrollDelta();
    left->button = PointerEventData::InputButton::Left;
    if (EventSystem* es = eventSystem()) {
        es->RaycastAll(*left, m_RaycastResultCache);
        left->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
        m_RaycastResultCache.clear();
    }

    PointerEventData* right = nullptr;
    GetPointerData(kMouseRightId, right, true);
    right->Reset();
    CopyFromTo(*left, *right);
    right->button = PointerEventData::InputButton::Right;

    PointerEventData* middle = nullptr;
    GetPointerData(kMouseMiddleId, middle, true);
    middle->Reset();
    CopyFromTo(*left, *middle);
    middle->button = PointerEventData::InputButton::Middle;

    m_MouseState.left = {StateForMouseButton(0), left};
    m_MouseState.right = {StateForMouseButton(1), right};
    m_MouseState.middle = {StateForMouseButton(2), middle};
    return m_MouseState;
}

void PointerInputModule::ProcessMove(PointerEventData& pointerEvent) {
    // With nothing under the pointer the target is null, the same value ClearSelection() passes to
    // end hovering.
    HandlePointerExitAndEnter(pointerEvent, pointerEvent.pointerCurrentRaycast.gameObject.get());
}

bool PointerInputModule::ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold) {
    if (!useDragThreshold) return true;
    // Compares squares to avoid a square root, and the limit is inclusive. With a threshold of 10,
    // a move of (6, 8) gives 100 >= 100 and starts the drag; (6, 7) gives 85 and doesn't.
    return (pressPos - currentPos).sqrMagnitude() >= threshold * threshold;
}

void PointerInputModule::ProcessDrag(PointerEventData& pointerEvent) {
    if (!pointerEvent.IsPointerMoving() || !pointerEvent.pointerDrag) return;
    EventSystem* es = eventSystem();
    float threshold = es ? float(es->pixelDragThreshold) : 10.0f;
    if (!pointerEvent.dragging &&
        ShouldStartDrag(pointerEvent.pressPosition, pointerEvent.position, threshold, pointerEvent.useDragThreshold)) {
        // Sent once per drag, before dragging is set, so the handler still sees it as false. The
        // first drag event follows in the same call.
        ExecuteEvents::Execute<IBeginDragHandler>(pointerEvent.pointerDrag.get(), pointerEvent, ExecuteEvents::beginDragHandler);
        pointerEvent.dragging = true;
    }
    if (pointerEvent.dragging) {
        // A drag takes the press away from whatever was pressed: no click follows.
        if (pointerEvent.pointerPress() != pointerEvent.pointerDrag.get()) {
            ExecuteEvents::Execute<IPointerUpHandler>(pointerEvent.pointerPress(), pointerEvent, ExecuteEvents::pointerUpHandler);
            pointerEvent.eligibleForClick = false;
            pointerEvent.setPointerPress(nullptr);
            pointerEvent.rawPointerPress = nullptr;
        }
        // Fetched again because the handlers called above may have destroyed or cleared the drag
        // target.
        if (GameObject* drag = pointerEvent.pointerDrag.get())
            ExecuteEvents::Execute<IDragHandler>(drag, pointerEvent, ExecuteEvents::dragHandler);
    }
}

void PointerInputModule::ClearSelection() {
    BaseEventData& base = GetBaseEventData();
    // Hover must end before the records are cleared, since they hold what each pointer is over.
    // Pointers to records obtained earlier are invalid after the clear.
    for (auto& [id, data] : m_PointerData) HandlePointerExitAndEnter(*data, nullptr);
    m_PointerData.clear();
    if (EventSystem* es = eventSystem()) es->SetSelectedGameObject(nullptr, &base);
}

// Compares the select handler found for the object under the pointer, not that object itself. A
// null handler also differs from an existing selection, so pressing on empty space deselects.
// Nothing new is selected here.
void PointerInputModule::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& pointerEvent) {
    GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    EventSystem* es = eventSystem();
    if (es && selectHandler != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr, &pointerEvent);
}

}  // namespace engine
