/*
 * Resends the enter, exit, down, up and click events of its own object to Target, with the same
 * event data. The five handlers all go through Forward, which does nothing when Target is empty or
 * the event has already passed through that object.
 */
#pragma once
// Passes the pointer events its object receives on to the handlers of another object.
#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"

namespace tovrik {

class PointerEventsDispatcher : public engine::Component,
                                public engine::IPointerEnterHandler,
                                public engine::IPointerExitHandler,
                                public engine::IPointerDownHandler,
                                public engine::IPointerUpHandler,
                                public engine::IPointerClickHandler {
public:
    engine::Ref<engine::GameObject> Target;

    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;

protected:
    bool IsStepped() const override { return false; }

private:
    // T selects the handler interface and fn the matching call, so the two must belong to the same
    // event.
    template <typename T>
    void Forward(engine::PointerEventData& e, const auto& fn);
};

}  // namespace tovrik
