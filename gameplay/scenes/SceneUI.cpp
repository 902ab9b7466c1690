/*
 * Builds user interface objects in code for the scenes. Canvas makes the root, Node and Stretched
 * hang objects below it, and AddImage and AddText put graphics on them. Graphics made here ignore
 * the pointer until the caller says otherwise.
 */
#include "gameplay/scenes/SceneUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogTemplates.h"

namespace tovrik::SceneUI {

using engine::GameObject;

GameObject* Canvas(const std::string& name, int sortingOrder) {
    GameObject* root = GameObject::CreateUI(name);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    // Width and height weigh equally in the scale; a 3840 × 2160 screen shows everything at twice
    // the size.
    scaler->matchWidthOrHeight = 0.5f;
    // Without a raycaster the buttons on this canvas would get no clicks.
    root->AddComponent<engine::GraphicRaycaster>();
    return root;
}

// Anchors and pivot all sit in the middle, so the position is the offset from the parent's centre.
// A rectangle of {270, -170, 460, 130} reaches from 40 to 500 across and from -235 to -105 in
// height.
GameObject* Node(const std::string& name, engine::Transform* parent, engine::Rect rect) {
    GameObject* go = GameObject::CreateUI(name, parent);
    engine::RectTransform* rt = go->rectTransform();
    rt->setAnchorMin({0.5f, 0.5f});
    rt->setAnchorMax({0.5f, 0.5f});
    rt->setPivot({0.5f, 0.5f});
    rt->setAnchoredPosition({rect.x, rect.y});
    rt->setSizeDelta({rect.width, rect.height});
    return go;
}

GameObject* Stretched(const std::string& name, engine::Transform* parent) {
    GameObject* go = GameObject::CreateUI(name, parent);
    DialogTemplates::Stretch(go);
    return go;
}

engine::Image* AddImage(GameObject* go, const std::string& sprite, engine::Color color) {
    auto* image = go->AddComponent<engine::Image>();
    // With an empty name the image keeps no sprite and shows as a plain area of its colour.
    if (!sprite.empty()) image->setSprite(engine::Resources::Load<engine::Sprite>(sprite));
    image->setColor(color);
    image->raycastTarget = false;
    return image;
}

// Creates its own child object for the text, whereas AddImage adds to the object it is given.
engine::TextUGUI* AddText(engine::Transform* parent, const std::string& name, engine::Rect rect, float fontSize,
                          engine::Color color) {
    GameObject* go = Node(name, parent, rect);
    auto* text = go->AddComponent<engine::TextUGUI>();
    text->setFontSize(fontSize);
    text->setColor(color);
    text->setRichText(true);
    text->setAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
    text->raycastTarget = false;
    return text;
}

}  // namespace tovrik::SceneUI
