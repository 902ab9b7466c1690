// The template "Prefabs/Options Menu" and the hooks that open it from the main menu and the
// pause menu.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/Toggle.h"
#include "framework/dialogs/DialogClickBlocker.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/input/InputContextComponent.h"
#include "framework/localization/LocalizedText.h"
#include "framework/widgets/ButtonAddons.h"
#include "gameplay/endscreen/PauseMenuController.h"
#include "menus/mainmenu/MainMenuSceneController.h"
#include "menus/options/OptionsSceneController.h"

namespace tovrik {

using engine::GameObject;
using engine::Rect;
using engine::Ref;

namespace {

using O = OptionsSceneController;

// The scroll: the rolls' length, and the paper between them (the mask and its viewport).
constexpr float kRollWidth = 1400, kRollHeight = 110, kRollY = 400;
// The paper reaches 740 / 2 = 370 from the centre, while a roll begins at 400 - 55 = 345. Its ends
// therefore lie 25 units under the rolls and no gap shows between them.
constexpr float kPaperWidth = 1260, kPaperHeight = 740, kPaperInset = 20;
// Rows of the content, from its top; captions on the left, controls on the right.
constexpr float kRowHeight = 88;
// These x values are centres. A caption covers -550 to -30 and a dropdown, 540 wide around 250,
// covers -20 to 520, so 10 units part them; a wider caption would run into its control.
constexpr float kCaptionX = -290, kCaptionWidth = 520;
constexpr float kControlX = 250;
constexpr engine::Color kWarning{0.70f, 0.18f, 0.10f, 1};

// Takes the bare name below Textures/Menus/. AddButton puts the same folder in front itself,
// because the helper it calls is given the path and not a loaded sprite.
std::shared_ptr<engine::Sprite> Sprite(const std::string& name) {
    return engine::Resources::Load<engine::Sprite>("Textures/Menus/" + name);
}

// The rect holds the centre and the size, measured from the parent's middle with y growing
// upwards: the top roll is made at +400, the bottom one at -400.
GameObject* Make(const std::string& name, engine::Transform* parent, Rect rect) {
    GameObject* go = GameObject::CreateUI(name, parent);
    go->layer = DialogTemplates::kUILayer;
    DialogTemplates::PlaceCentered(go, rect);
    return go;
}

engine::TextUGUI* Label(engine::Transform* parent, const std::string& name, Rect rect, float size = 34) {
    engine::TextUGUI* t = DialogTemplates::AddText(parent, name, rect, size);
    t->gameObject()->layer = DialogTemplates::kUILayer;
    DialogTemplates::FitText(t, 20);
    return t;
}

// A text whose words follow the language.
engine::TextUGUI* Localized(engine::TextUGUI* text, const std::string& key) {
    LocalizedText::AddTo(text->gameObject(), key);
    return text;
}

// y is the centre line that Rows::Next returned. The box is 80 high in a row of 88, so captions in
// neighbouring rows stay 8 units apart.
engine::TextUGUI* Caption(engine::Transform* parent, const std::string& name, float y, const std::string& key) {
    engine::TextUGUI* t = Label(parent, name, {kCaptionX, y, kCaptionWidth, kRowHeight - 8});
    t->setAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
    return Localized(t, key);
}

// A row of the scrolling content: its centre line, kRowHeight below the one before.
struct Rows {
    engine::Transform* parent;
    float y = 0;
    // y is the lower edge of the rows handed out so far and runs negative. The title's Next(110)
    // returns -55 and leaves y at -110; the next row of 88 then gets -154 and leaves -198. Each
    // call uses up space, so a row with several pieces must call it once and share the result.
    float Next(float height = kRowHeight) {
        const float at = y - height / 2;
        y -= height;
        return at;
    }
};

// The handler is a member function of the dialog. It is called through a Ref, so a change that
// arrives after the dialog is destroyed is dropped; the slider, dropdown and button helpers below
// keep the same rule.
template <typename Handler>
engine::Toggle* AddToggle(O* o, engine::Transform* parent, const std::string& name, Rect rect, Handler handler) {
    GameObject* go = Make(name, parent, rect);
    auto* bg = go->AddComponent<engine::Image>();
    bg->setSprite(Sprite("Checkbox Off"));
    GameObject* mark = Make("Checkmark", go->transform(), {0, 0, rect.width, rect.height});
    DialogTemplates::Stretch(mark);
    auto* markImage = mark->AddComponent<engine::Image>();
    markImage->setSprite(Sprite("Checkbox On"));
    // The mark lies over the box, so it must not catch the pointer; the box is the toggle's
    // target.
    markImage->raycastTarget = false;
    auto* toggle = go->AddComponent<engine::Toggle>();
    toggle->targetGraphic = bg;
    toggle->graphic = markImage;
    ButtonAddons::AddTo(go);
    Ref<O> ref(o);
    toggle->onValueChanged.Add([ref, handler](bool on) {
        if (O* d = ref.get()) (d->*handler)(on);
    });
    return toggle;
}

// A track with its fill up to the knob; the value's text to its right.
template <typename Handler>
engine::Slider* AddSlider(O* o, engine::Transform* parent, const std::string& name, float y, Handler handler,
                          engine::TextUGUI** valueLabel) {
    // The track covers -10 to 360. The value label, 140 wide around 450, covers 380 to 520, which
    // ends the row at the same right edge as a dropdown.
    const Rect rect{kControlX - 75, y, 370, 26};
    GameObject* go = Make(name, parent, rect);
    auto* track = go->AddComponent<engine::Image>();
    track->setSprite(Sprite("Slider Track"));
    // The fill spans the track from its left end; the slider moves its right edge.
    GameObject* fill = Make("Fill", go->transform(), {0, 0, 0, 0});
    DialogTemplates::Stretch(fill);
    auto* fillImage = fill->AddComponent<engine::Image>();
    fillImage->setSprite(Sprite("Slider Fill"));
    fillImage->raycastTarget = false;
    // Made after the fill, so it is drawn on top of it. At 50 units it stands out above and below
    // the track, which is 26 high.
    GameObject* knob = Make("Handle", go->transform(), {0, 0, 50, 50});
    knob->AddComponent<engine::Image>()->setSprite(Sprite("Slider Knob"));
    auto* slider = go->AddComponent<engine::Slider>();
    slider->fillRect = fill->rectTransform();
    slider->handleRect = knob->rectTransform();
    slider->targetGraphic = knob->GetComponent<engine::Image>();
    Ref<O> ref(o);
    slider->onValueChanged.Add([ref, handler](float v) {
        if (O* d = ref.get()) (d->*handler)(v);
    });
    *valueLabel = Label(parent, name + " Value", {kControlX + 200, y, 140, 60}, 32);
    (*valueLabel)->setAlignment(engine::HorizontalAlignment::Right, engine::VerticalAlignment::Middle);
    // The label goes back through valueLabel, which must not be null. No text is written to it
    // here, so the caller has to hand it to the dialog.
    return slider;
}

// Builds only the box and its caption. No entries are added here; the handler receives the index
// of the chosen one.
template <typename Handler>
engine::Dropdown* AddDropdown(O* o, engine::Transform* parent, const std::string& name, float y, Handler handler) {
    GameObject* go = Make(name, parent, {kControlX, y, 540, 66});
    auto* bg = go->AddComponent<engine::Image>();
    bg->setSprite(Sprite("Row"));
    auto* dropdown = go->AddComponent<engine::Dropdown>();
    dropdown->targetGraphic = bg;
    dropdown->itemHeight = 56;
    dropdown->captionText = Label(go->transform(), "Caption", {0, 0, 500, 60}, 30);
    ButtonAddons::AddTo(go);
    Ref<O> ref(o);
    dropdown->onValueChanged.Add([ref, handler](int i) {
        if (O* d = ref.get()) (d->*handler)(i);
    });
    return dropdown;
}

// The handlers take no argument, so one member pointer type fits them all and no template is
// needed. Pass label to get the button's text object back when its words must be changed later, as
// the language button does.
engine::Button* AddButton(O* o, engine::Transform* parent, const std::string& name, Rect rect,
                          const std::string& sprite, const std::string& key, void (O::*handler)(),
                          engine::TextUGUI** label = nullptr) {
    engine::Button* b =
        DialogTemplates::AddLocalizedButton(parent, name, rect, "Textures/Menus/" + sprite, key, label);
    Ref<O> ref(o);
    b->onClick.Add([ref, handler] {
        if (O* d = ref.get()) (d->*handler)();
    });
    return b;
}

// Builds the whole dialog in code and stores in the controller's fields the pieces it has to reach
// later. The order of creation matters, since later siblings are drawn over earlier ones: first
// the paper, then the rolls that cover its ends.
GameObject* BuildOptionsMenu(engine::Transform* parent) {
    // The height is 2 * 400 + 110 = 910, which is exactly the distance between the outer edges of
    // the two rolls.
    auto* o = DialogTemplates::BuildFrame<O>("Options Menu", parent, {kRollWidth, 2 * kRollY + kRollHeight});
    engine::Transform* panel = o->DialogTransform.get();
    if (o->ClickBlocker) o->blocker = o->ClickBlocker->gameObject();
    // The scroll is the dialog's whole look: no panel behind it.
    if (auto* panelImage = panel->gameObject()->GetComponent<engine::Image>()) panelImage->setEnabled(false);

    GameObject* mask = Make("Mask", panel, {0, 0, kPaperWidth, kPaperHeight});
    mask->AddComponent<engine::Image>()->setSprite(Sprite("Papyrus"));
    o->Mask = mask->rectTransform();
    // The rows show inside the paper's border and end where the rolls begin, so no row can sit
    // drawn but hidden under a roll; the viewport follows the paper as it unrolls.
    const DialogTemplates::ScrollView view = DialogTemplates::AddVerticalScrollView(mask);
    GameObject* viewport = view.viewport;
    // The length of paper hidden under one roll: 370 - 345 = 25. It is more than the inset of 20,
    // so the viewport gives up 25 at the top and bottom and 20 at each side, which leaves 1220 by
    // 690. The size delta is negative because it is measured against the paper's own size.
    const float underRolls = kPaperHeight / 2 - (kRollY - kRollHeight / 2);
    viewport->rectTransform()->setSizeDelta({-2 * kPaperInset, -2 * std::max(kPaperInset, underRolls)});
    // Clamped stops the content at its ends, where an elastic view would let it be pulled past
    // them and spring back.
    view.scrollRect->movementType = engine::ScrollRect::MovementType::Clamped;
    view.scrollRect->scrollSensitivity = 70;
    engine::RectTransform* contentRt = view.content;
    GameObject* content = contentRt->gameObject();

    // The rolls are children of the panel and not of the mask, so they are neither clipped by the
    // paper nor moved by scrolling.
    GameObject* top = Make("Papyrus Top", panel, {0, kRollY, kRollWidth, kRollHeight});
    top->AddComponent<engine::Image>()->setSprite(Sprite("Papyrus Roll"));
    o->PapyrusTop = top->rectTransform();
    GameObject* bottom = Make("Papyrus Bottom", panel, {0, -kRollY, kRollWidth, kRollHeight});
    bottom->AddComponent<engine::Image>()->setSprite(Sprite("Papyrus Roll"));
    o->PapyrusBottom = bottom->rectTransform();

    // Content rows hang from a point at the middle of the content's top edge: x = 0, y = 0 there.
    GameObject* top0 = Make("Rows", content->transform(), {0, 0, 0, 0});
    // With both anchors on the top edge the holder stays there when the content gets its height
    // below; anchored to the middle, all the rows would shift.
    top0->rectTransform()->setAnchorMin({0.5f, 1});
    top0->rectTransform()->setAnchorMax({0.5f, 1});
    engine::Transform* c = top0->transform();
    Rows rows{c};
    Localized(Label(c, "Title", {0, rows.Next(110), 900, 90}, 56), "tovrik/options-menu/title");

    // One variable receives the label from several helpers in turn, so it must be copied into its
    // field before the next call overwrites it.
    engine::TextUGUI* text = nullptr;
    float at = rows.Next();
    Caption(c, "Language Caption", at, "tovrik/options-menu/language");
    AddButton(o, c, "Language Button", {kControlX, at, 440, 76}, "Button", "", &O::OnLanguageButtonClick, &text);
    o->languageText = text;
    at = rows.Next();
    Caption(c, "Note Names Caption", at, "tovrik/options-menu/note-names");
    o->DudadNameDisplayDropdown = AddDropdown(o, c, "Note Names", at, &O::OnDudadNameDisplayChanged);

    // One row: the microphone in the recorder mode, a note in the note-button mode.
    at = rows.Next();
    // This holder and the one for the note buttons sit at the same centre line, so only one may
    // show at a time. Their children use y = 0 because the holder already stands at the row's
    // place. A piece added for one mode belongs in its holder, or it would stay visible in the
    // other.
    GameObject* recorderOnly = Make("Recorder Mode", c, {0, at, kPaperWidth, kRowHeight});
    Caption(recorderOnly->transform(), "Microphone Caption", 0, "tovrik/options-menu/microphone");
    o->MicrophoneDropdown = AddDropdown(o, recorderOnly->transform(), "Microphone", 0, &O::OnMicrophoneChanged);
    o->recorderModeObjects.push_back(recorderOnly);
    GameObject* buttonsOnly = Make("Note Button Mode", c, {0, at, kPaperWidth, kRowHeight});
    Localized(Label(buttonsOnly->transform(), "Note Buttons", {0, 0, 1100, 70}), "tovrik/options-menu/note-buttons");
    o->noRecorderModeObjects.push_back(buttonsOnly);

    at = rows.Next();
    Caption(c, "Delay Caption", at, "tovrik/options-menu/note-delay");
    o->DelaySlider = AddSlider(o, c, "Delay", at, &O::OnDelayChanged, &text);
    o->delayValueLabel = text;
    at = rows.Next();
    Caption(c, "Note Speed Caption", at, "tovrik/options-menu/note-speed");
    o->batSpeedSlider = AddSlider(o, c, "Note Speed", at, &O::OnBatSpeedChanged, &text);
    o->batSpeedValueLabel = text;
    at = rows.Next();
    Caption(c, "Music Speed Caption", at, "tovrik/options-menu/music-speed");
    o->musicSpeedSlider = AddSlider(o, c, "Music Speed", at, &O::OnMusicSpeedChanged, &text);
    o->musicSpeedValueLabel = text;

    struct Switch {
        const char* name;
        const char* key;
        engine::Ref<engine::Toggle> O::*field;
        void (O::*handler)(bool);
    };
    // The order here is the order on the screen. Each entry pairs the dialog field that receives
    // the toggle with the handler for its changes, so a new switch needs one line here plus its
    // field, handler and translation.
    const Switch switches[] = {
        {"Melody", "tovrik/options-menu/melody", &O::MelodyCheckbox, &O::OnMelodyChanged},
        {"Backing", "tovrik/options-menu/backing", &O::BackingCheckbox, &O::OnBackingChanged},
        {"Ambient", "tovrik/options-menu/ambient", &O::AmbientCheckbox, &O::OnAmbientChanged},
        {"Sfx", "tovrik/options-menu/sfx", &O::SfxCheckbox, &O::OnSfxChanged},
        {"No Recorder Mode", "tovrik/options-menu/no-recorder-mode", &O::noRecorderModeToggle,
         &O::OnNoRecorderModeChanged},
    };
    for (const Switch& s : switches) {
        at = rows.Next();
        Caption(c, std::string(s.name) + " Caption", at, s.key);
        // The box is centred at 250 - 240 = 10 and 62 wide, so its left edge at -21 lines up with
        // that of the dropdowns at -20.
        o->*s.field = AddToggle(o, c, s.name, {kControlX - 240, at, 62, 62}, s.handler);
    }

    // Two by two, so long words keep a readable size.
    at = rows.Next(110);
    // Two buttons of 480 around -265 and 265 leave 50 units between them, and a height of 86 in a
    // row of 110 leaves 24 between the two lines of buttons.
    AddButton(o, c, "Reset Button", {-265, at, 480, 86}, "Button Orange", "tovrik/options-menu/reset",
              &O::OnResetButtonClick);
    o->DeleteButton = AddButton(o, c, "Delete Button", {265, at, 480, 86}, "Button Red",
                                "tovrik/options-menu/delete-dlc", &O::OnDeleteButtonClick);
    at = rows.Next(110);
    AddButton(o, c, "Privacy Button", {-265, at, 480, 86}, "Button Blue", "tovrik/options-menu/privacy",
              &O::OnPrivacyButtonClick);
    AddButton(o, c, "Credits Button", {265, at, 480, 86}, "Button", "tovrik/options-menu/credits",
              &O::OnCreditsButtonClick);
    // Empty space below the last buttons. After the title, eleven plain rows and two button rows,
    // y ends at -(110 + 968 + 220 + 30) = -1328; its negative is the content's height, of which
    // the viewport shows 690 at a time.
    rows.Next(30);
    // The content is as tall as its rows.
    content->AddComponent<engine::LayoutElement>()->setPreferredHeight(-rows.y);

    // The back arrow rides on the top roll; Escape works it too.
    engine::Button* back = AddButton(o, top->transform(), "Back Button", {-560, 0, 104, 104}, "Button Back", "",
                                     &O::OnBackButtonClick);
    // A sprite swap shows another picture while the button is pressed, so it needs the pressed
    // sprite set on the next line.
    back->transition = engine::Selectable::Transition::SpriteSwap;
    back->spriteState.pressedSprite = Sprite("Button Back Pressed");
    if (auto* addons = back->gameObject()->GetComponent<ButtonAddons>()) {
        addons->SetEnableTooltip(true);
        addons->SetTranslationID("back");
    }
    // Escape is mapped in the dialog's own input context, so that context must be in place before
    // this call.
    ButtonAddons::MapKeys(back->gameObject(), {engine::KeyCode::Escape}, o->inputContext.get());
    // The version covers 410 to 630 and the warning beside it -600 to 380, so the two share the
    // roll with 30 units between them. Widening either one has to respect that gap.
    o->versionText = Label(bottom->transform(), "Version", {520, 0, 220, 40}, 24);
    // On the bottom roll, in sight whichever row the player has scrolled to.
    engine::TextUGUI* warning = Localized(Label(bottom->transform(), "Restart Warning", {-110, 0, 980, 72}, 28),
                                          "tovrik/options-menu/restart-warning");
    warning->setColor(kWarning);
    warning->setEnableWordWrapping(true);
    o->needsRestartWarningText = warning;

    // The scroll bar at the paper's right edge, rolled up with it: its handle shows where the view is.
    GameObject* bar = Make("Scroll Bar", viewport->transform(), {kPaperWidth / 2 - kPaperInset - 24, 0, 26,
                                                                 kPaperHeight - 2 * kPaperInset - 40});
    // The bar is centred at 630 - 20 - 24 = 586 and covers 573 to 599, to the right of the
    // note-button text that ends at 550. As a child of the viewport and not of the content, it
    // keeps its place while the rows scroll. It is 660 high, 15 short of the viewport at each end.
    o->ScrollBar = DialogTemplates::AddVerticalScrollBar(bar, mask, 110);
    return o->gameObject();
}

}  // namespace

// Has to run before either menu can open the options, since it registers the builder under the
// template path and fills both hooks. The main menu's hook passes false to Create, the pause
// menu's passes true.
void OptionsSceneController::Register() {
    engine::Templates::Register(kTemplatePath, BuildOptionsMenu);
    MainMenuSceneController::OpenOptionsMenu = [] { Create(false); };
    PauseMenuController::OpenOptionsMenu = [](engine::Transform*, std::function<void()> onExit) {
        PauseMenuController::SideMenu menu;
        OptionsSceneController* o = Create(true);
        // Without a dialog the pause menu gets a SideMenu with nothing filled in, and onExit is
        // never called. Otherwise the dialog takes over onExit, and the caller gets its object and
        // input context.
        if (!o) return menu;
        o->OnExit = std::move(onExit);
        menu.object = o->gameObject();
        menu.inputContext = o->inputContext;
        return menu;
    };
}

}  // namespace tovrik
