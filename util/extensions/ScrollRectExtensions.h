/*
 * Drives a scroll position from a coroutine that measures, corrects and waits one frame at a time.
 * The template overload starts that coroutine on any component of the right shape; the overload
 * for the engine's own scroll view first finds or adds an adapter component and then calls the
 * template with it. While it runs, the routine replaces the component's inertia and movement type,
 * and it puts the saved values back as it finishes.
 */
#pragma once
// Pins a scroll view to its default end (normalized position 1, or 0 when inverted) on every
// axis whose content is larger than its viewport, until layout has settled. Written against
// the shape of a scroll view component: vertical(), horizontal(), inertia()/setInertia(),
// movementType()/setMovementType() with MovementType::Clamped, content(), viewport() (null:
// its own rectangle), verticalScrollbar()/horizontalScrollbar(), and the normalized positions
// with their setters.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/routines/Routine.h"
#include "engine/ui/ScrollRect.h"

namespace tovrik::ScrollRectExtensions {

namespace detail {

// An object with neither a viewport nor a rect transform yields a default rectangle.
template <class S>
engine::Rect ViewRect(S* s) {
    if (auto* v = s->viewport()) return v->rect();
    if (auto* own = dynamic_cast<engine::RectTransform*>(s->transform())) return own->rect();
    return {};
}

template <class Bar>
bool BarActive(Bar* bar) {
    // A missing bar, or one without an object, counts as inactive; when active bars are required,
    // its axis is then left alone.
    return bar && bar->gameObject() && bar->gameObject()->activeSelf();
}

template <class S>
engine::Routine ForceToDefaultPositionRoutine(S* s, bool invert, bool requiresActiveScrollbars,
                                              int minNumberOfFramesToTry) {
    // Both settings are read before they are overwritten below, since the finishing branch needs
    // the original values.
    const bool inertia = s->inertia();
    const auto movementType = s->movementType();
    s->setInertia(false);
    // Clamped is reached through the value's own type, so each component can bring its own enum.
    s->setMovementType(decltype(movementType)::Clamped);
    const float target = invert ? 0.0f : 1.0f;
    // Starting at -1 forces at least one wait before the routine can finish. With a minimum of 0,
    // the first pass sees -1 and waits, and the second sees 0 and may finish.
    int frame = -1;
    for (;;) {
        // Sizes are measured afresh on every pass, because layout can still change them between
        // frames.
        const engine::Rect content = s->content() ? s->content()->rect() : engine::Rect{};
        const engine::Rect view = ViewRect(s);
        // An axis needs work only if it scrolls, its content exceeds the view by more than 0.01
        // and its position is over 0.001 off target. For target 1, a position of 0.9995 counts as
        // arrived and 0.99 is written again.
        const bool vertical = s->vertical() && content.height > view.height + 0.01f &&
                              (!requiresActiveScrollbars || BarActive(s->verticalScrollbar())) &&
                              std::abs(s->verticalNormalizedPosition() - target) > 0.001f;
        const bool horizontal = s->horizontal() && content.width > view.width + 0.01f &&
                                (!requiresActiveScrollbars || BarActive(s->horizontalScrollbar())) &&
                                std::abs(s->horizontalNormalizedPosition() - target) > 0.001f;
        // Both axes must be settled in the same pass; if either has drifted since the last wait,
        // the routine goes on correcting.
        if (frame >= minNumberOfFramesToTry && !vertical && !horizontal) {
            s->setInertia(inertia);
            s->setMovementType(movementType);
            co_return;
        }
        if (vertical) s->setVerticalNormalizedPosition(target);
        if (horizontal) s->setHorizontalNormalizedPosition(target);
        co_await engine::WaitForEndOfFrame{};
        // The equality test logs the error once per run, and the loop carries on afterwards. With
        // a minimum of 0 it fires after the eleventh wait, when the count goes from 9 to 10.
        if (++frame == minNumberOfFramesToTry + 10)
            engine::Log::Error(
                "ForceToDefaultPositionRoutine is still trying to send the ScrollRect to the default position but "
                "should have finished by now!");
    }
}

}  // namespace detail

// Runs on the scroll view itself, so it stops with it.
template <class S>
engine::RoutineHandle ForceToDefaultPosition(S* scrollRect, bool invert = false, bool requiresActiveScrollbars = true,
                                             int minNumberOfFramesToTry = 0) {
    return scrollRect->StartCoroutine(
        detail::ForceToDefaultPositionRoutine(scrollRect, invert, requiresActiveScrollbars, minNumberOfFramesToTry));
}

// The engine's scroll view in the shape above; it sits on the scroll view's object.
class EngineScrollRectShape : public engine::Component {
public:
    using MovementType = engine::ScrollRect::MovementType;
    // Set by the overload below right after the adapter is added. Without a view the readers give
    // false, null, 0 or Elastic and the setters do nothing, so the routine sees no axis to correct
    // and ends once its minimum of frames has passed.
    engine::Ref<engine::ScrollRect> view;

    bool vertical() const { return view && view->vertical; }
    bool horizontal() const { return view && view->horizontal; }
    bool inertia() const { return view && view->inertia; }
    void setInertia(bool v) {
        if (view) view->inertia = v;
    }
    MovementType movementType() const { return view ? view->movementType : MovementType::Elastic; }
    void setMovementType(MovementType m) {
        if (view) view->movementType = m;
    }
    engine::RectTransform* content() const { return view ? view->content.get() : nullptr; }
    engine::RectTransform* viewport() const { return view ? view->viewRect() : nullptr; }
    // The engine's scroll view has no scroll bars of its own.
    engine::Component* verticalScrollbar() const { return nullptr; }
    engine::Component* horizontalScrollbar() const { return nullptr; }
    float verticalNormalizedPosition() const { return view ? view->verticalNormalizedPosition() : 0.0f; }
    float horizontalNormalizedPosition() const { return view ? view->horizontalNormalizedPosition() : 0.0f; }
    void setVerticalNormalizedPosition(float v) {
        if (view) view->setVerticalNormalizedPosition(v);
    }
    void setHorizontalNormalizedPosition(float v) {
        if (view) view->setHorizontalNormalizedPosition(v);
    }

protected:
    // The adapter has no step code of its own; it forwards calls and hosts the routine.
    bool IsStepped() const override { return false; }
};

inline engine::RoutineHandle ForceToDefaultPosition(engine::ScrollRect* scrollRect, bool invert = false,
                                                    bool requiresActiveScrollbars = true,
                                                    int minNumberOfFramesToTry = 0) {
    // Repeated calls reuse the adapter already on the object, whose view was set when it was
    // added.
    auto* shape = scrollRect->gameObject()->GetComponent<EngineScrollRectShape>();
    if (!shape) {
        shape = scrollRect->gameObject()->AddComponent<EngineScrollRectShape>();
        shape->view = scrollRect;
    }
    // The adapter's type selects the template overload, so this does not call itself.
    return ForceToDefaultPosition(shape, invert, requiresActiveScrollbars, minNumberOfFramesToTry);
}

}  // namespace tovrik::ScrollRectExtensions
