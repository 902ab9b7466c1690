/*
 * Builds the song selection screen entirely in code: the scene itself, and templates for the song
 * list, its rows, level headings and extras. Register stores the templates and then the scene
 * builder, so it has to run before the scene is opened. BuildScene creates the camera, canvas,
 * paper scroll and corner buttons and hands references to them to the controller, along with the
 * paths of the list and sheet templates. The list in turn holds the paths of its row templates, so
 * rows come into being only when a list is filled. The small helpers at the top do the placing and
 * styling for every builder.
 */
#include "menus/songselection/MusicSelectionScene.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/Toggle.h"
#include "framework/input/InputContextComponent.h"
#include "framework/input/InputContextManager.h"
#include "framework/input/PointerInput.h"
#include "framework/localization/LocalizedText.h"
#include "framework/scenes/SceneId.h"
#include "framework/widgets/ButtonAddons.h"
#include "framework/widgets/ScreenCanvas.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/widgets/ScrollRectScrollToElement.h"
#include "framework/widgets/ScrollRectSliderExtension.h"
#include "gameplay/play/MiniDudadSprites.h"
#include "menus/songselection/MiniLevelVampies.h"
#include "menus/songselection/MusicList.h"
#include "menus/songselection/MusicSelectionSceneController.h"
#include "menus/songselection/PlayableSongObject.h"
#include "menus/songselection/PreviewableSongObject.h"
#include "music/notes/LearnedNotes.h"
#include "sheet/MusicSheetController.h"

