/*
 * Builds the object trees of the pack browser in code: a single pack cover, the text shown while
 * the store updates, and the browser panel itself. RegisterAll stores the builders under their
 * template paths and hands BuildCoverFlow to the song selection as a hook. BuildCoverFlow creates
 * the panel from back to front, then adds a CoverFlow component and gives it the template paths,
 * the animation and references to the parts it drives. BuildCover does the same for one
 * CoverObject. Registration has to come before anything asks for a template by its path.
 */
#include "menus/coverflow/CoverFlowTemplates.h"

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/input/InputContextComponent.h"
#include "framework/localization/Language.h"
#include "framework/widgets/ButtonAddons.h"
#include "menus/coverflow/CoverDetails.h"
#include "menus/coverflow/CoverFlow.h"
#include "menus/coverflow/CoverObject.h"
#include "menus/coverflow/WelcomeCoverFlowDialog.h"
#include "menus/songselection/MusicSelectionScene.h"
#include "menus/songselection/MusicSelectionSceneController.h"

namespace tovrik {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// The covers and the opened cover live on a stage drawn at this scale of the scene's canvas,
// so that a cover beside the details panel stays on a 4:3 screen too.
constexpr float kStageScale = 0.65f;
// The cover's parts are measured from this size, in stage units. At the stage scale a cover is 400
// * 0.65 = 260 canvas units wide, before its depth makes it smaller.
constexpr float kCoverSize = 400;
constexpr const char* kMenus = "Textures/Menus/";

std::shared_ptr<engine::Sprite> MenuSprite(const std::string& name) {
    return engine::Resources::Load<engine::Sprite>(std::string(kMenus) + name);
}

// Puts both anchors on one point, so the size delta is the real size and the position is an offset
// from that point. With anchor {0, 1} and position {70, -70} an object lies 70 right of and 70
// below its parent's top left corner.
RectTransform* Place(GameObject* go, Vector2 anchor, Vector2 position, Vector2 size) {
    RectTransform* rt = go->rectTransform();
    rt->setAnchorMin(anchor);
    rt->setAnchorMax(anchor);
    rt->setAnchoredPosition(position);
    rt->setSizeDelta(size);
    return rt;
}

RectTransform* Centered(GameObject* go, Vector2 position, Vector2 size) { return Place(go, {0.5f, 0.5f}, position, size); }

// Anchors at opposite corners with a zero size delta make the object exactly as large as its
// parent, and keep it so when the parent is resized.
RectTransform* Stretch(GameObject* go) {
    RectTransform* rt = go->rectTransform();
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    rt->setAnchoredPosition({0, 0});
    rt->setSizeDelta({0, 0});
    return rt;
}

// Without a sprite the image stays a plain area of the given colour, which the tint and the drag
// area use. Raycasts are switched off so that decoration does not swallow clicks meant for
// something else; the cover image and the drag area switch them on again after this call.
engine::Image* AddImage(GameObject* go, std::shared_ptr<engine::Sprite> sprite, engine::Color color = {1, 1, 1, 1}) {
    auto* image = go->AddComponent<engine::Image>();
    if (sprite) image->setSprite(std::move(sprite));
    image->setColor(color);
    image->raycastTarget = false;
    return image;
}

// The text ignores raycasts, so a label lying over a cover does not block the click on it.
// Position and size count from the middle of the parent; a caller that needs another anchor
// changes it afterwards, as the progress label does.
engine::TextUGUI* AddText(Transform* parent, const char* name, Vector2 position, Vector2 size, float fontSize,
                          engine::Color color) {
    GameObject* go = GameObject::CreateUI(name, parent);
    Centered(go, position, size);
    auto* text = go->AddComponent<engine::TextUGUI>();
    text->setFontSize(fontSize);
    text->setRichText(true);
    text->setColor(color);
    text->setAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
    text->raycastTarget = false;
    return text;
}

// The image is added directly and not through AddImage, which would switch off its raycasts and
// leave the button without clicks.
engine::Button* AddIconButton(Transform* parent, const char* name, Vector2 anchor, Vector2 position, float size,
                              const std::string& sprite) {
    GameObject* go = GameObject::CreateUI(name, parent);
    Place(go, anchor, position, {size, size});
    auto* image = go->AddComponent<engine::Image>();
    image->setSprite(MenuSprite(sprite));
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = engine::Ref<engine::Graphic>(image);
    ButtonAddons::AddTo(go);
    return button;
}

// A pack's cover: the disk behind it, the dark copy and the bright image that fills up as the
// pack downloads, the title and state below, the "new" badge and the progress label.
GameObject* BuildCover(Transform* parent) {
    GameObject* root = GameObject::CreateUI("Cover", parent);
    Centered(root, {0, 0}, {kCoverSize, kCoverSize});
    // The visible parts hang under this inner object. CoverPerspective rewrites its scale and
    // position in every LateUpdate, which leaves the root's own transform free for placing the
    // cover in the row.
    GameObject* viewObject = GameObject::CreateUI("View", root->transform());
    Centered(viewObject, {0, 0}, {kCoverSize, kCoverSize});
    Transform* view = viewObject->transform();
    GameObject* disk = GameObject::CreateUI("Disk", view);
    // At 380 units the disk is hidden behind the 400 unit cover while both are centred. Slid out
    // by diskOutX its right edge reaches 190 + 120 = 310, so 110 units show beyond the cover's
    // edge at 200.
    Centered(disk, {0, 0}, {kCoverSize - 20, kCoverSize - 20});
    auto* diskImage = AddImage(disk, MenuSprite("Disk"));
    // Stays hidden until UpdateDisk finds the pack available.
    disk->SetActive(false);
    GameObject* dark = GameObject::CreateUI("Cover Dark", view);
    Centered(dark, {0, 0}, {kCoverSize, kCoverSize});
    // No sprite yet: SetupCover gives this copy and the bright image the same one. It is created
    // before the bright image, so it shows where that image is not filled.
    auto* darkImage = AddImage(dark, nullptr, {0.35f, 0.35f, 0.4f, 1});
    dark->SetActive(false);
    GameObject* imageObject = GameObject::CreateUI("Cover Image", view);
    Centered(imageObject, {0, 0}, {kCoverSize, kCoverSize});
    auto* image = AddImage(imageObject, MenuSprite("Pack Cover Front Default"));
    // The bright image is the part of the cover that takes clicks, for the dispatcher added below.
    image->raycastTarget = true;
    imageObject->AddComponent<ClickCoversEventsDispatcher>();
    const engine::Color grey(0.85f, 0.82f, 0.78f, 1);
    auto* name = AddText(view, "Name", {0, -kCoverSize / 2 - 45}, {kCoverSize + 200, 70}, 46, grey);
    auto* info = AddText(view, "Information", {0, -kCoverSize / 2 - 100}, {kCoverSize + 200, 50}, 34, grey);
    GameObject* newLabel = GameObject::CreateUI("New", view);
    // The badge is centred at 180, 180, just inside the cover's top right corner at 200, 200.
    Centered(newLabel, {kCoverSize / 2 - 20, kCoverSize / 2 - 20}, {110, 110});
    AddImage(newLabel, MenuSprite("Pack New"));
    auto* progress = AddText(view, "Download Progress", {0, 0}, {kCoverSize - 20, 60}, 36,
                             engine::Color(1, 1, 1, 1));
    // The label rides on the cover's filling edge, measured from the cover's bottom.
    RectTransform* progressRect = progress->rectTransform();
    // AddText anchored the label to the middle. SetDownloadProgress computes its height from the
    // cover's bottom edge, so both anchors have to move there or the label would sit half a cover
    // too high.
    progressRect->setAnchorMin({0.5f, 0});
    progressRect->setAnchorMax({0.5f, 0});
    progress->gameObject()->SetActive(false);
    root->AddComponent<CoverPerspective>()->View = view;
    auto* cover = root->AddComponent<CoverObject>();
    // CoverObject finds its parts only through these references. It checks them for null before
    // use, so a part left out here is silently not drawn or updated.
    cover->CoverImage = image;
    cover->CoverNameText = name;
    cover->InformationText = info;
    cover->DiskImage = diskImage;
    cover->CoverImageDark = darkImage;
    cover->NewLabel = newLabel;
    cover->downloadProgress = progress;
    return root;
}

// The text is read in the language current at building time, and its first {0} is shown as 0. A
// translation without the placeholder is shown unchanged.
GameObject* BuildBackgroundText(Transform* parent) {
    GameObject* root = GameObject::CreateUI("Updating Store", parent);
    Centered(root, {0, 20}, {900, 240});
    auto* text = AddText(root->transform(), "Text", {0, 0}, {900, 240}, 40, engine::Color(1, 1, 1, 1));
    std::string shown = Language::Get("additional-gallery-updating-covers-information");
    if (auto at = shown.find("{0}"); at != std::string::npos) shown.replace(at, 3, "0");
    text->setText(shown);
    return root;
}

}  // namespace

