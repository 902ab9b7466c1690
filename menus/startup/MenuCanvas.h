#pragma once
// What every menu scene adds to its screen canvas (framework/widgets/ScreenCanvas): the scene's
// input context fed by its controller.

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace tovrik {

class InputContextComponent;

class MenuCanvas {
public:
    // A context at the given priority whose one mapper is `mapper` (an IInputMapper).
    static InputContextComponent* AddInputContext(engine::GameObject* host, engine::Component* mapper, int priority);
};

}  // namespace tovrik
