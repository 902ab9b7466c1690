#pragma once
// A group setting for a subtree: opacity, interactability and raycast blocking, multiplied
// through nested groups up to one that ignores its parents.
#include "engine/core/Component.h"
#include "engine/ui/ICanvasRaycastFilter.h"

namespace engine {

class CanvasGroup : public Component, public ICanvasRaycastFilter {
public:
    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = Mathf::Clamp01(a); }
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override { return blocksRaycasts; }

    // Product of the alphas of the enabled groups on the object and above it.
    static float InheritedAlpha(const GameObject* go);
    // False when an enabled group on the object or above it is not interactable.
    static bool GroupsAllowInteraction(const GameObject* go);

protected:
    bool IsStepped() const override { return false; }

private:
    float alpha_ = 1.0f;
};

}  // namespace engine