namespace tovrik {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;

namespace {

// The main list shows at 1.3 times these sizes (MusicSelectionSceneController::MainListScale),
// inside the paper: the paper fits between the scene's corner buttons on a 4:3 screen.
constexpr float kRowWidth = 470;
constexpr float kRowHeight = 64;
constexpr float kHeaderHeight = 72;
// The list is 22 units wider than a row, which leaves 11 at each side. At the 1.3 scale it
// measures 639.6 by 520, so the 680 by 560 paper keeps about 20 units free all round. Changing the
// scale, the list or the paper means checking this sum again.
constexpr float kListWidth = 492;
constexpr float kListHeight = 400;
constexpr float kSheetButtonSize = 52;
constexpr float kTitleSize = 26, kTitleMinSize = 16;
constexpr float kPaperWidth = 680;
constexpr float kPaperHeight = 560;
// The rolls stick out 20 units past the paper on both sides.
constexpr float kRollWidth = kPaperWidth + 40;
constexpr const char* kMenus = "Textures/Menus/";

// The name is relative to the menus folder and has no file extension.
std::shared_ptr<engine::Sprite> MenuSprite(const char* name) {
    return engine::Resources::Load<engine::Sprite>(std::string(kMenus) + name);
}

// The size is a difference from the span between the anchors. With equal anchors it is the plain
// size; with anchors spread along an axis it is added to the parent's size there. The list's
// slider uses {20, -20} with anchors spread vertically: 20 wide and 20 shorter than its parent, so
// 380 in a list 400 high.
RectTransform* Place(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size) {
    RectTransform* rt = go->rectTransform();
    rt->setAnchorMin(anchorMin);
    rt->setAnchorMax(anchorMax);
    rt->setAnchoredPosition(position);
    rt->setSizeDelta(size);
    return rt;
}

RectTransform* Centered(GameObject* go, Vector2 position, Vector2 size) {
    return Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
}

// A zero size difference over the full anchor span makes the object exactly as large as its parent
// and keeps it so when the parent is resized.
RectTransform* Stretch(GameObject* go) { return Place(go, {0, 0}, {1, 1}, {0, 0}, {0, 0}); }

// Position and box are measured from the parent's centre. The text starts empty, in brown and
// aligned left; callers that need another alignment set it afterwards.
engine::TextUGUI* AddText(Transform* parent, const std::string& name, float size, Vector2 position, Vector2 box) {
    GameObject* go = GameObject::CreateUI(name, parent);
    Centered(go, position, box);
    auto* text = go->AddComponent<engine::TextUGUI>();
    text->setFontSize(size);
    text->setRichText(true);
    text->setColor(engine::Color32(92, 50, 10, 255));
    text->setAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
    // Text lies over buttons and plates, so it has to let the pointer through or it would take
    // their clicks.
    text->raycastTarget = false;
    return text;
}

// The sprite may be left out; the button then has an image without one. The image is added before
// the button because the button needs it as the graphic that shows its states.
engine::Button* AddButton(Transform* parent, const std::string& name, Vector2 position, Vector2 size,
                          std::shared_ptr<engine::Sprite> sprite = nullptr) {
    GameObject* go = GameObject::CreateUI(name, parent);
    Centered(go, position, size);
    auto* image = go->AddComponent<engine::Image>();
    if (sprite) image->setSprite(std::move(sprite));
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = engine::Ref<engine::Graphic>(image);
    ButtonAddons::AddTo(go);
    return button;
}

// A row: the main button carries the title, the sheet button sits at its right end.
template <typename Row>
Row* BuildRow(Transform* parent, const char* name, bool withSheetButton) {
    // Works for any row type with MainButton, Text and SecondaryButton members. SecondaryButton is
    // needed even for rows built without a sheet button, because the branch below is compiled for
    // every row type.
    GameObject* root = GameObject::CreateUI(name, parent);
    Centered(root, {0, 0}, {kRowWidth, kRowHeight});
    auto* layout = root->AddComponent<engine::LayoutElement>();
    layout->setPreferredHeight(kRowHeight);
    layout->setPreferredWidth(kRowWidth);
    auto* row = root->AddComponent<Row>();

    // With a sheet button the main button is 470 - 52 - 20 = 398 wide. Its centre then moves to
    // (398 - 470) / 2 = -36, so it runs from the row's left end at -235 to 163. Without one it
    // fills the row and stays centred.
    const float mainWidth = withSheetButton ? kRowWidth - kSheetButtonSize - 20 : kRowWidth;
    engine::Button* main = AddButton(root->transform(), "Main Button", {(mainWidth - kRowWidth) / 2, 0},
                                     {mainWidth, kRowHeight - 8}, MenuSprite("Row"));
    // The row the keys or the pointer are on shows the selected paper.
    main->transition = engine::Selectable::Transition::SpriteSwap;
    main->spriteState.highlightedSprite = MenuSprite("Row Selected");
    main->spriteState.selectedSprite = main->spriteState.highlightedSprite;
    // Sliced drawing keeps the paper's borders undistorted when the sprite is stretched to the
    // button's size.
    if (auto* image = main->image()) image->type = engine::Image::Type::Sliced;
    // The selected paper shows the hover: the row grows only a little, clear of its sheet button.
    if (auto* addons = main->gameObject()->GetComponent<ButtonAddons>()) {
        // A main button 398 wide grows by about 12 units, 6 at each end, out of the 20 that
        // separate it from the sheet button.
        addons->hoverScaleMultiplier = {1.03f, 1.03f};
        addons->pressedScaleMultiplier = {1.01f, 1.01f};
    }
    row->MainButton = engine::Ref<engine::Button>(main);
    // The text box is 18 units narrower than the button at each end, which keeps long titles off
    // the paper's border.
    engine::TextUGUI* title = AddText(main->transform(), "Text", kTitleSize, {0, 0}, {mainWidth - 36, kRowHeight - 14});
    // Long titles (and long translations) shrink, then take two lines.
    title->settings().autoSize = true;
    title->settings().fontSizeMin = kTitleMinSize;
    title->settings().fontSizeMax = kTitleSize;
    // The settings were edited in place through a reference, so the text is marked for a new
    // layout here.
    title->SetDirty();
    row->Text = engine::Ref<engine::TextUGUI>(title);
    if (withSheetButton) {
        // The centre is at 235 - 26 = 209, so the button covers 183 to 235 and ends flush with the
        // row.
        engine::Button* sheet = AddButton(root->transform(), "Sheet Button", {kRowWidth / 2 - kSheetButtonSize / 2, 0},
                                          {kSheetButtonSize, kSheetButtonSize}, MenuSprite("Button Sheet"));
        row->SecondaryButton = engine::Ref<engine::Button>(sheet);
    }
    return row;
}

// Shared by the plain, bonus and cover templates, which differ only in what they change on the row
// returned from here.
PlayableSongObject* BuildPlayableRow(Transform* parent, const char* name) {
    auto* row = BuildRow<PlayableSongObject>(parent, name, true);
    GameObject* lock = GameObject::CreateUI("Lock", row->transform());
    Centered(lock, {-kRowWidth / 2 + 30, 0}, {36, 44});
    auto* lockImage = lock->AddComponent<engine::Image>();
    lockImage->setSprite(MenuSprite("Padlock"));
    lockImage->raycastTarget = false;
    // A new row looks unlocked. The padlock stays hidden until the row's lock state is applied,
    // and as it ignores the pointer it never blocks the main button.
    lock->SetActive(false);
    row->Lock = engine::Ref<engine::Image>(lockImage);
    if (row->SecondaryButton) row->DisabledWhenLocked.emplace_back(row->SecondaryButton->gameObject());
    return row;
}

GameObject* BuildMusicList(Transform* parent) {
    GameObject* root = GameObject::CreateUI("Music List", parent);
    Centered(root, {0, 0}, {kListWidth, kListHeight});
    auto* list = root->AddComponent<MusicList>();
    // The list receives paths instead of finished rows, so these templates must be registered by
    // the time it is first filled.
    list->PlayableSongTemplate = MusicSelectionScene::PlayableSongTemplate;
    list->PlayableBonusSongTemplate = MusicSelectionScene::PlayableBonusSongTemplate;
    list->PlayableCoverSongTemplate = MusicSelectionScene::PlayableCoverSongTemplate;
    list->PreviewableSongTemplate = MusicSelectionScene::PreviewableSongTemplate;
    list->LevelLabelTemplate = MusicSelectionScene::LevelLabelTemplate;

    GameObject* background = GameObject::CreateUI("Background", root->transform());
    Stretch(background);
    auto* backgroundImage = background->AddComponent<engine::Image>();
    // Fully transparent, so the paper behind the list shows through until another colour is set.
    backgroundImage->setColor(engine::Color{1, 1, 1, 0});
    backgroundImage->raycastTarget = false;
    list->Background = engine::Ref<engine::Image>(backgroundImage);

    // Scroll view: viewport with a mask, content laid out top to bottom.
    GameObject* scroll = GameObject::CreateUI("Scroll View", root->transform());
    Stretch(scroll);
    const DialogTemplates::ScrollView view = DialogTemplates::AddVerticalScrollView(scroll);
    engine::ScrollRect* scrollRect = view.scrollRect;
    auto* layout = view.content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    // The group only places its children. With control and expansion off, each child keeps the
    // size its own builder gave it, which lets rows of 64, headings of 72 and the order button of
    // 120 share one column. Turning control on would make the preferred sizes in their layout
    // elements decide instead.
    layout->childControlHeight = false;
    layout->childControlWidth = false;
    layout->childForceExpandHeight = false;
    layout->childForceExpandWidth = false;
    layout->setChildAlignment(engine::TextAnchor::UpperCenter);
    layout->setSpacing(6);
    list->ScrollRect = engine::Ref<engine::ScrollRect>(scrollRect);
    list->ListParentLayout = engine::Ref<engine::VerticalLayoutGroup>(layout);

    GameObject* sliderObject = GameObject::CreateUI("Slider", root->transform());
    Place(sliderObject, {1, 0}, {1, 1}, {-12, 0}, {20, -20});
    auto* slider = sliderObject->AddComponent<engine::Slider>();
    slider->setDirection(engine::Slider::Direction::BottomToTop);
    // The slider runs from bottom to top, so 1 stands for the top of the list, where it should
    // start.
    slider->setValue(1);
    list->Slider = engine::Ref<engine::Slider>(slider);
    auto* extension = scroll->AddComponent<ScrollRectSliderExtension>();
    extension->VerticalSlider = engine::Ref<engine::Slider>(slider);
    // A row chosen with the keys scrolls into view.
    scroll->AddComponent<ScrollRectScrollToElement>();

    // Best score of the selected song, slid in from the list's right edge.
    GameObject* medal = GameObject::CreateUI("Score Medal", root->transform());
    // Anchored to the middle of the list's right edge. The centre lies 150 units outside it, so a
    // panel 240 wide begins 30 units beyond the edge.
    RectTransform* medalRect = Place(medal, {1, 0.5f}, {1, 0.5f}, {150, 0}, {240, 120});
    medal->AddComponent<engine::Image>()->setSprite(MenuSprite("Panel"));
    engine::TextUGUI* medalText = AddText(medal->transform(), "Score Text", 24, {0, 0}, {220, 100});
    list->ScoreMedal = engine::Ref<RectTransform>(medalRect);
    engine::Ref<engine::TextUGUI> medalTextRef(medalText);
    // The callback keeps its own reference to the text and does nothing when that is empty, since
    // the list may call it at a later time than the building done here.
    list->SetMedal = [medalTextRef](const SongScore& score) {
        if (!medalTextRef) return;
        // Adding 0.5 before the cut to a whole number rounds to the nearest percent: 458 of 500
        // gives 91.6, then 92.1, shown as 92. A maximum of zero gives 0 percent and avoids the
        // division.
        const int percent = score.MaxScore > 0 ? static_cast<int>(score.Score / score.MaxScore * 100.0f + 0.5f) : 0;
        medalTextRef->setText(std::to_string(static_cast<int>(score.Score)) + "\n" + std::to_string(percent) + "%");
    };

    // Melody and backing have separate sources so that each has its own volume, with the backing
    // the quieter of the two.
    GameObject* melody = GameObject::CreateUI("Melody Player", root->transform());
    list->MelodyPlayer = engine::Ref<engine::AudioSource>(melody->AddComponent<engine::AudioSource>());
    list->MelodyPlayer->setVolume(0.8f);
    GameObject* backing = GameObject::CreateUI("Backing Player", root->transform());
    list->BackingPlayer = engine::Ref<engine::AudioSource>(backing->AddComponent<engine::AudioSource>());
    list->BackingPlayer->setVolume(0.6f);

    // The list itself is the mapper that receives the keys. The context does not switch itself on
    // when it awakes, so the list is given a reference to it through which it can be enabled.
    auto* context = root->AddComponent<InputContextComponent>();
    context->priority = InputContextPriority::Level1;
    context->enableOnAwake = false;
    context->inputMappers.emplace_back(list);
    list->InputContext = engine::Ref<InputContextComponent>(context);
    return root;
}

GameObject* BuildLevelLabel(Transform* parent) {
    GameObject* root = GameObject::CreateUI("Level Label", parent);
    Centered(root, {0, 0}, {kRowWidth, kHeaderHeight});
    auto* layout = root->AddComponent<engine::LayoutElement>();
    layout->setPreferredHeight(kHeaderHeight);
    layout->setPreferredWidth(kRowWidth);
    auto* header = root->AddComponent<MiniLevelVampies>();
    // The heading on the left, the level's monsters between their wings on the right: nine
    // monsters still end inside the row.
    constexpr float kHeadingWidth = 150;
    engine::TextUGUI* heading =
        AddText(root->transform(), "Text", 30, {-kRowWidth / 2 + kHeadingWidth / 2, 0}, {kHeadingWidth, 60});
    heading->settings().autoSize = true;
    heading->settings().fontSizeMin = 20;
    heading->settings().fontSizeMax = 30;
    heading->SetDirty();
    header->text = engine::Ref<engine::TextUGUI>(heading);
    header->DudadDistance = 26;
    GameObject* pictures = GameObject::CreateUI("Pictures", root->transform());
    // The parent has no size of its own: it only marks the origin for the pictures added to it.
    Centered(pictures, {-50, 0}, {0, 0});
    header->Parent = engine::Ref<Transform>(pictures->transform());
    // Makes one picture per call under the given parent. The template is looked up at that moment,
    // so it has to be registered before a heading is filled, not before it is built.
    header->TexturePrototype = [](Transform* into) {
        return engine::Templates::Instantiate(MusicSelectionScene::LevelPictureTemplate, into);
    };
    return root;
}

engine::Button* SceneButton(Transform* parent, const char* name, Vector2 anchor, Vector2 position, const char* sprite) {
    engine::Button* button = AddButton(parent, name, position, {96, 96}, MenuSprite(sprite));
    // AddButton has centred the button in its parent, so it is placed again with the wanted corner
    // as its anchor. The position then counts from that corner and holds on any screen width.
    Place(button->gameObject(), anchor, anchor, position, {96, 96});
    return button;
}

void BuildScene(engine::Scene&) {
    // The event system and the input manager are made only when none exists yet, so that a second
    // one does not handle the same input. Pointer input comes with a new event system only; one
    // that is already there is expected to have its own.
    if (!engine::EventSystem::current()) {
        GameObject* events = GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<PointerInput>();
    }
    if (!InputContextManager::instance()) GameObject::Create("Input Context Manager")->AddComponent<InputContextManager>();

    GameObject* root = GameObject::CreateUI("Music Selection");
    // Drawn by its own camera, below the dialogs' cameras: an overlay canvas would cover them.
    GameObject* cameraObject = GameObject::CreateUI("Music Selection Camera", root->transform());
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->depth = 0;
    camera->backgroundColor = {0, 0, 0, 1};
    // Laid out at 1280 by 720 and scaled by the screen's height.
    auto* canvas = ScreenCanvas::AddTo(root, camera, {1280, 720}, 1);
    root->AddComponent<engine::GraphicRaycaster>();
    canvas->UpdateRootPlacement();

    GameObject* background = GameObject::CreateUI("Background", root->transform());
    Stretch(background);
    auto* backgroundImage = background->AddComponent<engine::Image>();
    backgroundImage->setSprite(MenuSprite("Background"));
    backgroundImage->raycastTarget = false;

    // The controller is attached before the objects it refers to exist, and its references are
    // filled in step by step down to the end of this function. Nothing in it may rely on them
    // earlier.
    auto* controller = root->AddComponent<MusicSelectionSceneController>();
    controller->musicListTemplate = MusicSelectionScene::MusicListTemplate;
    controller->sheetMenuTemplate = MusicSheetController::TemplatePath;

    // The paper scroll: two rolls with the mask between them, which holds the lists.
    GameObject* maskObject = GameObject::CreateUI("Mask", root->transform());
    RectTransform* maskRect = Centered(maskObject, {0, 0}, {kPaperWidth, kPaperHeight});
    // Paper, clipping and list all hang on this one object. When its rectangle shrinks, the paper
    // gets shorter and the list is cut off at the same edge, with no separate step to hide the
    // rows.
    maskObject->AddComponent<engine::RectMask2D>();
    auto sliced = [](GameObject* go, const char* sprite) {
        auto* image = go->AddComponent<engine::Image>();
        image->setSprite(MenuSprite(sprite));
        image->type = engine::Image::Type::Sliced;
        return image;
    };
    sliced(maskObject, "Papyrus");
    // The rolls are children of the root, not of the mask, which would clip them. Their centres at
    // 300 and -300 lie outside the paper's edges at 280 and -280; being 60 high, they cover its
    // last 10 units.
    GameObject* top = GameObject::CreateUI("Papyrus Top", root->transform());
    RectTransform* topRect = Centered(top, {0, kPaperHeight / 2 + 20}, {kRollWidth, 60});
    sliced(top, "Papyrus Roll");
    GameObject* bottom = GameObject::CreateUI("Papyrus Bottom", root->transform());
    RectTransform* bottomRect = Centered(bottom, {0, -kPaperHeight / 2 - 20}, {kRollWidth, 60});
    sliced(bottom, "Papyrus Roll");
    controller->mask = engine::Ref<RectTransform>(maskRect);
    controller->papyrusTop = engine::Ref<RectTransform>(topRect);
    controller->papyrusBottom = engine::Ref<RectTransform>(bottomRect);

    GameObject* movable = GameObject::CreateUI("Main List", maskObject->transform());
    RectTransform* movableRect = Centered(movable, {0, 0}, {kListWidth, kListHeight});
    // The controller gets the same object twice: as the rectangle to move and as the parent for
    // the list, so whatever is created inside moves along.
    controller->mainListMovableParent = engine::Ref<RectTransform>(movableRect);
    controller->musicListParent = engine::Ref<Transform>(movable->transform());

    // The pack browser over the closed scroll, below the scene's buttons.
    GameObject* packs = GameObject::CreateUI("Packs", root->transform());
    Stretch(packs);
    controller->coverFlowParent = engine::Ref<Transform>(packs->transform());

    // Created last among the root's children, so the buttons are drawn over the paper and the
    // packs and get the pointer first.
    GameObject* global = GameObject::CreateUI("Global Objects", root->transform());
    Stretch(global);
    controller->globalObjectsParent = engine::Ref<Transform>(global->transform());
    // With an inset of 70 and a size of 96, the corner buttons cover 22 to 118 units from the
    // screen's edges. On a 4:3 screen the canvas is 960 wide, so they end 362 units from the
    // middle, just clear of the rolls, which reach 360.
    controller->sceneBackButton = engine::Ref<engine::Button>(
        SceneButton(global->transform(), "Back Button", {0, 1}, {70, -70}, "Button Back"));
    // Escape goes back to the main menu, as the arrow does.
    ButtonAddons::MapKeys(controller->sceneBackButton->gameObject(), {engine::KeyCode::Escape},
                          global->AddComponent<InputContextComponent>());
    controller->switchToRecorderModeButton = engine::Ref<engine::Button>(
        SceneButton(global->transform(), "Switch To Recorder Mode Button", {1, 1}, {-70, -70}, "Button Orange"));
    controller->dlcListButton = engine::Ref<engine::Button>(
        SceneButton(global->transform(), "Dlc List Button", {1, 0}, {-70, 70}, "Button Download"));
    controller->mainListButton = engine::Ref<engine::Button>(
        SceneButton(global->transform(), "Main List Button", {0, 0}, {70, 70}, "Button Playlist"));

    // The player's own songs: a switch over its caption on a plate in the corner the main-list
    // button takes in the pack view; the whole plate is clickable.
    GameObject* toggleObject = GameObject::CreateUI("Custom List Toggle", global->transform());
    // The plate covers 8 to 156 across and 11 to 121 up, right over the main-list button at 22 to
    // 118. The two must not be shown together, or the plate would lie on top and take the clicks.
    Place(toggleObject, {0, 0}, {0, 0}, {82, 66}, {148, 110});
    auto* plate = toggleObject->AddComponent<engine::Image>();
    plate->setSprite(MenuSprite("Panel"));
    GameObject* off = GameObject::CreateUI("Switch", toggleObject->transform());
    Centered(off, {0, 20}, {96, 56});
    off->AddComponent<engine::Image>()->setSprite(MenuSprite("Toggle Off"));
    // Switch and checkmark ignore the pointer, so a click on them reaches the plate that carries
    // the toggle.
    off->GetComponent<engine::Image>()->raycastTarget = false;
    GameObject* on = GameObject::CreateUI("Checkmark", off->transform());
    Stretch(on);
    auto* onImage = on->AddComponent<engine::Image>();
    onImage->setSprite(MenuSprite("Toggle On"));
    onImage->raycastTarget = false;
    engine::TextUGUI* caption = AddText(toggleObject->transform(), "Label", 24, {0, -28}, {136, 36});
    caption->setAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
    caption->settings().autoSize = true;
    caption->settings().fontSizeMin = 14;
    caption->settings().fontSizeMax = 24;
    caption->gameObject()->AddComponent<LocalizedText>()->ID = "tovrik/music-selection/my-songs";
    auto* toggle = toggleObject->AddComponent<engine::Toggle>();
    toggle->targetGraphic = engine::Ref<engine::Graphic>(plate);
    // The toggle shows this graphic only while it is on, and the on picture then hides the off
    // picture beneath it.
    toggle->graphic = engine::Ref<engine::Graphic>(onImage);
    // Set once the graphic is assigned, so that the picture follows, and before the controller
    // receives the toggle.
    toggle->setIsOn(false);
    controller->customListToggle = engine::Ref<engine::Toggle>(toggle);
    GameObject* sliderObject = GameObject::CreateUI("Auto Play Slider", global->transform());
    Place(sliderObject, {0.5f, 0}, {0.5f, 0}, {0, 40}, {300, 30});
    auto* slider = sliderObject->AddComponent<engine::Slider>();
    // Whole numbers only, with 3 as the highest step. The AutoPlaySlider component works on this
    // slider and on a text 30 units above it, while the controller is given the slider alone.
    slider->setMaxValue(3);
    slider->setWholeNumbers(true);
    auto* autoPlay = sliderObject->AddComponent<AutoPlaySlider>();
    autoPlay->slider = engine::Ref<engine::Slider>(slider);
    autoPlay->text = engine::Ref<engine::TextUGUI>(AddText(sliderObject->transform(), "Text", 20, {0, 30}, {300, 30}));
    controller->autoPlaySlider = engine::Ref<engine::Slider>(slider);
}

GameObject* BuildPicture(Transform* parent) {
    GameObject* go = GameObject::CreateUI("Picture", parent);
    Centered(go, {0, 0}, {40, 40});
    go->AddComponent<engine::Image>()->raycastTarget = false;
    // A new picture has no sprite, so it stays hidden until the code that uses it has set one.
    go->SetActive(false);
    return go;
}

GameObject* BuildRecorderOrderButton(Transform* parent) {
    GameObject* root = GameObject::CreateUI("Order a Recorder Large Button", parent);
    Centered(root, {0, 0}, {kRowWidth, 120});
    auto* layout = root->AddComponent<engine::LayoutElement>();
    layout->setPreferredHeight(120);
    layout->setPreferredWidth(kRowWidth);
    // Only the look is built here. No click action is attached, so whoever adds this entry to a
    // list has to connect one.
    AddButton(root->transform(), "Button", {0, 0}, {kRowWidth - 40, 110}, MenuSprite("Order a Recorder"));
    return root;
}

}  // namespace

// Every entry pairs a path with a function that builds the object under a given parent. The paths
// are those the list, the headings and the controller hold, so a template left out here fails only
// when one of them asks for it.
void MusicSelectionScene::RegisterTemplates() {
    using engine::Templates;
    Templates::Register(MusicListTemplate, BuildMusicList);
    Templates::Register(PlayableSongTemplate, [](Transform* parent) {
        return BuildPlayableRow(parent, "Playable Song")->gameObject();
    });
    Templates::Register(PlayableBonusSongTemplate, [](Transform* parent) {
        auto* row = BuildPlayableRow(parent, "Playable Bonus Song");
        // The resting paper is the one thing that sets a bonus row apart from a plain one.
        if (row->MainButton) row->MainButton->image()->setSprite(MenuSprite("Row Selected"));
        return row->gameObject();
    });
    Templates::Register(PlayableCoverSongTemplate, [](Transform* parent) {
        auto* row = BuildPlayableRow(parent, "Playable Cover Song");
        GameObject* border = GameObject::CreateUI("Overlayed Border", row->transform());
        Centered(border, {-kRowWidth / 2 + 30, 0}, {44, 44});
        auto* image = border->AddComponent<engine::Image>();
        image->setSprite(MenuSprite("Disk"));
        image->raycastTarget = false;
        // Only cover rows set OverlayedBorder; on plain and bonus rows it stays empty, so code
        // that uses it has to test it first.
        row->OverlayedBorder = engine::Ref<Transform>(border->transform());
        return row->gameObject();
    });
    Templates::Register(PreviewableSongTemplate, [](Transform* parent) {
        auto* row = BuildRow<PreviewableSongObject>(parent, "Previewable Song", false);
        if (auto* image = row->MainButton ? row->MainButton->image() : nullptr) {
            // Replaces the sliced drawing set by BuildRow. A filled image is drawn only up to its
            // fill amount, so the row's paper can act as a progress bar: at 0.5, half of the 470
            // units are drawn.
            image->type = engine::Image::Type::Filled;
            image->fillMethod = engine::Image::FillMethod::Horizontal;
        }
        GameObject* dark = GameObject::CreateUI("Preview Button Dark", row->transform());
        // A previewable row has no sheet button, so its main button is 470 by 56 and this shade
        // covers it exactly. It starts hidden and lets clicks through to the button.
        Centered(dark, {0, 0}, {kRowWidth, kRowHeight - 8});
        auto* darkImage = dark->AddComponent<engine::Image>();
        darkImage->setColor(engine::Color{0, 0, 0, 0.4f});
        darkImage->raycastTarget = false;
        dark->SetActive(false);
        row->PreviewButtonDark = engine::Ref<engine::Image>(darkImage);
        return row->gameObject();
    });
    Templates::Register(LevelLabelTemplate, BuildLevelLabel);
    Templates::Register(LevelPictureTemplate, BuildPicture);
    Templates::Register(MusicList::RecorderOrderButtonTemplate, BuildRecorderOrderButton);
    // The sheet template may have been registered already by other code, so it is added only when
    // its path is still free.
    if (!Templates::Has(MusicSheetController::TemplatePath)) MusicSheetController::RegisterTemplate();
    MiniDudadSprites::RegisterTemplate();
}

void MusicSelectionScene::Register() {
    RegisterTemplates();
    SceneIdExtensions::Register(SceneId::MusicSelection, BuildScene);
}

}  // namespace tovrik
