/*
 * Turns presses, drags and navigation moves into one stored number and mirrors it in the anchors
 * of the fill and the handle. Pointer input passes through UpdateDrag, which works out a fraction
 * from 0 to 1, while OnMove adds a step to the current value. Both end in Set, which clamps,
 * stores, redraws and then notifies. grabOffset_ carries over from a press to the drags that
 * follow it.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

float Slider::ClampValue(float input) const {
    // Ordering the bounds lets a reversed range work: with min 10 and max 0, an input of 12
    // becomes 10.
    float v = Mathf::Clamp(input, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    if (wholeNumbers_) v = std::round(v);
    return v;
}

float Slider::value() const { return wholeNumbers_ ? std::round(value_) : value_; }

float Slider::normalizedValue() const {
    if (Mathf::Approximately(minValue_, maxValue_)) return 0;
    return Mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::Set(float input, bool sendCallback) {
    float v = ClampValue(input);
    // Compared after clamping, so dragging further past the end neither redraws nor notifies.
    if (value_ == v) return;
    value_ = v;
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(v);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    Set(value_, false);
    // Set returns early when the stored value needs no clamping, so the rectangles are brought up
    // to date here regardless.
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    int a = axis();
    float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        Vector2 amin{0, 0}, amax{1, 1};
        // Reversed, the fill grows from the far edge: n = 0.25 spans 0.75 to 1 instead of 0 to
        // 0.25.
        if (reverse()) (a == 0 ? amin.x : amin.y) = 1 - n;
        else (a == 0 ? amax.x : amax.y) = n;
        fill->setAnchorMin(amin);
        fill->setAnchorMax(amax);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 amin{0, 0}, amax{1, 1};
        float pos = reverse() ? 1 - n : n;
        if (a == 0) amin.x = amax.x = pos;
        else amin.y = amax.y = pos;
        handle->setAnchorMin(amin);
        handle->setAnchorMax(amax);
    }
}

void Slider::UpdateDrag(PointerEventData& e, const Camera* cam) {
    RectTransform* clickRect = handleRect ? dynamic_cast<RectTransform*>(handleRect->parent()) : nullptr;
    if (!clickRect && fillRect) clickRect = dynamic_cast<RectTransform*>(fillRect->parent());
    if (!clickRect) clickRect = gameObject()->rectTransform();
    Rect r = clickRect->rect();
    float size = axis() == 0 ? r.width : r.height;
    // A track with no length would divide by zero below.
    if (size <= 0) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, e.position, cam, local)) return;
    local = local - grabOffset_;
    // With r.x = -50, width 200 and local.x = 0, t is 0.25, which a reversed slider turns into
    // 0.75.
    float t = axis() == 0 ? (local.x - r.x) / r.width : (local.y - r.y) / r.height;
    t = Mathf::Clamp01(t);
    setNormalizedValue(reverse() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    Selectable::OnPointerDown(e);
    // Reset first, so a press outside the handle does not inherit the offset of an earlier grab.
    grabOffset_ = Vector2{0, 0};
    RectTransform* handle = handleRect.get();
    Vector2 inHandle;
    const Camera* cam = e.pressEventCamera();
    if (handleKeepsGrabPoint && handle && RectTransformUtility::RectangleContainsScreenPoint(handle, e.position, cam) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, e.position, cam, inHandle))
        grabOffset_ = inHandle - handle->rect().center();
    UpdateDrag(e, e.pressEventCamera());
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e, e.pressEventCamera());
}

void Slider::OnMove(AxisEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        Selectable::OnMove(e);
        return;
    }
    int a = axis();
    float step = stepSize();
    float dir = 0;
    switch (e.moveDir) {
        case MoveDirection::Left: if (a == 0) dir = -1; break;
        case MoveDirection::Right: if (a == 0) dir = 1; break;
        case MoveDirection::Up: if (a == 1) dir = 1; break;
        case MoveDirection::Down: if (a == 1) dir = -1; break;
        case MoveDirection::None: break;
    }
    // A move across the slider's axis is left to Selectable and does not change the value.
    if (dir == 0) {
        Selectable::OnMove(e);
        return;
    }
    if (reverse()) dir = -dir;
    setValue(value() + dir * step);
}

}  // namespace engine