CoverFlow* CoverFlowTemplates::BuildCoverFlow(Transform* parent) {
    // Components are added first and get their fields afterwards, such as enableOnAwake = false,
    // so the whole build sits between this call and EndConstruction. A return added in between
    // would leave the pair open.
    engine::World::Get().BeginConstruction();
    GameObject* panel = GameObject::CreateUI("Cover Flow", parent);
    Stretch(panel);
    panel->AddComponent<engine::CanvasGroup>();

    // The scene's own background, hiding the closed scroll, under an evening tint.
    GameObject* backdrop = GameObject::CreateUI("Backdrop", panel->transform());
    Stretch(backdrop);
    AddImage(backdrop, MenuSprite("Background"));
    GameObject* tint = GameObject::CreateUI("Background Tint", panel->transform());
    Stretch(tint);
    // The starting alpha comes from CoverFlow, which also receives this image as its
    // backgroundImage, so both work from the same value.
    auto* tintImage = AddImage(tint, nullptr, {0.12f, 0.09f, 0.3f, CoverFlow::backgroundTintAlpha});

    GameObject* dragArea = GameObject::CreateUI("Drag Area", panel->transform());
    Stretch(dragArea);
    // Fully transparent but still hit by raycasts, so a drag that starts beside the covers is
    // noticed. It is created before the stage, which leaves the covers in front of it.
    AddImage(dragArea, nullptr, {0, 0, 0, 0})->raycastTarget = true;
    dragArea->AddComponent<DragCoversEventsDispatcher>();

    GameObject* stage = GameObject::CreateUI("Stage", panel->transform());
    // The stage has no size of its own: it is a point 40 above the middle from which the covers
    // are placed and scaled. The z scale stays 1, so depths are not shrunk along with the picture.
    Centered(stage, {0, 40}, {0, 0});
    stage->transform()->setLocalScale(Vector3(kStageScale, kStageScale, 1));
    GameObject* coversParent = GameObject::CreateUI("Covers", stage->transform());
    Centered(coversParent, {0, 0}, {kCoverSize, kCoverSize});

    // Darkens the covers behind an opened pack; a click on it closes the pack.
    GameObject* blocker = GameObject::CreateUI("Blocker", stage->transform());
    // Scaled by the stage this becomes 3900 by 2600 canvas units, enough to reach past the
    // screen's edges. It starts with alpha 0 and so darkens nothing yet.
    Centered(blocker, {0, 0}, {6000, 4000});
    auto* blockerImage = AddImage(blocker, nullptr, {0.12f, 0.09f, 0.3f, 0});
    auto* blockerButton = blocker->AddComponent<engine::Button>();
    // The blocker is a darkening layer and should not react visibly when pressed.
    blockerButton->transition = engine::Selectable::Transition::None;

    GameObject* details = GameObject::CreateUI("Cover Details", panel->transform());
    // A child of the panel and not of the stage, so its sizes are plain canvas units. It spans x
    // from 185 - 280 = -95 to 465, which leaves the left side for the opened cover.
    RectTransform* detailsRect = Centered(details, {185, -10}, {560, 600});
    AddImage(details, MenuSprite("Panel"));
    auto* detailsC = details->AddComponent<CoverDetails>();
    detailsC->MusicListTemplate = MusicSelectionScene::MusicListTemplate;
    detailsC->coverNameText = AddText(details->transform(), "Title", {0, 255}, {520, 56}, 34,
                                      engine::Color32(92, 50, 10, 255));
    GameObject* list = GameObject::CreateUI("List", details->transform());
    Centered(list, {-4, -2}, {0, 0});
    // Whatever is put under this parent is drawn at 76% of its width and 80% of its height, to fit
    // the 560 by 600 panel.
    list->transform()->setLocalScale(Vector3(0.76f, 0.8f, 1));
    detailsC->musicListParent = list->transform();
    // Download and delete take the same spot at the bottom of the panel, so showing both at once
    // would make them overlap.
    detailsC->downloadButton = AddIconButton(details->transform(), "Download", {0.5f, 0}, {0, 52}, 80, "Button Download");
    detailsC->deleteButton = AddIconButton(details->transform(), "Delete", {0.5f, 0}, {0, 52}, 80, "Button Delete");
    auto* detailsContext = details->AddComponent<InputContextComponent>();
    // The details get Level3 and the browser below gets Level2, each in its own context. Both
    // start disabled, so building the browser does not yet take any input.
    detailsContext->priority = InputContextPriority::Level3;
    detailsContext->enableOnAwake = false;
    detailsC->InputContext = detailsContext;

    engine::Button* back = AddIconButton(panel->transform(), "Back Button", {0, 1}, {70, -70}, 96, "Button Back");
    back->gameObject()->SetActive(false);
    engine::Button* update = AddIconButton(panel->transform(), "Update Packs", {1, 0}, {-70, 70}, 96, "Button Update");
    update->gameObject()->SetActive(false);
    GameObject* indicator = GameObject::CreateUI("Downloading Indicator", panel->transform());
    // The indicator's right edge is at -180 + 32 = -148 and the update button's left edge at -70 -
    // 48 = -118, so 30 units remain between them.
    Place(indicator, {1, 0}, {-180, 70}, {64, 64});
    // Stays null when the atlas cannot be loaded; AddImage then leaves the indicator without a
    // sprite and the build goes on.
    std::shared_ptr<engine::Sprite> spinner;
    if (auto atlas = engine::Resources::Load<engine::SpriteAtlas>("Textures/Menus/Loading Spinner"))
        spinner = atlas->GetSprite("Spinner 0");
    AddImage(indicator, spinner);
    indicator->SetActive(false);

    auto* flow = panel->AddComponent<CoverFlow>();
    // The flow gets paths, not objects: covers and the updating text are made later from the
    // builders stored by RegisterAll.
    flow->CoverTemplate = CoverTemplate;
    flow->UpdatingStoreTemplate = UpdatingStoreTemplate;
    flow->Panel = panel;
    flow->CoversParent = coversParent->transform();
    flow->UpdatePacksButton = update;
    flow->coverDetailsBackButton = back;
    flow->downloadingIndicator = indicator->transform();
    flow->coverDetails = detailsC;
    flow->coverDetailsTransform = detailsRect;
    flow->backgroundImage = tintImage;
    flow->blockerImage = blockerImage;
    // The flow's placement strategy is chosen here. Another CoverFlowAnimation, such as the
    // tweened one, would be put in at this line.
    flow->coverFlowAnimation = panel->AddComponent<CoverFlowAnimationCustom>();
    auto* context = panel->AddComponent<InputContextComponent>();
    context->priority = InputContextPriority::Level2;
    context->enableOnAwake = false;
    context->inputMappers.emplace_back(flow);
    flow->inputContext = context;
    // The click handler holds a checked reference instead of the raw pointer, so a click after the
    // flow is destroyed does nothing.
    engine::Ref<CoverFlow> flowRef(flow);
    blockerButton->onClick.Add([flowRef] {
        if (flowRef) flowRef->OnBlockerClick();
    });
    engine::World::Get().EndConstruction();
    return flow;
}

// Run this before the song selection builds its browser or a template is requested. The hook lets
// the song selection create the browser as a PackBrowser, without naming CoverFlow.
void CoverFlowTemplates::RegisterAll() {
    engine::Templates::Register(CoverTemplate, [](Transform* parent) { return BuildCover(parent); });
    engine::Templates::Register(UpdatingStoreTemplate, [](Transform* parent) { return BuildBackgroundText(parent); });
    engine::Templates::Register(WelcomeCoverFlowDialog::kTemplatePath,
                                [](Transform* parent) { return WelcomeCoverFlowDialog::BuildTemplate(parent); });
    MusicSelectionSceneController::BuildPackBrowser = [](Transform* parent) -> PackBrowser* {
        return BuildCoverFlow(parent);
    };
}

}  // namespace tovrik
