#pragma once
// A slider: a value between min and max, dragged by pointer or moved by navigation; fill and
// handle rectangles follow it. onValueChanged is raised only when the value changes.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    // A scroll bar's long handle, pressed anywhere on it, moves from where it was taken
    // instead of jumping its middle to the pointer.
    bool handleKeepsGrabPoint = false;
    Direction direction() const { return direction_; }
    void setDirection(Direction d) { direction_ = d; UpdateVisuals(); }
    float minValue() const { return minValue_; }
    void setMinValue(float v) { minValue_ = v; Set(value_, true); UpdateVisuals(); }
    float maxValue() const { return maxValue_; }
    void setMaxValue(float v) { maxValue_ = v; Set(value_, true); UpdateVisuals(); }
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool v) { wholeNumbers_ = v; Set(value_, true); UpdateVisuals(); }

    float value() const;
    void setValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void setNormalizedValue(float v) { setValue(Mathf::Lerp(minValue_, maxValue_, v)); }

    Event<float> onValueChanged;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnMove(AxisEventData& e) override;
    void OnEnable() override;

    void UpdateVisuals();

protected:
    virtual void Set(float input, bool sendCallback);

private:
    int axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
    bool reverse() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
    float ClampValue(float input) const;
    float stepSize() const { return wholeNumbers_ ? 1.0f : (maxValue_ - minValue_) * 0.1f; }
    void UpdateDrag(PointerEventData& e, const Camera* cam);

    Direction direction_ = Direction::LeftToRight;
    float minValue_ = 0, maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
    Vector2 grabOffset_{0, 0};  // where the handle was taken, from its middle
};

}  // namespace engine
