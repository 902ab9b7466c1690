/*
 * Keeps a list of enabled event systems and, once a frame, lets the first live one run its input
 * modules. A frame refreshes the module list, updates the modules, applies the initial selection
 * once, picks the active module and then has it process input. Selection changes go through one
 * guarded call that sends deselect before select. Raycasts gather the hits of the active
 * raycasters into one list and sort it front first.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/BaseInputModule.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/UICamera.h"

namespace engine {

namespace {
// Entries stand in the order of enabling, which decides which system is current. Being a
// function-local static, the list is built on first use, whatever the order of static
// initialisation.
std::vector<Ref<EventSystem>>& Systems() {
    static std::vector<Ref<EventSystem>> list;
    return list;
}
}  // namespace

EventSystem* EventSystem::current() {
    for (auto& s : Systems())
        if (s) return s.get();
    return nullptr;
}

void EventSystem::ProcessFrame() {
    if (EventSystem* es = current()) es->Tick();
}

void EventSystem::Awake() {}

void EventSystem::OnEnable() {
    auto& list = Systems();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
    UpdateModules();
}

void EventSystem::OnDisable() {
    // The module is deactivated while currentModule_ still names it, and the reference is dropped
    // afterwards. When OnDestroy repeats this after a disable, the reference is null and no module
    // is deactivated twice.
    if (BaseInputModule* m = currentModule_.get()) m->DeactivateModule();
    currentModule_ = nullptr;
    auto& list = Systems();
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<EventSystem>& r) { return !r || r.get() == this; }),
               list.end());
}

void EventSystem::OnDestroy() { OnDisable(); }

void EventSystem::UpdateModules() {
    modules_.clear();
    if (!gameObject()) return;
    for (BaseInputModule* m : gameObject()->GetComponents<BaseInputModule>())
        if (m->isActiveAndEnabled()) modules_.emplace_back(m);
}

bool EventSystem::isFocused() const { return Input::applicationHasFocus(); }

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* pointer) {
    if (selecting_) {
        Log::Error("Attempting to select " + (selected ? selected->name() : std::string("nothing")) +
                   " while already selecting an object.");
        return;
    }
    selecting_ = true;
    if (selected != selected_.get()) {
        BaseEventData fallback(this);
        // Handlers get the caller's own record when there is one, so a Use() they make is visible
        // to the caller.
        BaseEventData& data = pointer ? *pointer : fallback;
        if (GameObject* old = selected_.get()) ExecuteEvents::Execute<IDeselectHandler>(old, data, ExecuteEvents::deselectHandler);
        // Changed between the two deliveries: deselect handlers still read the old object as
        // selected, select handlers already read the new one.
        selected_ = selected;
        if (selected) ExecuteEvents::Execute<ISelectHandler>(selected, data, ExecuteEvents::selectHandler);
    }
    selecting_ = false;
}

bool EventSystem::RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs) {
    // Returns true when lhs comes before rhs (is in front).
    BaseRaycaster* lm = lhs.module.get();
    BaseRaycaster* rm = rhs.module.get();
    // Camera depth and module priorities are compared only between two different live raycasters;
    // hits of one raycaster go straight to the sorting layer.
    if (lm != rm && lm && rm) {
        Camera* lc = lm->eventCamera();
        Camera* rc = rm->eventCamera();
        if (lc && rc && lc != rc) {
            float ld = uicamera::Depth(lc), rd = uicamera::Depth(rc);
            if (ld != rd) return ld > rd;
        }
        if (lm->sortOrderPriority() != rm->sortOrderPriority()) return lm->sortOrderPriority() > rm->sortOrderPriority();
        if (lm->renderOrderPriority() != rm->renderOrderPriority())
            return lm->renderOrderPriority() > rm->renderOrderPriority();
    }
    if (lhs.sortingLayer != rhs.sortingLayer) return lhs.sortingLayer > rhs.sortingLayer;
    if (lhs.sortingOrder != rhs.sortingOrder) return lhs.sortingOrder > rhs.sortingOrder;
    // Depth counts within one canvas, so it ranks only hits of the same raycaster: there 5 comes
    // before 3, while between raycasters the distance decides.
    if (lhs.depth != rhs.depth && lm == rm) return lhs.depth > rhs.depth;
    if (lhs.distance != rhs.distance) return lhs.distance < rhs.distance;
    return lhs.index < rhs.index;
}

void EventSystem::RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& results) {
    results.clear();
    // A copy, so a change to the registered list during a raycast does not disturb this loop.
    std::vector<Ref<BaseRaycaster>> casters = BaseRaycaster::All();
    for (auto& r : casters) {
        BaseRaycaster* caster = r.get();
        if (!caster || !caster->isActiveAndEnabled()) continue;
        caster->Raycast(eventData, results);
    }
    std::stable_sort(results.begin(), results.end(), &EventSystem::RaycastComparer);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    BaseInputModule* m = currentModule_.get();
    return m && m->IsPointerOverGameObject(pointerId);
}

void EventSystem::Tick() {
    if (!isActiveAndEnabled()) return;
    // Modules may have been enabled or disabled since last frame.
    UpdateModules();
    // Inactive modules are updated too, before any is asked whether it wants to take over.
    for (auto& m : modules_)
        if (m) m->UpdateModule();

    if (!startedSelection_) {
        // Set even when there is no first object, so one assigned after the first tick is not
        // selected automatically.
        startedSelection_ = true;
        if (GameObject* first = firstSelectedGameObject.get()) SetSelectedGameObject(first);
    }

    BaseInputModule* chosen = nullptr;
    for (auto& r : modules_) {
        BaseInputModule* m = r.get();
        if (m && m->IsModuleSupported() && m->ShouldActivateModule()) {
            chosen = m;
            break;
        }
    }
    if (!chosen) {
        // Keep the current module when nothing asks to take over, like the first supported one.
        if (!currentModule_)
            for (auto& r : modules_)
                if (r && r->IsModuleSupported()) {
                    chosen = r.get();
                    break;
                }
    }
    // The old module is deactivated before the new one is activated, and the new one processes
    // input in this same frame.
    if (chosen && chosen != currentModule_.get()) {
        if (BaseInputModule* old = currentModule_.get()) old->DeactivateModule();
        currentModule_ = chosen;
        chosen->ActivateModule();
    }
    if (BaseInputModule* m = currentModule_.get()) m->Process();
}

}  // namespace engine
