#pragma once
// Input modules turn the platform's pointer and key input into events. The event system
// refreshes every module each frame and runs the process step of the active one.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

class BaseInputModule : public Component {
public:
    virtual void Process() = 0;
    virtual bool ShouldActivateModule() { return isActiveAndEnabled(); }
    virtual void DeactivateModule() {}
    virtual void ActivateModule() {}
    virtual void UpdateModule() {}
    virtual bool IsModuleSupported() { return true; }
    virtual bool IsPointerOverGameObject(int pointerId) { return false; }

    EventSystem* eventSystem() const;

    void OnEnable() override;
    void OnDisable() override;

    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone = 0.6f);
    static GameObject* FindCommonRoot(GameObject* a, GameObject* b);

protected:
    bool IsStepped() const override { return false; }

    // Exit to the objects the pointer left and enter to those it entered, walking up from
    // each to their common ancestor.
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget);
    AxisEventData& GetAxisEventData(float x, float y, float moveDeadZone);
    BaseEventData& GetBaseEventData();

    std::vector<RaycastResult> m_RaycastResultCache;

private:
    std::unique_ptr<AxisEventData> axisEventData_;
    std::unique_ptr<BaseEventData> baseEventData_;
};

}  // namespace engine
