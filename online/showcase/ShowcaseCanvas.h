#pragma once
// The screen canvas of the family scenes (scaled from 1920 by 1080, drawn by its own camera
// below the dialogs) and a full-screen image.
#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Image;
class Transform;
}  // namespace engine

namespace tovrik {

class ShowcaseCanvas {
public:
    static engine::GameObject* Create(const std::string& name);
    static engine::Image* FullScreenImage(engine::Transform* parent, const std::string& name,
                                          const std::string& sprite, engine::Color color);
};

}  // namespace tovrik
