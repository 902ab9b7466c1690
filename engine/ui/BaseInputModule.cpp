/*
 * Gives input modules their shared groundwork: tracking what the pointer is over, picking the
 * first raycast hit that has an object, reducing a stick vector to a direction and handing out
 * reusable event data. Hover state lives in the PointerEventData passed in: pointerEnter and the
 * hovered list record what was entered, and the next call works out the exits from them. Enabling
 * or disabling a module makes the event system on the same object update its modules.
 */
#include "engine/ui/BaseInputModule.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace engine {

EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

void BaseInputModule::OnEnable() {
    if (EventSystem* es = eventSystem()) es->UpdateModules();
}
void BaseInputModule::OnDisable() {
    if (EventSystem* es = eventSystem()) es->UpdateModules();
}

RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& candidates) {
    for (const RaycastResult& r : candidates)
        if (r.gameObject) return r;
    return {};
}

MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone) {
    // Squares are compared, so no root is needed. With the default 0.6, (0.5, 0.3) gives 0.34
    // against 0.36 and yields None, while (0.5, 0.4) gives 0.41 and yields Right. A tie between
    // the axes goes to the vertical one.
    if (x * x + y * y < deadZone * deadZone) return MoveDirection::None;
    if (std::fabs(x) > std::fabs(y)) return x > 0 ? MoveDirection::Right : MoveDirection::Left;
    return y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

GameObject* BaseInputModule::FindCommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    // Walking up from a makes the first match the nearest shared ancestor. An object counts as its
    // own ancestor: for a panel and a button inside it the result is the panel, so moving between
    // them sends the panel neither exit nor enter.
    for (GameObject* x = a; x; x = x->parent())
        for (GameObject* y = b; y; y = y->parent())
            if (x == y) return x;
    return nullptr;
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget) {
    if (!newEnterTarget || !data.pointerEnter) {
        // A copy is walked because an exit handler may change data.hovered during the loop.
        std::vector<Ref<GameObject>> hovered = data.hovered;
        for (auto& h : hovered)
            if (h) ExecuteEvents::Execute<IPointerExitHandler>(h.get(), data, ExecuteEvents::pointerExitHandler);
        data.hovered.clear();
        if (!newEnterTarget) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    if (data.pointerEnter.get() == newEnterTarget) return;

    // With no previous object this is null, and the enter events then climb to the top of the
    // tree.
    GameObject* commonRoot = FindCommonRoot(data.pointerEnter.get(), newEnterTarget);
    if (GameObject* old = data.pointerEnter.get()) {
        for (GameObject* g = old; g && g != commonRoot; g = g->parent()) {
            ExecuteEvents::Execute<IPointerExitHandler>(g, data, ExecuteEvents::pointerExitHandler);
            auto& hv = data.hovered;
            hv.erase(std::remove_if(hv.begin(), hv.end(), [g](const Ref<GameObject>& r) { return !r || r.get() == g; }),
                     hv.end());
        }
    }
    data.pointerEnter = newEnterTarget;
    Ref<GameObject> target(newEnterTarget);
    for (GameObject* g = newEnterTarget; g && g != commonRoot; g = g->parent()) {
        ExecuteEvents::Execute<IPointerEnterHandler>(g, data, ExecuteEvents::pointerEnterHandler);
        data.hovered.emplace_back(g);
        if (!target) break;  // a handler destroyed the object
    }
}

AxisEventData& BaseInputModule::GetAxisEventData(float x, float y, float moveDeadZone) {
    // One instance is reused, so a later call overwrites what an earlier returned reference shows.
    if (!axisEventData_) axisEventData_ = std::make_unique<AxisEventData>(eventSystem());
    axisEventData_->Reset();
    axisEventData_->moveVector = {x, y};
    axisEventData_->moveDir = DetermineMoveDirection(x, y, moveDeadZone);
    return *axisEventData_;
}

BaseEventData& BaseInputModule::GetBaseEventData() {
    if (!baseEventData_) baseEventData_ = std::make_unique<BaseEventData>(eventSystem());
    baseEventData_->Reset();
    return *baseEventData_;
}

}  // namespace engine
