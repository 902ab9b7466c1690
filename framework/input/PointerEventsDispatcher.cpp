#include "framework/input/PointerEventsDispatcher.h"

#include "engine/ui/ExecuteEvents.h"

namespace tovrik {

using engine::ExecuteEvents;

template <typename T>
void PointerEventsDispatcher::Forward(engine::PointerEventData& e, const auto& fn) {
    engine::GameObject* target = Target.get();
    if (!target || forwarding_) return;
    forwarding_ = true;
    engine::Ref<PointerEventsDispatcher> self(this);
    ExecuteEvents::Execute<T>(target, e, fn);
    if (self) forwarding_ = false;
}

void PointerEventsDispatcher::OnPointerEnter(engine::PointerEventData& e) {
    Forward<engine::IPointerEnterHandler>(e, ExecuteEvents::pointerEnterHandler);
}
void PointerEventsDispatcher::OnPointerExit(engine::PointerEventData& e) {
    Forward<engine::IPointerExitHandler>(e, ExecuteEvents::pointerExitHandler);
}
void PointerEventsDispatcher::OnPointerDown(engine::PointerEventData& e) {
    Forward<engine::IPointerDownHandler>(e, ExecuteEvents::pointerDownHandler);
}
void PointerEventsDispatcher::OnPointerUp(engine::PointerEventData& e) {
    Forward<engine::IPointerUpHandler>(e, ExecuteEvents::pointerUpHandler);
}
void PointerEventsDispatcher::OnPointerClick(engine::PointerEventData& e) {
    Forward<engine::IPointerClickHandler>(e, ExecuteEvents::pointerClickHandler);
}

}  // namespace tovrik
