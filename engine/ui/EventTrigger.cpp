#include "engine/ui/EventTrigger.h"

namespace engine {

EventTrigger::Entry& EventTrigger::GetOrAdd(EventTriggerType type) {
    for (auto& e : triggers)
        if (e.eventID == type) return e;
    triggers.push_back(Entry{type, {}});
    return triggers.back();
}

void EventTrigger::Execute(EventTriggerType id, BaseEventData& e) {
    // By index: a callback may add entries (and so move the vector).
    for (size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i].eventID == id) {
            Event<BaseEventData&> cb = triggers[i].callback;
            cb.Invoke(e);
        }
}

}  // namespace engine
