/*
 * Turns its object about the z axis, scaled by frame time; at -2 degrees per second a full turn
 * takes 180 seconds.
 */
#include "gameplay/scenes/CloudRotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace tovrik {

void CloudRotate::Update() {
    engine::Vector3 e = transform()->localEulerAngles();
    e.z += speed * engine::Time::deltaTime();
    transform()->setLocalEulerAngles(e);
}

}  // namespace tovrik
