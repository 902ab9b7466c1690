#pragma once
// Long presses reach controls the same way as the engine's pointer events.
#include "engine/ui/EventInterfaces.h"

namespace tovrik {

struct IPointerLongPressHandler : virtual engine::IEventSystemHandler {
    virtual void OnPointerLongPress(engine::PointerEventData& e) = 0;
};

// A component answering true keeps its control from receiving long presses.
struct IPointerLongPressModifier {
    virtual ~IPointerLongPressModifier() = default;
    virtual bool ShouldIgnoreLongPress() = 0;
};

}  // namespace tovrik
