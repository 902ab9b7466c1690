/*
 * Builds the dialogs' object trees in code and connects them to the rest of the framework.
 * RegisterAll is the entry: it ties each template path to a builder in the unnamed namespace and
 * installs the default texts and confirmation hooks. A builder calls BuildFrame, which puts the
 * dialog component on a new root and lets WireFrame attach camera, canvas, input, blocker, panel
 * and animation; the builder then adds texts and buttons and stores them in the dialog's
 * references. SetTitle can later rework a finished panel, finding its parts by the child names
 * "Text" and "Title".
 */
#include "framework/dialogs/DialogTemplates.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextUGUI.h"
#include "framework/audio/MicrophoneManager.h"
#include "framework/dialogs/DialogAnimation.h"
#include "framework/dialogs/DialogClickBlocker.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/input/InputContextComponent.h"
#include "framework/localization/Language.h"
#include "framework/localization/LocalizedText.h"
#include "framework/widgets/ButtonAddons.h"
#include "framework/widgets/ScreenCanvas.h"
#include "framework/widgets/ScrollRectSliderExtension.h"
#include "framework/widgets/TooltipsManager.h"
#include "framework/widgets/URLController.h"

namespace tovrik {

using engine::GameObject;
using engine::Rect;
using engine::Vector2;

namespace {

// The banded and the plain frame; SetPanelLook chooses between them.
constexpr const char* kPanelSprite = "Textures/Menus/Dialog Panel";
constexpr const char* kPlainPanelSprite = "Textures/Menus/Dialog Panel Plain";
constexpr const char* kButtonSprite = "Textures/Menus/Button";
constexpr const char* kBlockerSprite = "Textures/Menus/Click Blocker";
constexpr const char* kSpinnerAtlas = "Textures/Menus/Loading Spinner";

std::shared_ptr<engine::Sprite> LoadSprite(const std::string& path) {
    return engine::Resources::Load<engine::Sprite>(path);
}

// The dialog camera's culling mask admits this layer alone (1 << 5 = 32), so the parts of a dialog
// are created through here.
GameObject* CreateUI(const std::string& name, engine::Transform* parent) {
    GameObject* go = GameObject::CreateUI(name, parent);
    go->layer = DialogTemplates::kUILayer;
    return go;
}

// The title band: the top of a panel that has a title.
constexpr float kTitleBand = 105;
// How far below the panel's top the message must begin once there is a title; SetTitle adds a gap
// of 24, which makes 152.
constexpr float kTitleBandRim = 128;

// A dialog's message: inside the frame's rim and above the buttons, shrinking rather than
// spilling over either when it is long. Without a title their frame has no band (SetTitle brings one).
engine::TextUGUI* BodyText(engine::Transform* panel, Rect rect) {
    // SetTitle looks the message up by the name "Text", so the two must change together. The size
    // 40 becomes the upper limit in FitText.
    engine::TextUGUI* text = DialogTemplates::AddText(panel, "Text", rect, 40);
    DialogTemplates::FitText(text, 24);
    return text;
}

// Rectangles give the centre's offset from the parent's centre, with y upwards. The message spans
// y -120 to 210 and the button -220 to -120, so they meet without overlapping; moving or resizing
// one means adjusting the other.
engine::GameObject* Information(engine::Transform* parent) {
    auto* d = DialogTemplates::BuildFrame<InformationDialog>("Information Dialog", parent, {900, 500});
    DialogTemplates::WithoutTitleBand(d);
    engine::Transform* panel = d->DialogTransform.get();
    d->dialogText = BodyText(panel, {0, 45, 800, 330});
    GameObject* buttons = CreateUI("Buttons", panel);
    DialogTemplates::PlaceCentered(buttons, {0, -170, 800, 110});
    d->buttonsParent = buttons;
    engine::TextUGUI* label = nullptr;
    d->ConfirmButton = DialogTemplates::AddButton(buttons->transform(), "Confirm Button", {0, 0, 300, 100},
                                                  kButtonSprite, &label);
    d->confirmLabel = label;
    return d->gameObject();
}

// The buttons span x -350 to -50 and 50 to 350, which leaves 100 between them, and both end at y
// -120, where the message begins.
engine::GameObject* Confirmation(engine::Transform* parent) {
    auto* d = DialogTemplates::BuildFrame<ConfirmationDialog>("Confirmation Dialog", parent, {1000, 520});
    DialogTemplates::WithoutTitleBand(d);
    engine::Transform* panel = d->DialogTransform.get();
    d->questionText = BodyText(panel, {0, 50, 900, 340});
    engine::TextUGUI* label = nullptr;
    d->ConfirmButton = DialogTemplates::AddButton(panel, "Confirm Button", {-200, -170, 300, 100},
                                                  "Textures/Menus/Button", &label);
    // Stored before the next AddButton call, which overwrites the same local pointer.
    d->confirmLabel = label;
    d->CancelButton = DialogTemplates::AddButton(panel, "Cancel Button", {200, -170, 300, 100},
                                                 "Textures/Menus/Button Orange", &label);
    d->cancelLabel = label;
    return d->gameObject();
}

engine::GameObject* Error(engine::Transform* parent) {
    auto* d = DialogTemplates::BuildFrame<ErrorDialog>("Error Dialog", parent, {900, 500});
    DialogTemplates::WithoutTitleBand(d);
    engine::Transform* panel = d->DialogTransform.get();
    d->Text = BodyText(panel, {0, 45, 800, 330});
    // Replaces the brown that AddText has just set, so it must come after BodyText.
    d->Text->setColor({0.75f, 0.1f, 0.1f, 1});
    engine::TextUGUI* label = nullptr;
    d->ConfirmButton = DialogTemplates::AddButton(panel, "Confirm Button", {0, -170, 300, 100},
                                                  "Textures/Menus/Button Red", &label);
    // ErrorDialog keeps no reference to this label and has no text provider, so the text is fixed
    // here and does not pass through Language.
    label->setText("OK");
    return d->gameObject();
}

// Stacked from the top of a panel that reaches from y 260 to -260: message 215 to 15, spinner 2 to
// -126, button -135 to -235.
engine::GameObject* Loading(engine::Transform* parent) {
    auto* d = DialogTemplates::BuildFrame<LoadingDialog>("Loading Dialog", parent, {900, 520});
    DialogTemplates::WithoutTitleBand(d);
    engine::Transform* panel = d->DialogTransform.get();
    d->dialogText = BodyText(panel, {0, 115, 800, 200});
    GameObject* symbol = CreateUI("Loading Symbol", panel);
    DialogTemplates::PlaceCentered(symbol, {0, -62, 128, 128});
    auto* spinner = symbol->AddComponent<engine::Image>();
    // When the atlas cannot be loaded the image keeps no sprite, and the dialog is still built.
    if (auto atlas = engine::Resources::Load<engine::SpriteAtlas>(kSpinnerAtlas))
        spinner->setSprite(atlas->GetSprite("Spinner 0"));
    spinner->raycastTarget = false;
    d->loadingSymbol = symbol->transform();
    engine::TextUGUI* label = nullptr;
    d->CancelButton = DialogTemplates::AddButton(panel, "Cancel Button", {0, -185, 300, 100},
                                                 "Textures/Menus/Button Close", &label);
    // AddButton makes a label for every button; this one shows its art alone, so the label object
    // is switched off.
    if (label) label->gameObject()->SetActive(false);
    d->buttonImage = d->CancelButton->gameObject()->GetComponent<engine::Image>();
    return d->gameObject();
}

// With no button row to leave room for, the message is centred and takes 320 of the 400 units,
// leaving 40 above and below.
engine::GameObject* WithoutInteraction(engine::Transform* parent) {
    auto* d = DialogTemplates::BuildFrame<InformationDialog_WithoutInteraction>(
        "Information Dialog Without Interaction", parent, {900, 400});
    DialogTemplates::WithoutTitleBand(d);
    d->dialogText = BodyText(d->DialogTransform.get(), {0, 0, 800, 320});
    return d->gameObject();
}

}  // namespace

GameObject* DialogTemplates::MakeRoot(const std::string& name, engine::Transform* parent) {
    GameObject* root = CreateUI(name, parent);
    return root;
}

// With both anchors on one point, sizeDelta is the size itself. The rect's x and y are the centre
// and not a corner: {-200, -170, 300, 100} covers x -350 to -50 and y -220 to -120.
void DialogTemplates::PlaceCentered(GameObject* go, Rect rect) {
    engine::RectTransform* rt = go->rectTransform();
    rt->setAnchorMin({0.5f, 0.5f});
    rt->setAnchorMax({0.5f, 0.5f});
    rt->setPivot({0.5f, 0.5f});
    rt->setAnchoredPosition({rect.x, rect.y});
    rt->setSizeDelta({rect.width, rect.height});
}

// Expects the dialog component to be on the root already. The order matters: the canvas needs the
// camera, the animation needs both the panel and the background, and the blocker is created before
// the panel because later siblings are drawn on top and are hit first.
void DialogTemplates::WireFrame(Dialog* dialog, Vector2 panelSize) {
    GameObject* root = dialog->gameObject();

    GameObject* camGo = CreateUI("Dialog Camera", root->transform());
    auto* cam = camGo->AddComponent<engine::Camera>();
    // Only the depth is cleared, so what earlier cameras drew stays visible behind the dimmed
    // background.
    cam->clearFlags = engine::CameraClearFlags::Depth;
    cam->cullingMask = 1 << kUILayer;
    cam->depth = 0;
    dialog->dialogCamera = cam;

    dialog->canvas = ScreenCanvas::AddTo(root, cam);
    auto* raycaster = root->AddComponent<engine::GraphicRaycaster>();
    raycaster->setEnabled(false);
    dialog->raycaster = raycaster;

    auto* input = root->AddComponent<InputContextComponent>();
    // Like the ray caster above, the context does not start together with the object; the dialog
    // receives references to both.
    input->enableOnAwake = false;
    input->isExclusive = true;
    dialog->inputContext = input;

    GameObject* blockerGo = CreateUI("Click Blocker", root->transform());
    DialogTemplates::Stretch(blockerGo);
    // The image dims the screen and also gives the blocker an area that the pointer can hit; the
    // animation gets the same image as its background.
    auto* background = blockerGo->AddComponent<engine::Image>();
    background->setSprite(LoadSprite(kBlockerSprite));
    background->setColor({0, 0, 0, 0.6f});
    dialog->ClickBlocker = blockerGo->AddComponent<DialogClickBlocker>();

    GameObject* panelGo = CreateUI("Panel", root->transform());
    PlaceCentered(panelGo, {0, 0, panelSize.x, panelSize.y});
    // Every frame starts with the title band; builders of dialogs without a title take it off
    // afterwards through WithoutTitleBand.
    SetPanelLook(panelGo->AddComponent<engine::Image>(), true);
    dialog->DialogTransform = panelGo->rectTransform();

    auto* animation = root->AddComponent<DialogAnimation>();
    animation->DialogTransform = panelGo->rectTransform();
    animation->BackgroundImage = background;
    dialog->dialogAnimation = animation;
}

// Changes only how the image is drawn, not the panel's size or children, so it can be called again
// to switch the look of a finished panel.
void DialogTemplates::SetPanelLook(engine::Image* panel, bool titleBand) {
    panel->setSprite(LoadSprite(titleBand ? kPanelSprite : kPlainPanelSprite));
    // The frame and the title band keep their size on every dialog, drawn at twice the art's.
    panel->type = engine::Image::Type::Sliced;
    panel->pixelsPerUnitMultiplier = 0.5f;
}

// Does nothing when the dialog has no panel or the panel has no Image.
void DialogTemplates::WithoutTitleBand(Dialog* dialog) {
    engine::RectTransform* panel = dialog->DialogTransform.get();
    if (auto* image = panel ? panel->gameObject()->GetComponent<engine::Image>() : nullptr) SetPanelLook(image, false);
}

engine::TextUGUI* DialogTemplates::AddText(engine::Transform* parent, const std::string& name, Rect rect,
                                           float fontSize) {
    GameObject* go = CreateUI(name, parent);
    PlaceCentered(go, rect);
    auto* text = go->AddComponent<engine::TextUGUI>();
    text->setFontSize(fontSize);
    text->setColor({0.227f, 0.141f, 0.094f, 1});  // the outline brown of the art
    text->setAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
    // The pointer passes through the text to the graphic behind it, such as a button's image.
    text->raycastTarget = false;
    return text;
}

engine::Button* DialogTemplates::AddLocalizedButton(engine::Transform* parent, const std::string& name, Rect rect,
                                                    const std::string& sprite, const std::string& key,
                                                    engine::TextUGUI** label) {
    // A local pointer, because the text is needed below even when the caller passes no label.
    engine::TextUGUI* text = nullptr;
    engine::Button* button = AddButton(parent, name, rect, sprite, &text);
    // One line that shrinks rather than two that spill over the button.
    text->setEnableWordWrapping(false);
    // AddButton has set the size to 36, so the label ranges from 36 down to 20.
    FitText(text, 20);
    // Without a key no LocalizedText is added, and the caller can set the text itself through the
    // label.
    if (!key.empty()) LocalizedText::AddTo(text->gameObject(), key);
    if (label) *label = text;
    return button;
}

// The layout changes only when the panel has no "Title" child with a text yet; a later call just
// replaces the key, so the message is not shortened twice. Returns null when the dialog has no
// panel.
engine::TextUGUI* DialogTemplates::SetTitle(Dialog& dialog, const std::string& key) {
    engine::RectTransform* panel = dialog.DialogTransform.get();
    if (!panel) return nullptr;
    engine::TextUGUI* title = nullptr;
    if (engine::Transform* existing = panel->Find("Title")) title = existing->gameObject()->GetComponent<engine::TextUGUI>();
    if (!title) {
        // For a panel of 900 by 500 the title below becomes 780 wide and spans y 147 to 214,
        // between the band's lower edge at 145 and the panel's top at 250.
        const Vector2 size = panel->rect().size();
        // A title brings its band, and the message moves below it.
        if (auto* image = panel->gameObject()->GetComponent<engine::Image>()) SetPanelLook(image, true);
        if (engine::Transform* message = panel->Find("Text")) {
            engine::RectTransform* rt = message->gameObject()->rectTransform();
            // Below the band's dark lower rim, which the sliced frame draws deeper than the band.
            const float limit = size.y / 2 - kTitleBandRim - 24;
            // The bottom edge stays where it is, so the distance to the buttons is kept, and only
            // the top comes down. In the information dialog limit is 250 - 128 - 24 = 98, bottom
            // is 45 - 165 = -120 and top drops from 210 to 98, which gives a centre of -11 and a
            // height of 218.
            const float bottom = rt->anchoredPosition().y - rt->sizeDelta().y / 2;
            const float top = std::min(limit, rt->anchoredPosition().y + rt->sizeDelta().y / 2);
            rt->setAnchoredPosition({rt->anchoredPosition().x, (top + bottom) / 2});
            // A message lying wholly above the limit would give a negative height: with bottom 110
            // and top 98 it would be -12, and becomes 0.
            rt->setSizeDelta({rt->sizeDelta().x, std::max(0.0f, top - bottom)});
        }
        // In the band's middle, inside the frame's rim at its top.
        title = AddText(panel, "Title", {0, size.y / 2 - kTitleBand / 2 - 17, size.x - 120, kTitleBand - 38}, 44);
        title->setEnableWordWrapping(false);
        // The title starts at 44 and may shrink to 26.
        FitText(title, 26);
    }
    // A component from an earlier call takes the new key through SetID; only a new one has its ID
    // written directly, before it wakes.
    if (auto* localized = title->gameObject()->GetComponent<LocalizedText>()) {
        localized->SetID(key);
    } else {
        // Added while inactive, so it wakes with its key and never looks up an empty one.
        GameObject* go = title->gameObject();
        // Remembered so that a title that was switched off stays off after the component is added.
        const bool active = go->activeSelf();
        go->SetActive(false);
        go->AddComponent<LocalizedText>()->ID = key;
        go->SetActive(active);
    }
    return title;
}

// Call it after setFontSize, since the current size is copied as the maximum. The settings are
// edited in place through a reference, so SetDirty has to tell the text that they changed.
void DialogTemplates::FitText(engine::TextUGUI* text, float minSize) {
    engine::TextSettings& s = text->settings();
    s.autoSize = true;
    s.fontSizeMax = text->fontSize();
    s.fontSizeMin = minSize;
    text->SetDirty();
}

// The label is inset by 10 at each side and 5 at top and bottom: a button of 300 by 100 has a
// label of 280 by 90. The image comes before the button because it is the graphic the button
// targets.
engine::Button* DialogTemplates::AddButton(engine::Transform* parent, const std::string& name, Rect rect,
                                           const std::string& sprite, engine::TextUGUI** label) {
    GameObject* go = CreateUI(name, parent);
    PlaceCentered(go, rect);
    auto* image = go->AddComponent<engine::Image>();
    image->setSprite(LoadSprite(sprite));
    image->type = engine::Image::Type::Sliced;  // text buttons keep their rounded ends
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;
    ButtonAddons::AddTo(go);
    engine::TextUGUI* text = AddText(go->transform(), "Label", {0, 0, rect.width - 20, rect.height - 10}, 36);
    // Overrides the brown from AddText; a caller that wants another colour sets it after this
    // call.
    text->setColor(engine::Color::white());
    if (label) *label = text;
    return button;
}

// Each path comes from the constant in the dialog's own class, so registration and lookup share
// one spelling. AcceptDialog is not registered here, since its path comes from the caller.
void DialogTemplates::RegisterAll() {
    engine::Templates::Register(InformationDialog::kTemplatePath, &Information);
    engine::Templates::Register(ConfirmationDialog::kTemplatePath, &Confirmation);
    engine::Templates::Register(ErrorDialog::kTemplatePath, &Error);
    engine::Templates::Register(LoadingDialog::kTemplatePath, &Loading);
    engine::Templates::Register(InformationDialog_WithoutInteraction::kTemplatePath, &WithoutInteraction);
    TooltipsManager::RegisterTemplate();

    // The providers ask Language at each call, so a default text follows whatever the table holds
    // at that moment.
    InformationDialog::GetDefaultConfirmText = [] { return Language::Get("ok"); };
    ConfirmationDialog::GetDefaultConfirmText = [] { return Language::Get("ok"); };
    ConfirmationDialog::GetDefaultCancelText = [] { return Language::Get("cancel"); };

    // The dialog pointer is dropped, so the asker learns the outcome only through its callbacks.
    MicrophoneManager::ShowConfirmation = [](const std::string& text, std::function<void()> onConfirm,
                                             std::function<void()> onCancel) {
        ConfirmationDialog::Create(text, std::move(onConfirm), std::move(onCancel));
    };
    // The hook passes the labels before the callback and Create takes them after it. The null
    // cancel callback means that a refusal is not reported to the asker.
    URLController::ConfirmationHook = [](const std::string& question, const std::string& confirmLabel,
                                         const std::string& cancelLabel, std::function<void()> onConfirm) {
        ConfirmationDialog::Create(question, std::move(onConfirm), nullptr, confirmLabel, cancelLabel);
    };
}

// With the anchors in opposite corners, sizeDelta is the difference from the parent's size, so
// zero means equal. AddVerticalScrollBar builds on this by setting a negative height afterwards.
void DialogTemplates::Stretch(GameObject* go) {
    engine::RectTransform* rt = go->rectTransform();
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    rt->setPivot({0.5f, 0.5f});
    rt->setAnchoredPosition({0, 0});
    rt->setSizeDelta({0, 0});
}

// The content starts with no height and takes it from its preferred height, so something on it,
// such as a layout group, has to supply one.
DialogTemplates::ScrollView DialogTemplates::AddVerticalScrollView(GameObject* go) {
    auto* scrollRect = go->AddComponent<engine::ScrollRect>();
    scrollRect->horizontal = false;
    GameObject* viewport = GameObject::CreateUI("Viewport", go->transform());
    Stretch(viewport);
    viewport->AddComponent<engine::RectMask2D>();
    // Nearly invisible, but it gives the viewport a graphic to hit, so a drag can also begin in
    // the gaps between items.
    viewport->AddComponent<engine::Image>()->setColor(engine::Color{1, 1, 1, 0.01f});
    GameObject* content = GameObject::CreateUI("Content", viewport->transform());
    engine::RectTransform* contentRect = content->rectTransform();
    contentRect->setAnchorMin({0, 1});
    contentRect->setAnchorMax({1, 1});
    // With the pivot on the top edge, added height extends downwards and the first item stays in
    // place.
    contentRect->setPivot({0.5f, 1});
    contentRect->setAnchoredPosition({0, 0});
    contentRect->setSizeDelta({0, 0});
    content->AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    scrollRect->viewport = engine::Ref<engine::RectTransform>(viewport->rectTransform());
    scrollRect->content = engine::Ref<engine::RectTransform>(contentRect);
    return {scrollRect, viewport, contentRect};
}

engine::Slider* DialogTemplates::AddVerticalScrollBar(GameObject* bar, GameObject* view, float handleHeight) {
    bar->AddComponent<engine::Image>()->setSprite(engine::Resources::Load<engine::Sprite>("Textures/Menus/Scrollbar Track"));
    GameObject* slideArea = GameObject::CreateUI("Handle Slide Area", bar->transform());
    Stretch(slideArea);
    // The handle's centre travels along this area. With a track of 600 and a handle of 80 the area
    // is 520 high, so at either end the handle reaches 40 past the area and stops exactly at the
    // track's edge.
    slideArea->rectTransform()->setSizeDelta({0, -handleHeight});
    GameObject* handle = GameObject::CreateUI("Handle", slideArea->transform());
    // The slider stretches the handle across the area's width; only its height is its own.
    handle->rectTransform()->setSizeDelta({0, handleHeight});
    auto* image = handle->AddComponent<engine::Image>();
    image->setSprite(engine::Resources::Load<engine::Sprite>("Textures/Menus/Scrollbar Handle"));
    auto* slider = bar->AddComponent<engine::Slider>();
    // This direction puts 1 at the top, which the starting value below depends on.
    slider->setDirection(engine::Slider::Direction::BottomToTop);
    slider->handleRect = handle->rectTransform();
    slider->targetGraphic = image;
    slider->handleKeepsGrabPoint = true;
    slider->SetValueWithoutNotify(1);  // a new view shows its top
    // The extension goes on the object that carries the scroll view, not on the bar, and is added
    // once the slider is fully set up.
    view->AddComponent<ScrollRectSliderExtension>()->VerticalSlider = slider;
    return slider;
}

}  // namespace tovrik
