#include "menus/startup/MenuCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "framework/input/InputContextComponent.h"

namespace tovrik {

engine::GameObject* MenuCanvas::Create(const std::string& name, int sortingOrder) {
    engine::GameObject* go = engine::GameObject::CreateUI(name);
    // Drawn by the scene's own camera, below the dialogs' cameras, so dialogs take the
    // pointer before the scene.
    engine::GameObject* cameraGo = engine::GameObject::CreateUI(name + " Camera", go->transform());
    auto* camera = cameraGo->AddComponent<engine::Camera>();
    camera->depth = 0;
    camera->backgroundColor = {0, 0, 0, 1};
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = camera;
    canvas->planeDistance = 10;
    canvas->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    scaler->matchWidthOrHeight = 0.5f;
    go->AddComponent<engine::GraphicRaycaster>();
    return go;
}

engine::Image* MenuCanvas::FullScreenImage(engine::Transform* parent, const std::string& name,
                                           const std::string& sprite, engine::Color color) {
    engine::GameObject* go = engine::GameObject::CreateUI(name, parent);
    engine::RectTransform* rt = go->rectTransform();
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    rt->setAnchoredPosition({0, 0});
    rt->setSizeDelta({0, 0});
    auto* image = go->AddComponent<engine::Image>();
    if (!sprite.empty()) image->setSprite(engine::Resources::Load<engine::Sprite>(sprite));
    image->setColor(color);
    return image;
}

InputContextComponent* MenuCanvas::AddInputContext(engine::GameObject* host, engine::Component* mapper, int priority) {
    auto* input = host->AddComponent<InputContextComponent>();
    input->subPriority = priority;
    input->inputMappers.emplace_back(mapper);
    return input;
}

}  // namespace tovrik
