#include "menus/coverflow/CoverFlowTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "menus/coverflow/CoverDetails.h"
#include "menus/coverflow/CoverFlow.h"
#include "menus/coverflow/CoverObject.h"
#include "menus/songselection/MusicSelectionScene.h"
#include "menus/songselection/MusicSelectionSceneController.h"

namespace tovrik {

using engine::GameObject;
using engine::Transform;

namespace {

GameObject* uiChild(const char* name, Transform* parent, float w, float h) {
    GameObject* go = GameObject::CreateUI(name, parent);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform())) rt->setSizeDelta({w, h});
    return go;
}

GameObject* buildCover(Transform* parent) {
    GameObject* root = uiChild("Cover", parent, 400, 400);
    auto* disk = uiChild("Disk", root->transform(), 380, 380)->AddComponent<engine::Image>();
    auto* dark = uiChild("Cover Dark", root->transform(), 400, 400)->AddComponent<engine::Image>();
    GameObject* imageObject = uiChild("Cover Image", root->transform(), 400, 400);
    auto* image = imageObject->AddComponent<engine::Image>();
    imageObject->AddComponent<ClickCoversEventsDispatcher>();
    auto* name = uiChild("Name", root->transform(), 400, 60)->AddComponent<engine::TextUGUI>();
    auto* info = uiChild("Information", root->transform(), 400, 60)->AddComponent<engine::TextUGUI>();
    GameObject* newLabel = uiChild("New", root->transform(), 100, 40);
    auto* progress = uiChild("Download Progress", root->transform(), 400, 60)->AddComponent<engine::TextUGUI>();
    progress->gameObject()->SetActive(false);
    name->setColor(engine::Color(0.8f, 0.8f, 0.8f, 1));
    info->setColor(engine::Color(0.8f, 0.8f, 0.8f, 1));
    auto* cover = root->AddComponent<CoverObject>();
    cover->CoverImage = image;
    cover->CoverNameText = name;
    cover->InformationText = info;
    cover->DiskImage = disk;
    cover->CoverImageDark = dark;
    cover->NewLabel = newLabel;
    cover->downloadProgress = progress;
    return root;
}

}  // namespace

CoverFlow* CoverFlowTemplates::BuildCoverFlow(Transform* parent) {
    engine::World::Get().BeginConstruction();
    GameObject* panel = uiChild("Cover Flow", parent, 1280, 720);
    panel->AddComponent<engine::CanvasGroup>();
    GameObject* dragArea = uiChild("Drag Area", panel->transform(), 1280, 720);
    dragArea->AddComponent<engine::Image>()->setColor(engine::Color(0, 0, 0, 0));
    dragArea->AddComponent<DragCoversEventsDispatcher>();
    GameObject* coversParent = uiChild("Covers", panel->transform(), 400, 400);
    GameObject* updateButton = uiChild("Update Packs", panel->transform(), 200, 80);
    updateButton->AddComponent<engine::Image>();
    auto* updateButtonC = updateButton->AddComponent<engine::Button>();
    updateButton->SetActive(false);

    GameObject* details = uiChild("Cover Details", panel->transform(), 700, 600);
    auto* detailsC = details->AddComponent<CoverDetails>();
    detailsC->MusicListTemplate = MusicSelectionScene::MusicListTemplate;
    detailsC->musicListParent = uiChild("List", details->transform(), 700, 500)->transform();
    GameObject* download = uiChild("Download", details->transform(), 200, 80);
    download->AddComponent<engine::Image>();
    detailsC->downloadButton = download->AddComponent<engine::Button>();
    GameObject* del = uiChild("Delete", details->transform(), 200, 80);
    del->AddComponent<engine::Image>();
    detailsC->deleteButton = del->AddComponent<engine::Button>();
    detailsC->coverNameText = uiChild("Title", details->transform(), 700, 60)->AddComponent<engine::TextUGUI>();

    auto* flow = panel->AddComponent<CoverFlow>();
    flow->CoverTemplate = CoverTemplate;
    flow->Panel = panel;
    flow->CoversParent = coversParent->transform();
    flow->UpdatePacksButton = updateButtonC;
    flow->coverDetails = detailsC;
    flow->coverDetailsTransform = dynamic_cast<engine::RectTransform*>(details->transform());
    flow->coverFlowAnimation = panel->AddComponent<CoverFlowAnimationCustom>();
    engine::World::Get().EndConstruction();
    return flow;
}

void CoverFlowTemplates::RegisterAll() {
    engine::Templates::Register(CoverTemplate, [](Transform* parent) { return buildCover(parent); });
    MusicSelectionSceneController::BuildPackBrowser = [](Transform* parent) -> PackBrowser* {
        return BuildCoverFlow(parent);
    };
}

}  // namespace tovrik
