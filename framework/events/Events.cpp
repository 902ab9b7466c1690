/*
 * Holds the parts of the event bus that need no template: readable type names for error messages,
 * and the component that unregisters its listeners when destroyed.
 */
#include "framework/events/Events.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/GameObject.h"

namespace tovrik {

namespace detail {
std::string DemangledTypeName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    // The demangler allocates with malloc, so the name is copied first; free accepts the null left
    // by a failure.
    std::free(name);
    return out;
}
}  // namespace detail

EventListenersPack* Events::AddListenersPack(engine::Component* script) {
    if (!script || !script->gameObject()) return nullptr;
    return script->gameObject()->AddComponent<EventListenersPack>();
}

void EventListenersPack::OnDestroy() {
    // The loop runs over a local list, so a remover that touches removeAllListeners cannot disturb
    // it.
    auto removers = std::move(removeAllListeners);
    removeAllListeners.clear();
    for (auto& r : removers) r();
}

}  // namespace tovrik
