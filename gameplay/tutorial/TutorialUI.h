#pragma once
// Small builders for the finger tutorial's user interface: objects centred at a position in
// their parent, at a size.
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Image;
class Sprite;
class TextUGUI;
class Transform;
}  // namespace engine

namespace tovrik::TutorialUI {

engine::GameObject* UIObject(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                             engine::Vector2 size);
// Without a sprite when `sprite` is null.
engine::Image* ImageObject(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                           engine::Vector2 size, std::shared_ptr<engine::Sprite> sprite = nullptr);
// Takes no pointer.
engine::TextUGUI* TextObject(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                             engine::Vector2 size, float fontSize);
// "Textures/Menus/<name>"; null for an empty name.
std::shared_ptr<engine::Sprite> MenuSprite(const std::string& name);

}  // namespace tovrik::TutorialUI
