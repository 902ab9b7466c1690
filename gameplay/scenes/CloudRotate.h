#pragma once
// A slowly turning cloud.
#include "engine/core/Component.h"

namespace tovrik {

class CloudRotate : public engine::Component {
public:
    float speed = -2.0f;  // degrees per second
    void Update() override;
};

}  // namespace tovrik
