#include "framework/input/PointerEventsDispatcher.h"

#include <algorithm>
#include <vector>

#include "engine/ui/ExecuteEvents.h"

namespace tovrik {

using engine::ExecuteEvents;

namespace {
// The objects the event being forwarded has passed through, the first one included.
std::vector<const engine::GameObject*>& Chain() {
    static std::vector<const engine::GameObject*> chain;
    return chain;
}
}  // namespace

template <typename T>
void PointerEventsDispatcher::Forward(engine::PointerEventData& e, const auto& fn) {
    engine::GameObject* target = Target.get();
    if (!target) return;
    auto& chain = Chain();
    bool outermost = chain.empty();
    if (outermost) chain.push_back(gameObject());
    // Aimed at itself, or at an object the event already came through: it would come back without end.
    if (std::find(chain.begin(), chain.end(), target) != chain.end()) {
        if (outermost) chain.clear();
        return;
    }
    chain.push_back(target);
    ExecuteEvents::Execute<T>(target, e, fn);
    chain.pop_back();
    if (outermost) chain.clear();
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
