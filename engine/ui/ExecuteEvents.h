#pragma once
// Delivery of an event to the handlers on an object, or to the first object up its
// hierarchy that has one.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class ExecuteEvents {
public:
    template <typename T>
    using EventFunction = std::function<void(T* handler, BaseEventData& eventData)>;

    // The record as the kind the handler needs; a mismatch is a programming error.
    template <typename T>
    static T& ValidateEventData(BaseEventData& data) {
        auto* t = dynamic_cast<T*>(&data);
        if (!t) {
            Log::Error("ExecuteEvents: event data of the wrong kind for this handler");
            static T fallback;
            return fallback;
        }
        return *t;
    }

    // Calls every active, enabled handler of kind T on the object itself. True when it had any.
    template <typename T>
    static bool Execute(GameObject* target, BaseEventData& data, const EventFunction<T>& fn) {
        if (!target) return false;
        std::vector<Ref<Component>> handlers;
        CollectHandlers<T>(target, handlers);
        for (auto& ref : handlers) {
            Component* c = ref.get();
            if (!c) continue;  // destroyed by an earlier handler
            if (T* h = dynamic_cast<T*>(c)) fn(h, data);
        }
        return !handlers.empty();
    }

    // The object itself or its nearest ancestor with a handler of kind T; null if none.
    template <typename T>
    static GameObject* GetEventHandler(GameObject* root) {
        for (GameObject* g = root; g; g = g->parent())
            if (CanHandleEvent<T>(g)) return g;
        return nullptr;
    }

    template <typename T>
    static bool CanHandleEvent(GameObject* go) {
        if (!go) return false;
        for (const auto& c : go->components())
            if (dynamic_cast<T*>(c.get()) && c->isActiveAndEnabled()) return true;
        return false;
    }

    // Executes on the first object from `root` upwards that handles T; returns that object.
    template <typename T>
    static GameObject* ExecuteHierarchy(GameObject* root, BaseEventData& data, const EventFunction<T>& fn) {
        for (GameObject* g = root; g; g = g->parent()) {
            if (Execute<T>(g, data, fn)) return g;
        }
        return nullptr;
    }

    // The standard delivery functions, one per handler interface.
    static const EventFunction<IPointerEnterHandler> pointerEnterHandler;
    static const EventFunction<IPointerExitHandler> pointerExitHandler;
    static const EventFunction<IPointerDownHandler> pointerDownHandler;
    static const EventFunction<IPointerUpHandler> pointerUpHandler;
    static const EventFunction<IPointerClickHandler> pointerClickHandler;
    static const EventFunction<IInitializePotentialDragHandler> initializePotentialDrag;
    static const EventFunction<IBeginDragHandler> beginDragHandler;
    static const EventFunction<IDragHandler> dragHandler;
    static const EventFunction<IEndDragHandler> endDragHandler;
    static const EventFunction<IDropHandler> dropHandler;
    static const EventFunction<IScrollHandler> scrollHandler;
    static const EventFunction<IUpdateSelectedHandler> updateSelectedHandler;
    static const EventFunction<ISelectHandler> selectHandler;
    static const EventFunction<IDeselectHandler> deselectHandler;
    static const EventFunction<IMoveHandler> moveHandler;
    static const EventFunction<ISubmitHandler> submitHandler;
    static const EventFunction<ICancelHandler> cancelHandler;

private:
    template <typename T>
    static void CollectHandlers(GameObject* go, std::vector<Ref<Component>>& out) {
        for (const auto& c : go->components())
            if (dynamic_cast<T*>(c.get()) && c->isActiveAndEnabled()) out.emplace_back(c.get());
    }
};

}  // namespace engine
