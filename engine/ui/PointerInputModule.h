#pragma once
// The pointer half of input modules: one persistent event record per pointer id, mouse
// button states, and the move (enter/exit) and drag steps shared by mouse and touch.
#include <map>
#include <memory>

#include "engine/input/Input.h"
#include "engine/ui/BaseInputModule.h"

namespace engine {

class PointerInputModule : public BaseInputModule {
public:
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;
    static constexpr int kFakeTouchesId = -4;

    // The record kept for that pointer id, or null.
    PointerEventData* GetPointerEventData(int pointerId) const;
    bool IsPointerOverGameObject(int pointerId) override;

    struct MouseButtonEventData {
        PointerEventData::FramePressState buttonState = PointerEventData::FramePressState::NotChanged;
        PointerEventData* buttonData = nullptr;
        bool PressedThisFrame() const {
            return buttonState == PointerEventData::FramePressState::Pressed ||
                   buttonState == PointerEventData::FramePressState::PressedAndReleased;
        }
        bool ReleasedThisFrame() const {
            return buttonState == PointerEventData::FramePressState::Released ||
                   buttonState == PointerEventData::FramePressState::PressedAndReleased;
        }
    };
    struct MouseState {
        MouseButtonEventData left, right, middle;
        MouseButtonEventData& Get(PointerEventData::InputButton b) {
            return b == PointerEventData::InputButton::Left ? left : b == PointerEventData::InputButton::Right ? right : middle;
        }
        bool AnyPressesThisFrame() const { return left.PressedThisFrame() || right.PressedThisFrame() || middle.PressedThisFrame(); }
        bool AnyReleasesThisFrame() const { return left.ReleasedThisFrame() || right.ReleasedThisFrame() || middle.ReleasedThisFrame(); }
    };

protected:
    // True when the record was made by this call.
    bool GetPointerData(int id, PointerEventData*& data, bool create);
    void RemovePointerData(PointerEventData* data);
    PointerEventData* GetTouchPointerEventData(const Touch& touch, bool& pressed, bool& released);
    static void CopyFromTo(const PointerEventData& from, PointerEventData& to);
    static PointerEventData::FramePressState StateForMouseButton(int buttonId);
    // Refreshes the three mouse records (position, delta, scroll, raycast) for this frame.
    virtual MouseState& GetMousePointerEventData(int id = 0);
    PointerEventData* GetLastPointerEventData(int id);

    virtual void ProcessMove(PointerEventData& pointerEvent);
    virtual void ProcessDrag(PointerEventData& pointerEvent);
    static bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold);

    void ClearSelection();
    void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& pointerEvent);

    std::map<int, std::unique_ptr<PointerEventData>> m_PointerData;
    MouseState m_MouseState;
};

}  // namespace engine
