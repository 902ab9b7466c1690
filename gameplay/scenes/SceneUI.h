#pragma once
// Small builders for the cut scenes' user interface: an overlay canvas at 1920 × 1080 and
// centred images and texts placed by rectangle (x, y of the centre, width, height).
#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Image;
class TextUGUI;
class Transform;
}  // namespace engine

namespace tovrik::SceneUI {

engine::GameObject* Canvas(const std::string& name, int sortingOrder = 0);
engine::GameObject* Node(const std::string& name, engine::Transform* parent, engine::Rect rect);
engine::GameObject* Stretched(const std::string& name, engine::Transform* parent);
engine::Image* AddImage(engine::GameObject* go, const std::string& sprite, engine::Color color = engine::Color::white());
engine::TextUGUI* AddText(engine::Transform* parent, const std::string& name, engine::Rect rect, float fontSize,
                          engine::Color color = {0.227f, 0.141f, 0.094f, 1});

}  // namespace tovrik::SceneUI
