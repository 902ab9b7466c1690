// The template "Prefabs/Options Menu" and the hooks that open it from the main menu and the
// pause menu.
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/Toggle.h"
#include "framework/dialogs/DialogClickBlocker.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/localization/Language.h"
#include "gameplay/endscreen/PauseMenuController.h"
#include "menus/mainmenu/MainMenuSceneController.h"
#include "menus/options/OptionsSceneController.h"

namespace tovrik {

using engine::GameObject;
using engine::Rect;
using engine::Ref;

namespace {

using O = OptionsSceneController;

std::shared_ptr<engine::Sprite> Sprite(const std::string& name) {
    return engine::Resources::Load<engine::Sprite>("Textures/Menus/" + name);
}

GameObject* Make(const std::string& name, engine::Transform* parent, Rect rect) {
    GameObject* go = GameObject::CreateUI(name, parent);
    go->layer = DialogTemplates::kUILayer;
    DialogTemplates::PlaceCentered(go, rect);
    return go;
}

engine::TextUGUI* Label(engine::Transform* parent, const std::string& name, Rect rect, const std::string& text) {
    engine::TextUGUI* t = DialogTemplates::AddText(parent, name, rect, 32);
    t->gameObject()->layer = DialogTemplates::kUILayer;
    t->setText(text);
    return t;
}

template <typename Handler>
engine::Toggle* AddToggle(O* o, engine::Transform* parent, const std::string& name, Rect rect, Handler handler) {
    GameObject* go = Make(name, parent, rect);
    auto* bg = go->AddComponent<engine::Image>();
    bg->setSprite(Sprite("Checkbox Off"));
    GameObject* mark = Make("Checkmark", go->transform(), {0, 0, rect.width, rect.height});
    auto* markImage = mark->AddComponent<engine::Image>();
    markImage->setSprite(Sprite("Checkbox On"));
    markImage->raycastTarget = false;
    auto* toggle = go->AddComponent<engine::Toggle>();
    toggle->targetGraphic = bg;
    toggle->graphic = markImage;
    Ref<O> ref(o);
    toggle->onValueChanged.Add([ref, handler](bool on) {
        if (O* d = ref.get()) (d->*handler)(on);
    });
    return toggle;
}

template <typename Handler>
engine::Slider* AddSlider(O* o, engine::Transform* parent, const std::string& name, Rect rect, Handler handler,
                          engine::TextUGUI** valueLabel) {
    GameObject* go = Make(name, parent, rect);
    auto* track = go->AddComponent<engine::Image>();
    track->setSprite(Sprite("Slider Track"));
    GameObject* fill = Make("Fill", go->transform(), {0, 0, rect.width, rect.height});
    fill->AddComponent<engine::Image>()->setSprite(Sprite("Slider Fill"));
    GameObject* knob = Make("Handle", go->transform(), {0, 0, rect.height * 1.5f, rect.height * 1.5f});
    knob->AddComponent<engine::Image>()->setSprite(Sprite("Slider Knob"));
    auto* slider = go->AddComponent<engine::Slider>();
    slider->fillRect = fill->rectTransform();
    slider->handleRect = knob->rectTransform();
    Ref<O> ref(o);
    slider->onValueChanged.Add([ref, handler](float v) {
        if (O* d = ref.get()) (d->*handler)(v);
    });
    if (valueLabel) *valueLabel = Label(parent, name + " Value", {rect.x + rect.width / 2 + 110, rect.y, 200, 60}, "");
    return slider;
}

template <typename Handler>
engine::Dropdown* AddDropdown(O* o, engine::Transform* parent, const std::string& name, Rect rect, Handler handler) {
    GameObject* go = Make(name, parent, rect);
    auto* bg = go->AddComponent<engine::Image>();
    bg->setSprite(Sprite("Row"));
    auto* dropdown = go->AddComponent<engine::Dropdown>();
    dropdown->targetGraphic = bg;
    dropdown->captionText = Label(go->transform(), "Caption", {0, 0, rect.width - 20, rect.height}, "");
    Ref<O> ref(o);
    dropdown->onValueChanged.Add([ref, handler](int i) {
        if (O* d = ref.get()) (d->*handler)(i);
    });
    return dropdown;
}

engine::Button* AddButton(O* o, engine::Transform* parent, const std::string& name, Rect rect, const std::string& key,
                          void (O::*handler)(), engine::TextUGUI** label = nullptr) {
    engine::TextUGUI* text = nullptr;
    engine::Button* b = DialogTemplates::AddButton(parent, name, rect, "Textures/Menus/Button", &text);
    b->gameObject()->layer = DialogTemplates::kUILayer;
    if (!key.empty()) text->setText(Language::Get(key));
    if (label) *label = text;
    Ref<O> ref(o);
    b->onClick.Add([ref, handler] {
        if (O* d = ref.get()) (d->*handler)();
    });
    return b;
}

GameObject* BuildOptionsMenu(engine::Transform* parent) {
    auto* o = DialogTemplates::BuildFrame<O>("Options Menu", parent, {1500, 1000});
    engine::Transform* panel = o->DialogTransform.get();
    if (o->ClickBlocker) o->blocker = o->ClickBlocker->gameObject();

    GameObject* mask = Make("Mask", panel, {0, 0, 1400, 860});
    mask->AddComponent<engine::Image>()->setSprite(Sprite("Papyrus"));
    mask->AddComponent<engine::RectMask2D>();
    o->Mask = mask->rectTransform();
    GameObject* top = Make("Papyrus Top", panel, {0, 450, 1500, 110});
    top->AddComponent<engine::Image>()->setSprite(Sprite("Papyrus Roll"));
    o->PapyrusTop = top->rectTransform();
    GameObject* bottom = Make("Papyrus Bottom", panel, {0, -450, 1500, 110});
    bottom->AddComponent<engine::Image>()->setSprite(Sprite("Papyrus Roll"));
    o->PapyrusBottom = bottom->rectTransform();

    engine::Transform* c = mask->transform();
    const float left = -380, right = 260;  // caption and control columns
    float y = 370;
    // Row captions come with the localized sheets' option keys; until then the rows are unlabelled.
    auto row = [&](const std::string& name) {
        Label(c, name, {left, y, 560, 60}, "");
        const float at = y;
        y -= 80;
        return at;
    };

    engine::TextUGUI* text = nullptr;
    float at = row("language");
    AddButton(o, c, "Language Button", {right, at, 400, 70}, "", &O::OnLanguageButtonClick, &text);
    o->languageText = text;
    at = row("dudad-display-name");
    o->DudadNameDisplayDropdown = AddDropdown(o, c, "Note Names", {right, at, 500, 64}, &O::OnDudadNameDisplayChanged);

    // Only in the recorder mode: the microphone.
    GameObject* recorderOnly = Make("Recorder Mode", c, {0, 0, 1400, 860});
    at = y;
    Label(recorderOnly->transform(), "microphone", {left, at, 560, 60}, "");
    o->MicrophoneDropdown =
        AddDropdown(o, recorderOnly->transform(), "Microphone", {right, at, 500, 64}, &O::OnMicrophoneChanged);
    o->recorderModeObjects.push_back(recorderOnly);
    GameObject* buttonsOnly = Make("Note Button Mode", c, {0, 0, 1400, 860});
    Label(buttonsOnly->transform(), "note-buttons", {right, at, 500, 60}, "");
    o->noRecorderModeObjects.push_back(buttonsOnly);
    y -= 80;

    at = row("note-delay");
    o->DelaySlider = AddSlider(o, c, "Delay", {right - 60, at, 380, 30}, &O::OnDelayChanged, &text);
    o->delayValueLabel = text;
    at = row("note-speed");
    o->batSpeedSlider = AddSlider(o, c, "Note Speed", {right - 60, at, 380, 30}, &O::OnBatSpeedChanged, &text);
    o->batSpeedValueLabel = text;
    at = row("music-speed");
    o->musicSpeedSlider = AddSlider(o, c, "Music Speed", {right - 60, at, 380, 30}, &O::OnMusicSpeedChanged, &text);
    o->musicSpeedValueLabel = text;

    at = row("melody");
    o->MelodyCheckbox = AddToggle(o, c, "Melody", {right, at, 60, 60}, &O::OnMelodyChanged);
    at = row("backing");
    o->BackingCheckbox = AddToggle(o, c, "Backing", {right, at, 60, 60}, &O::OnBackingChanged);
    at = row("ambient");
    o->AmbientCheckbox = AddToggle(o, c, "Ambient", {right, at, 60, 60}, &O::OnAmbientChanged);
    at = row("sfx");
    o->SfxCheckbox = AddToggle(o, c, "Sfx", {right, at, 60, 60}, &O::OnSfxChanged);
    at = row("no-recorder-mode");
    o->noRecorderModeToggle = AddToggle(o, c, "No Recorder Mode", {right, at, 60, 60}, &O::OnNoRecorderModeChanged);

    o->needsRestartWarningText = Label(c, "Restart Warning", {0, y, 1200, 60}, "");
    y -= 90;
    AddButton(o, c, "Reset Button", {-450, y, 300, 80}, "", &O::OnResetButtonClick);
    o->DeleteButton = AddButton(o, c, "Delete Button", {-150, y, 300, 80}, "", &O::OnDeleteButtonClick);
    AddButton(o, c, "Privacy Button", {150, y, 300, 80}, "", &O::OnPrivacyButtonClick);
    AddButton(o, c, "Credits Button", {450, y, 300, 80}, "", &O::OnCreditsButtonClick);

    AddButton(o, panel, "Back Button", {-620, 400, 120, 120}, "", &O::OnBackButtonClick);
    o->versionText = Label(panel, "Version", {560, -470, 300, 40}, "");

    GameObject* bar = Make("Scroll Bar", panel, {690, 0, 30, 800});
    bar->AddComponent<engine::Image>()->setSprite(Sprite("Slider Track"));
    auto* scroll = bar->AddComponent<engine::Slider>();
    scroll->setDirection(engine::Slider::Direction::BottomToTop);
    o->ScrollBar = scroll;
    return o->gameObject();
}

}  // namespace

void OptionsSceneController::Register() {
    engine::Templates::Register(kTemplatePath, BuildOptionsMenu);
    MainMenuSceneController::OpenOptionsMenu = [] { Create(false); };
    PauseMenuController::OpenOptionsMenu = [](engine::Transform*, std::function<void()> onExit) {
        PauseMenuController::SideMenu menu;
        OptionsSceneController* o = Create(true);
        if (!o) return menu;
        o->OnExit = std::move(onExit);
        menu.object = o->gameObject();
        menu.inputContext = o->inputContext;
        return menu;
    };
}

}  // namespace tovrik
