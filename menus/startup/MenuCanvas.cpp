/*
 * Adds an input context to the host object, sets its priority, appends the given component to its
 * mappers and returns it to the caller.
 */
#include "menus/startup/MenuCanvas.h"

#include "engine/core/GameObject.h"
#include "framework/input/InputContextComponent.h"

namespace tovrik {

InputContextComponent* MenuCanvas::AddInputContext(engine::GameObject* host, engine::Component* mapper, int priority) {
    auto* input = host->AddComponent<InputContextComponent>();
    input->subPriority = priority;
    input->inputMappers.emplace_back(mapper);
    return input;
}

}  // namespace tovrik
