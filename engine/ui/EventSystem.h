#pragma once
// The event system: the selected object, the input modules on its object, raycasts through
// every registered raycaster, and the per-frame processing of the active module.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

class BaseInputModule;

class EventSystem : public Component {
public:
    // The first enabled event system; null when there is none.
    static EventSystem* current();

    // Frame step 2: refresh every module, switch the active one if needed, run it.
    static void ProcessFrame();

    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;
    Ref<GameObject> firstSelectedGameObject;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    bool alreadySelecting() const { return selecting_; }
    // Sends deselect to the old and select to the new object; a call made from inside a
    // select or deselect handler is refused with an error.
    void SetSelectedGameObject(GameObject* selected, BaseEventData* pointer = nullptr);

    BaseInputModule* currentInputModule() const { return currentModule_.get(); }
    void UpdateModules();

    // Every hit of every active raycaster, front first.
    void RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& results);
    // Pointer over an object hit by a raycaster (pointer -1: the mouse).
    bool IsPointerOverGameObject(int pointerId = -1) const;

    bool isFocused() const;
    static bool RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    void Tick();
    Ref<GameObject> selected_;
    bool selecting_ = false;
    bool startedSelection_ = false;
    Ref<BaseInputModule> currentModule_;
    std::vector<Ref<BaseInputModule>> modules_;
};

}  // namespace engine
