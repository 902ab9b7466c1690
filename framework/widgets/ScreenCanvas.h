#pragma once
// The screen canvases of the game: laid out at 1920 by 1080 (most of them) and scaled to the
// screen, each drawn by a camera of its own (the cameras' depths order scenes, dialogs and tooltips).
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Camera;
class Canvas;
class GameObject;
class Image;
class Transform;
}  // namespace engine

namespace tovrik {

class ScreenCanvas {
public:
    // A scene's canvas with its camera (below the dialogs' cameras, so dialogs take the
    // pointer first) and its raycaster.
    static engine::GameObject* Create(const std::string& name, int sortingOrder = 0);
    // Makes `root` a canvas drawn by `camera` and scaled from `reference` (matching width and
    // height by `match`, 0 for the width only, 1 for the height only).
    static engine::Canvas* AddTo(engine::GameObject* root, engine::Camera* camera,
                                 engine::Vector2 reference = {1920, 1080}, float match = 0.5f);
    // Stretched over its parent.
    static engine::Image* FullScreenImage(engine::Transform* parent, const std::string& name,
                                          const std::string& sprite, engine::Color color);
};

}  // namespace tovrik
