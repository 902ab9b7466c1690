#pragma once
// Lets code act as the pointer: enter, exit, down, up and click sent to one object, so that
// keyboard navigation drives the same handlers as the mouse. Every simulated event is one
// shared record, which is how handlers tell it from the real pointer.
#include "engine/core/GameObject.h"
#include "engine/routines/Routine.h"
#include "engine/ui/EventData.h"

namespace tovrik {

class MouseSimulator {
public:
    // The shared record, made on first use for the current event system.
    static engine::PointerEventData& PointerEvent();
    static bool IsSimulated(const engine::BaseEventData& eventData);

    // To the handlers of that kind on the object itself (not its parents or children), at once.
    static void SimulatePointerEnter(engine::GameObject* target);
    static void SimulatePointerExit(engine::GameObject* target);
    static void SimulatePointerDown(engine::GameObject* target);
    static void SimulatePointerUp(engine::GameObject* target);
    static void SimulateClick(engine::GameObject* target);

    // Click, enter and down at once; up and exit after `delay` seconds of the facade's scaled
    // time. Run it on one of the caller's components. An object destroyed meanwhile gets nothing more.
    static engine::Routine SimulateClickBeforeDelay(engine::Ref<engine::GameObject> target, float delay);
    // Enter and down at once; up, exit and click after the delay.
    static engine::Routine SimulateClickAfterDelay(engine::Ref<engine::GameObject> target, float delay);
};

}  // namespace tovrik
