/*
 * Ties an input context to the life of a component on a game object. Awake copies the component's
 * settings into the context, lets the listed mappers add their listeners, and only then may enable
 * it. After that, the enable and disable callbacks add it to or remove it from InputContextManager
 * when automatic switching is on, and destruction drops it. AddInputMappers can fill the mapper
 * list from a hierarchy, leaving out branches that belong to another context component.
 */
#include "framework/input/InputContextComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/input/IInputMapper.h"
#include "framework/input/InputContextManager.h"

namespace tovrik {

// The context exists from construction, so Enable, Disable and IsBeingProcessed have an object to
// pass even before Awake.
InputContextComponent::InputContextComponent() : context_(std::make_shared<InputContext>()) {}

bool InputContextComponent::Enable() { return InputContextManager::AddContext(context_); }
bool InputContextComponent::Disable() { return InputContextManager::RemoveContext(context_); }
bool InputContextComponent::IsBeingProcessed() const { return InputContextManager::IsBeingProcessed(context_.get()); }

void InputContextComponent::Awake() {
    context_->SetCreator(gameObject());
    // The two parts are simply added: a priority of 100 with subPriority 5 gives 105. A large
    // subPriority can therefore carry a context past the next priority level.
    context_->SetPriority(static_cast<int>(priority) + subPriority);
    context_->SetIsExclusive(isExclusive);
    for (auto& entry : inputMappers) {
        engine::Component* c = entry.get();
        // Empty entries are passed over silently, while a component of the wrong type is logged
        // and the remaining mappers still register.
        if (!c) continue;
        if (auto* mapper = dynamic_cast<IInputMapper*>(c)) {
            mapper->Register(*context_);
        } else {
            std::string name = c->gameObject() ? c->gameObject()->name() : c->name();
            engine::Log::Error(name + " does not implement IInputMapper");
        }
    }
    if (enableOnAwake) Enable();
}

void InputContextComponent::OnEnable() {
    if (autoEnableAndDisable) Enable();
}

void InputContextComponent::OnDisable() {
    if (autoEnableAndDisable) Disable();
}

void InputContextComponent::OnDestroy() {
    // The listeners call into this object's neighbours: no frame may run them after it is gone.
    InputContextManager::DropContext(context_.get());
}

// Lists parents before their children, in child order. When skip answers true, that transform and
// everything below it are left out. With includeSelf false the root is neither listed nor tested,
// but its children still are.
std::vector<engine::Transform*> InputContextComponent::IterateChildrenRecursively(
    engine::Transform* transform, bool includeSelf, const std::function<bool(engine::Transform*)>& skip) {
    std::vector<engine::Transform*> out;
    if (!transform) return out;
    std::function<void(engine::Transform*, bool)> walk = [&](engine::Transform* t, bool self) {
        if (self) {
            if (skip && skip(t)) return;
            out.push_back(t);
        }
        for (int i = 0; i < t->childCount(); ++i) walk(t->GetChild(i), true);
    };
    walk(transform, includeSelf);
    return out;
}

// Appends to the list that Awake reads, so it has to run before Awake for the mappers found to be
// registered there. The parent itself is tested too: if it carries a different
// InputContextComponent, nothing is added.
void InputContextComponent::AddInputMappers(engine::GameObject* parent) {
    if (!parent) return;
    auto skip = [this](engine::Transform* t) {
        for (auto* other : t->gameObject()->GetComponents<InputContextComponent>())
            if (other != this) return true;
        return false;
    };
    for (engine::Transform* t : IterateChildrenRecursively(parent->transform(), true, skip))
        for (auto& c : t->gameObject()->components())
            if (dynamic_cast<IInputMapper*>(c.get())) inputMappers.emplace_back(c.get());
}

}  // namespace tovrik
