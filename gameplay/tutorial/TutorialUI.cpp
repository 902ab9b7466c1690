/*
 * Builds interface objects in layers: UIObject creates and places the object, and the image and
 * text builders add their component to what it returns. The new object belongs to the given
 * parent; callers get a plain pointer to configure further.
 */
#include "gameplay/tutorial/TutorialUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"

namespace tovrik::TutorialUI {

engine::GameObject* UIObject(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                             engine::Vector2 size) {
    engine::GameObject* go = engine::GameObject::CreateUI(name, parent);
    // The cast is unchecked and relies on CreateUI giving the object a RectTransform; one made
    // with a plain Transform would break here.
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->setAnchoredPosition(position);
    rt->setSizeDelta(size);
    return go;
}

engine::Image* ImageObject(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                           engine::Vector2 size, std::shared_ptr<engine::Sprite> sprite) {
    auto* image = UIObject(name, parent, position, size)->AddComponent<engine::Image>();
    image->setSprite(std::move(sprite));
    return image;
}

engine::TextUGUI* TextObject(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                             engine::Vector2 size, float fontSize) {
    auto* text = UIObject(name, parent, position, size)->AddComponent<engine::TextUGUI>();
    text->setFontSize(fontSize);
    // Lets clicks pass through a label to whatever lies under it, such as the button it captions.
    text->raycastTarget = false;
    return text;
}

std::shared_ptr<engine::Sprite> MenuSprite(const std::string& name) {
    if (name.empty()) return nullptr;
    return engine::Resources::Load<engine::Sprite>("Textures/Menus/" + name);
}

}  // namespace tovrik::TutorialUI
