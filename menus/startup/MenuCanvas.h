#pragma once
// The pieces every menu scene is made of: a screen canvas scaled from 1920 by 1080, a
// full-screen image, and the scene's input context fed by its controller.
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Component;
class GameObject;
class Image;
class Transform;
}  // namespace engine

namespace tovrik {

class InputContextComponent;

class MenuCanvas {
public:
    static engine::GameObject* Create(const std::string& name, int sortingOrder = 0);
    // Stretched over its parent.
    static engine::Image* FullScreenImage(engine::Transform* parent, const std::string& name,
                                          const std::string& sprite, engine::Color color);
    // A context at the given priority whose one mapper is `mapper` (an IInputMapper).
    static InputContextComponent* AddInputContext(engine::GameObject* host, engine::Component* mapper, int priority);
};

}  // namespace tovrik
