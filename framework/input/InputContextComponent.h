#pragma once
// Owns one input context for a screen, panel or dialog and hands it to the manager.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "framework/input/InputContext.h"
#include "framework/input/KeyState.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace tovrik {

class InputContextComponent : public engine::Component {
public:
    InputContextComponent();

    const std::shared_ptr<InputContext>& Context() const { return context_; }

    // Settings (set by the scene or template before Awake).
    InputContextPriority priority = InputContextPriority::Level0;
    int subPriority = 0;
    bool isExclusive = false;
    bool enableOnAwake = true;
    bool autoEnableAndDisable = false;
    engine::Ref<engine::GameObject> mappersParent;
    // Components implementing IInputMapper; each registers on the context in Awake.
    std::vector<engine::Ref<engine::Component>> inputMappers;

    // Both take effect at the end of the frame.
    bool Enable();
    bool Disable();
    bool IsBeingProcessed() const;

    // Pre-order walk below a transform; an object `skip` refuses is left out with its subtree.
    static std::vector<engine::Transform*> IterateChildrenRecursively(
        engine::Transform* transform, bool includeSelf,
        const std::function<bool(engine::Transform*)>& skip = nullptr);
    // Authoring aid: appends every IInputMapper below the parent that no nested context owns.
    void AddInputMappers(engine::GameObject* parent);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    std::shared_ptr<InputContext> context_;
};

}  // namespace tovrik
