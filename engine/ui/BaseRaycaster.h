#pragma once
// A raycaster finds what lies under a screen point for the event system; every enabled one
// is registered while it is active.
#include <climits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

class BaseRaycaster : public Component {
public:
    virtual void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
    // The camera the hits are seen through; null for screen-space overlay canvases.
    virtual Camera* eventCamera() const { return nullptr; }
    virtual int sortOrderPriority() const { return INT_MIN; }
    virtual int renderOrderPriority() const { return INT_MIN; }

    static const std::vector<Ref<BaseRaycaster>>& All();

    void OnEnable() override;
    void OnDisable() override;

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace engine
