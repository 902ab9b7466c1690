#pragma once
// Listeners on a user-interface event trigger, written against its shape: `triggers`, a list
// of entries, each with an `eventID` and a `callback` event that takes the event's data.
#include <functional>
#include <utility>

namespace tovrik::EventTriggerExtensions {

template <class Trigger, class Type, class Callback>
void AddListener(Trigger* eventTrigger, Type eventTriggerType, Callback callback) {
    typename decltype(eventTrigger->triggers)::value_type entry;
    entry.eventID = eventTriggerType;
    entry.callback.Add(std::move(callback));
    eventTrigger->triggers.push_back(std::move(entry));
}

// The callback runs only for pointer events of the primary (left) button; data of any other
// kind is passed over.
template <class PointerEventData, class Trigger, class Type>
void AddListenerForLeftButton(Trigger* eventTrigger, Type eventTriggerType,
                              std::function<void(PointerEventData*)> callback) {
    AddListener(eventTrigger, eventTriggerType, [callback = std::move(callback)](auto* data) {
        auto* pointer = dynamic_cast<PointerEventData*>(data);
        if (pointer && pointer->button == PointerEventData::InputButton::Left) callback(pointer);
    });
}

}  // namespace tovrik::EventTriggerExtensions
