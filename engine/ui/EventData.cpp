/*
 * Resolves the parts of the event records that need the event system or a raycaster, and answers
 * null or false when either is missing, so a record built without an event system can still be
 * queried.
 */
#include "engine/ui/EventData.h"

#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/EventSystem.h"

namespace engine {

bool RaycastResult::isValid() const { return module.get() != nullptr && gameObject.get() != nullptr; }

BaseEventData::BaseEventData(EventSystem* eventSystem) : eventSystem_(eventSystem) {}

BaseInputModule* BaseEventData::currentInputModule() const {
    return eventSystem_ ? eventSystem_->currentInputModule() : nullptr;
}
GameObject* BaseEventData::selectedObject() const {
    return eventSystem_ ? eventSystem_->currentSelectedGameObject() : nullptr;
}
void BaseEventData::setSelectedObject(GameObject* go) {
    if (eventSystem_) eventSystem_->SetSelectedGameObject(go, this);
}

void PointerEventData::setPointerPress(GameObject* go) {
    // Pressing the same object again leaves lastPress_ alone: the sequence A, B, B ends with
    // lastPress_ at A, not B.
    if (pointerPress_.get() == go) return;
    lastPress_ = pointerPress_;
    pointerPress_ = go;
}

Camera* PointerEventData::enterEventCamera() const {
    BaseRaycaster* m = pointerCurrentRaycast.module.get();
    return m ? m->eventCamera() : nullptr;
}
Camera* PointerEventData::pressEventCamera() const {
    BaseRaycaster* m = pointerPressRaycast.module.get();
    return m ? m->eventCamera() : nullptr;
}

}  // namespace engine
