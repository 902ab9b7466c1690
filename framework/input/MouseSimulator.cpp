/*
 * Sends simulated pointer events to an object's handlers through ExecuteEvents, all carrying the
 * one PointerEventData held by State(). PointerEvent makes that record on demand, and IsSimulated
 * recognises it by address, so a copy of it would not count. The two routines string the single
 * events together around a wait.
 */
#include "framework/input/MouseSimulator.h"

#include <memory>

#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "framework/input/EngineService.h"

namespace tovrik {

using engine::ExecuteEvents;

namespace {

struct Shared {
    std::unique_ptr<engine::PointerEventData> record;
    engine::Ref<engine::EventSystem> madeFor;
    // Tells a record made without an event system from one whose system has since gone: madeFor is
    // empty in both cases, but only the second calls for a new record.
    bool hadEventSystem = false;
};

Shared& State() {
    static Shared s;
    return s;
}

}  // namespace

engine::PointerEventData& MouseSimulator::PointerEvent() {
    Shared& s = State();
    // The record keeps a plain pointer to its event system; should that system go (it lives
    // for the whole run in the game, not between tests) a fresh record must not point at it.
    if (!s.record || (s.hadEventSystem && !s.madeFor)) {
        engine::EventSystem* es = engine::EventSystem::current();
        s.record = std::make_unique<engine::PointerEventData>(es);
        s.madeFor = es;
        s.hadEventSystem = es != nullptr;
    }
    return *s.record;
}

bool MouseSimulator::IsSimulated(const engine::BaseEventData& eventData) {
    const Shared& s = State();
    return s.record && &eventData == s.record.get();
}

void MouseSimulator::SimulatePointerEnter(engine::GameObject* target) {
    ExecuteEvents::Execute<engine::IPointerEnterHandler>(target, PointerEvent(), ExecuteEvents::pointerEnterHandler);
}

void MouseSimulator::SimulatePointerExit(engine::GameObject* target) {
    ExecuteEvents::Execute<engine::IPointerExitHandler>(target, PointerEvent(), ExecuteEvents::pointerExitHandler);
}

void MouseSimulator::SimulatePointerDown(engine::GameObject* target) {
    ExecuteEvents::Execute<engine::IPointerDownHandler>(target, PointerEvent(), ExecuteEvents::pointerDownHandler);
}

void MouseSimulator::SimulatePointerUp(engine::GameObject* target) {
    ExecuteEvents::Execute<engine::IPointerUpHandler>(target, PointerEvent(), ExecuteEvents::pointerUpHandler);
}

void MouseSimulator::SimulateClick(engine::GameObject* target) {
    ExecuteEvents::Execute<engine::IPointerClickHandler>(target, PointerEvent(), ExecuteEvents::pointerClickHandler);
}

// The target is a Ref taken by value, so the routine holds its own reference across the wait.
// get() is called anew for each event because a handler may destroy the object in between.
engine::Routine MouseSimulator::SimulateClickBeforeDelay(engine::Ref<engine::GameObject> target, float delay) {
    SimulateClick(target.get());
    SimulatePointerEnter(target.get());
    SimulatePointerDown(target.get());
    co_await engine::WaitUntil(EngineService::WaitForSeconds(delay));
    SimulatePointerUp(target.get());
    SimulatePointerExit(target.get());
}

// The click comes last, so its handlers run once the press and the hover have been undone.
engine::Routine MouseSimulator::SimulateClickAfterDelay(engine::Ref<engine::GameObject> target, float delay) {
    SimulatePointerEnter(target.get());
    SimulatePointerDown(target.get());
    co_await engine::WaitUntil(EngineService::WaitForSeconds(delay));
    SimulatePointerUp(target.get());
    SimulatePointerExit(target.get());
    SimulateClick(target.get());
}

}  // namespace tovrik
