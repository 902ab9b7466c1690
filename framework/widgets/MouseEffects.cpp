/*
 * Spawns the effect template under this object when the left mouse button is released, then places
 * it in world space in front of the camera.
 */
#include "framework/widgets/MouseEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace tovrik {

void MouseEffects::Update() {
    if (!engine::Input::GetMouseButtonUp(0)) return;
    engine::Camera* camera = effectCamera.get();
    if (!camera || mouseClickEffect.empty()) return;
    engine::Vector3 p = camera->ScreenToWorldPoint(engine::Input::mousePosition());
    // The depth from the conversion is replaced: a camera at z -10 puts the effect at z 0.
    p.z = camera->transform()->position().z + kEffectDepth;
    engine::GameObject* effect = engine::Templates::Instantiate(mouseClickEffect, transform());
    if (!effect) return;  // the template registry logged it
    effect->transform()->setPosition(p);
    effect->transform()->setRotation(engine::Quaternion::identity());
}

}  // namespace tovrik
