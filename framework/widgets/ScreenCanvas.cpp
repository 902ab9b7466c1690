/*
 * Builds screen-space canvases from code. Create makes the root object and a camera below it, lets
 * AddTo attach the canvas and its scaling, and adds the raycaster last. AddTo can also be used
 * alone on an existing object and camera, and FullScreenImage then fills such a canvas with a
 * picture or a plain colour.
 */
#include "framework/widgets/ScreenCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"

namespace tovrik {

engine::GameObject* ScreenCanvas::Create(const std::string& name, int sortingOrder) {
    engine::GameObject* go = engine::GameObject::CreateUI(name);
    // The camera hangs under the canvas object, so the returned root holds the whole screen.
    engine::GameObject* cameraGo = engine::GameObject::CreateUI(name + " Camera", go->transform());
    auto* camera = cameraGo->AddComponent<engine::Camera>();
    camera->depth = 0;
    camera->backgroundColor = {0, 0, 0, 1};
    AddTo(go, camera)->sortingOrder = sortingOrder;
    go->AddComponent<engine::GraphicRaycaster>();
    return go;
}

// No raycaster is added here; a caller that needs pointer hits on the root adds one, as Create
// does.
engine::Canvas* ScreenCanvas::AddTo(engine::GameObject* root, engine::Camera* camera, engine::Vector2 reference,
                                    float match) {
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = camera;
    canvas->planeDistance = 10;
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = reference;
    scaler->matchWidthOrHeight = match;
    return canvas;
}

engine::Image* ScreenCanvas::FullScreenImage(engine::Transform* parent, const std::string& name,
                                             const std::string& sprite, engine::Color color) {
    engine::GameObject* go = engine::GameObject::CreateUI(name, parent);
    engine::RectTransform* rt = go->rectTransform();
    // Anchors on the parent's opposite corners with a zero size delta make the image exactly as
    // large as its parent, and it follows when the parent is resized.
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    rt->setAnchoredPosition({0, 0});
    rt->setSizeDelta({0, 0});
    auto* image = go->AddComponent<engine::Image>();
    // An empty sprite name skips loading and leaves the image without a sprite, showing just the
    // colour.
    if (!sprite.empty()) image->setSprite(engine::Resources::Load<engine::Sprite>(sprite));
    image->setColor(color);
    return image;
}

}  // namespace tovrik
