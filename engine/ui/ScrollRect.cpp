/*
 * Moves a content rectangle inside a view by drag, wheel, inertia or normalized position.
 * Positions derive from two boxes in the view's local space, which UpdateBounds must refresh
 * before CalculateOffset measures how far the content has left an edge. Drag and wheel handlers
 * place the content directly; LateUpdate then applies spring or inertia when no drag is active,
 * estimates velocity during one, and raises onValueChanged by comparing with the snapshot kept by
 * UpdatePrevData.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

namespace {
// Eases current toward target like a critically damped spring, updating velocity in place.
// smoothTime is kept above zero because omega divides by it.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when the step reached or crossed the target. Output snaps onto it, and the velocity
    // then works out as zero because both terms are equal.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = dt > 0 ? (output - originalTo) / dt : 0;
    }
    return output;
}
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return gameObject() ? gameObject()->rectTransform() : nullptr;
}

void ScrollRect::OnEnable() {
    // Bounds come first, so the snapshot holds current values and enabling alone does not raise
    // onValueChanged.
    UpdateBounds();
    UpdatePrevData();
}

void ScrollRect::OnDisable() {
    // Later OnDrag calls are ignored until a new OnBeginDrag. The content stays where it was.
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::EnsureLayoutHasRebuilt() {
    // Pending layout changes could still resize the content, so they are settled before its bounds
    // are measured.
    if (LayoutRebuilder::HasPending()) LayoutRebuilder::RebuildDirty();
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = viewRect();
    if (!view) return;
    viewBounds_ = view->rect();
    RectTransform* c = content.get();
    if (!c) {
        contentBounds_ = {};
        return;
    }
    Rect b = RectTransformUtility::CalculateRelativeRect(view, c);
    Vector2 size = b.size(), pos = b.center();
    // Content smaller than the view acts as if it filled it, around its pivot.
    Vector2 excess = viewBounds_.size() - size;
    Vector2 pivot = c->pivot();
    if (excess.x > 0) {
        // Example: a 60 wide content with pivot 0 in a 100 wide view has an excess of 40, so the
        // centre moves right by 20 and the box grows to 100 with its left edge unmoved.
        pos.x -= excess.x * (pivot.x - 0.5f);
        size.x = viewBounds_.width;
    }
    if (excess.y > 0) {
        pos.y -= excess.y * (pivot.y - 0.5f);
        size.y = viewBounds_.height;
    }
    contentBounds_ = {pos - size * 0.5f, size};
}

// Returns the correction that, added after moving by delta, closes any gap between content and
// view edges. It changes nothing itself, and is zero when movement is unrestricted or the axis is
// locked.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 min = contentBounds_.min(), max = contentBounds_.max();
    if (horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        // With a view from 0 to 100 and content from -50 to 150, a delta of 70 puts the left edge
        // at 20, so the offset is -20. UpdateBounds made the content box at least as large as the
        // view, so only one side can show a gap.
        if (min.x > viewBounds_.xMin()) offset.x = viewBounds_.xMin() - min.x;
        else if (max.x < viewBounds_.xMax()) offset.x = viewBounds_.xMax() - max.x;
    }
    if (vertical) {
        min.y += delta.y;
        max.y += delta.y;
        if (max.y < viewBounds_.yMax()) offset.y = viewBounds_.yMax() - max.y;
        else if (min.y > viewBounds_.yMin()) offset.y = viewBounds_.yMin() - min.y;
    }
    return offset;
}

float ScrollRect::RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    // Resistance grows with distance and the result never reaches viewSize: 100 over in a 100 wide
    // view gives (1 - 1/1.55) * 100, about 35.5. The sign follows the overshoot.
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(over);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    // Locked axes keep their present value, so callers may pass a full position without checking
    // the flags.
    if (!horizontal) position.x = cur.x;
    if (!vertical) position.y = cur.y;
    if (!(position == cur)) {
        c->setAnchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // A left press halts content that is still gliding, before any drag starts.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
    UpdateBounds();
    // The cursor is kept in view space and the content position beside it. OnDrag measures from
    // this fixed pair instead of adding up steps, so rounding errors do not accumulate.
    pointerStartLocalCursor_ = {};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(),
                                                             pointerStartLocalCursor_);
    contentStartPosition_ = content ? content->anchoredPosition() : Vector2{};
    dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(), local))
        return;
    UpdateBounds();
    Vector2 pointerDelta = local - pointerStartLocalCursor_;
    Vector2 position = contentStartPosition_ + pointerDelta;
    // The bounds describe the content where it is now, so the offset must be asked for the move
    // from there, not from the drag's start.
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    // position now sits on the edge. Elastic gives back part of the overshoot: dragged 100 past
    // the left edge of a 100 wide view, offset is -100, RubberDelta is about -35.5, and the
    // content rests 35.5 past it.
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    // Wheel up shows what is above: the content moves down.
    delta.y *= -1;
    if (vertical && !horizontal) {
        // On a single-axis view the stronger wheel axis drives the scroll.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        // delta.y is already flipped here, so a wheel step of +1 in y moves a horizontal-only view
        // by -1 in x.
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Elastic views may overshoot here; LateUpdate springs them back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    if (dt > 0) {
        // During a drag OnDrag owns the position, so spring and inertia stay out of it.
        if (!dragging_ && (!(offset == Vector2{}) || !(velocity_ == Vector2{}))) {
            Vector2 position = c->anchoredPosition();
            for (int axis = 0; axis < 2; ++axis) {
                if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                    float speed = At(velocity_, axis);
                    // Position plus offset is the resting place at the edge. Speeds below 1 are
                    // then cut to zero so the motion ends.
                    At(position, axis) = SmoothDamp(At(position, axis), At(position, axis) + At(offset, axis), speed,
                                                    elasticity, dt);
                    if (std::fabs(speed) < 1) speed = 0;
                    At(velocity_, axis) = speed;
                } else if (inertia) {
                    // Raising the rate to dt makes the slowdown independent of frame rate: at
                    // 0.135, a speed of 1000 becomes 135 after one second, however many frames
                    // that took.
                    At(velocity_, axis) *= std::pow(decelerationRate, dt);
                    if (std::fabs(At(velocity_, axis)) < 1) At(velocity_, axis) = 0;
                    At(position, axis) += At(velocity_, axis) * dt;
                } else {
                    At(velocity_, axis) = 0;
                }
            }
            if (movementType == MovementType::Clamped) {
                // Checked after the inertia step, which may have carried the content beyond an
                // edge.
                offset = CalculateOffset(position - c->anchoredPosition());
                position += offset;
            }
            SetContentAnchoredPosition(position);
        }
        if (dragging_ && inertia) {
            // Must run before UpdatePrevData overwrites prevPosition_. The blend smooths jittery
            // pointer moves: a 0.016 s frame takes 16 percent of the new speed, and frames of 0.1
            // s or more take all of it. The result is the glide speed after release.
            Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
            velocity_ = Vector2::LerpUnclamped(velocity_, newVelocity, std::min(1.0f, dt * 10));
        }
    }
    if (!(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
        !(c->anchoredPosition() == prevPosition_)) {
        // The snapshot follows the listeners, so a move they make through setNormalizedPosition is
        // absorbed and not announced again next frame.
        onValueChanged.Invoke(normalizedPosition());
        UpdatePrevData();
    }
}

void ScrollRect::UpdatePrevData() {
    prevPosition_ = content ? content->anchoredPosition() : Vector2{};
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
}

float ScrollRect::horizontalNormalizedPosition() {
    UpdateBounds();
    // Nothing is hidden, so the division below would be by zero or nearly so; the answer is simply
    // one end or the other.
    if (contentBounds_.width <= viewBounds_.width || Mathf::Approximately(contentBounds_.width, viewBounds_.width))
        return viewBounds_.xMin() > contentBounds_.xMin() ? 1.0f : 0.0f;
    // The share of the hidden width lying left of the view: content from -50 and 300 wide in a 100
    // wide view from 0 gives 50 / 200 = 0.25.
    return (viewBounds_.xMin() - contentBounds_.xMin()) / (contentBounds_.width - viewBounds_.width);
}

float ScrollRect::verticalNormalizedPosition() {
    UpdateBounds();
    if (contentBounds_.height <= viewBounds_.height || Mathf::Approximately(contentBounds_.height, viewBounds_.height))
        return viewBounds_.yMin() > contentBounds_.yMin() ? 1.0f : 0.0f;
    // 0 is the bottom of the content and 1 the top.
    return (viewBounds_.yMin() - contentBounds_.yMin()) / (contentBounds_.height - viewBounds_.height);
}

Vector2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRect::setNormalizedPosition(Vector2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.get();
    if (!c) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    float hidden = At(contentBounds_.size(), axis) - At(viewBounds_.size(), axis);
    // The inverse of the normalized getters: 0.25 with 200 hidden puts the content's low edge 50
    // before the view's. Values outside 0 to 1 are not clamped here.
    float contentMin = At(viewBounds_.min(), axis) - value * hidden;
    Vector3 lp = c->localPosition();
    float current = axis == 0 ? lp.x : lp.y;
    float target = current + contentMin - At(contentBounds_.min(), axis);
    // Tiny differences are ignored to avoid needless moves. A real jump clears this axis's
    // velocity, or inertia would carry the content off the requested place.
    if (std::fabs(current - target) > 0.01f) {
        (axis == 0 ? lp.x : lp.y) = target;
        c->setLocalPosition(lp);
        At(velocity_, axis) = 0;
        UpdateBounds();
    }
}

}  // namespace engine
