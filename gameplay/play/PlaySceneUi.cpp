/*
 * Builds the interface of the play scene around an existing GameController: in-field displays, the
 * top bar, note buttons, pop-ups, pause menu and end screen. Small helpers make rectangles,
 * images, labels and buttons; the Build functions combine them and store the results in Ref fields
 * of the controller and its helper components, which drive them later. Build is the entry point
 * and expects the controller's positions, container, note player and score manager to be linked
 * before the call. Button callbacks hold a Ref to their target and test it before use.
 */
#include "gameplay/play/PlaySceneUi.h"

#include <string>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/input/InputContextComponent.h"
#include "gameplay/endscreen/PauseMenuController.h"
#include "gameplay/endscreen/RateMenu.h"
#include "gameplay/endscreen/SongEndScreenController.h"
#include "gameplay/play/GameController.h"
#include "gameplay/play/GameFailureIndicator.h"
#include "framework/localization/LocalizedText.h"
#include "framework/widgets/ButtonAddons.h"
#include "framework/widgets/ScreenCanvas.h"
#include "gameplay/play/ScoreManager.h"
#include "music/notes/Flute.h"
#include "gameplay/play/GameFingerHighlighter.h"
#include "gameplay/play/GameLayers.h"
#include "gameplay/play/GameGuidingLines.h"
#include "gameplay/play/GameProgressBar.h"
#include "gameplay/play/GameTimeOfDay.h"
#include "gameplay/play/ScoreLabelUpdater.h"
#include "gameplay/play/TailParticleSystemController.h"
#include "gameplay/play/TowerFlames.h"
#include "music/notes/Scales.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"

namespace tovrik {

namespace {
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;

constexpr const char* kField = "Textures/Play Field/";
constexpr const char* kMenus = "Textures/Menus/";

// The folder must end with a slash, since the two parts are simply joined. MakeButton uses the
// result as a test for whether a picture exists.
std::shared_ptr<engine::Sprite> Art(const char* folder, const std::string& name) {
    return engine::Resources::Load<engine::Sprite>(std::string(folder) + name);
}

// Makes a whole object with a renderer, unlike the helper of the same name in GameScene.cpp, which
// returns just the sprite.
GameObject* FieldSprite(const std::string& name, Transform* parent, const std::string& sprite, int order) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<engine::SpriteRenderer>(Art(kField, sprite))->sortingOrder = order;
    return go;
}

// A rectangle at anchored position `at` from the anchor point, with its size.
GameObject* Rect(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size) {
    GameObject* go = GameObject::CreateUI(name, parent);
    RectTransform* rt = go->rectTransform();
    // With both anchors on one point, the size delta is the rectangle's plain size. Offsets count
    // from that point with y upwards, so objects hung from the top edge have a negative y.
    rt->setAnchorMin(anchor);
    rt->setAnchorMax(anchor);
    rt->setAnchoredPosition(at);
    rt->setSizeDelta(size);
    return go;
}

// A null sprite is allowed for pictures that are filled in later, such as the lives or the medal.
// The image can catch presses unless the caller turns raycastTarget off, as the decorative ones
// do.
engine::Image* ImageOn(GameObject* go, std::shared_ptr<engine::Sprite> sprite) {
    auto* image = go->AddComponent<engine::Image>();
    image->setSprite(std::move(sprite));
    return image;
}

engine::TextUGUI* Text(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size) {
    return Rect(name, parent, anchor, at, size)->AddComponent<engine::TextUGUI>();
}

// Puts the image and the button on one object, so the whole rectangle reacts. A null onClick adds
// no listener, which the end screen uses: its buttons are handed over by reference alone.
engine::Button* MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size,
                           const std::string& sprite, std::function<void()> onClick, const char* folder = kMenus) {
    GameObject* go = Rect(name, parent, anchor, at, size);
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = ImageOn(go, Art(folder, sprite));
    ButtonAddons::AddTo(go);
    // The pressed look is optional and found by name: "Button Play" looks for "Button Play
    // Pressed". Without that picture the button keeps its default transition.
    if (auto pressed = Art(folder, sprite + " Pressed")) {
        button->transition = engine::Selectable::Transition::SpriteSwap;
        button->spriteState.pressedSprite = pressed;
    }
    if (onClick) button->onClick.Add(std::move(onClick));
    return button;
}

// Stretched over its parent.
GameObject* Fill(const std::string& name, Transform* parent) {
    GameObject* go = GameObject::CreateUI(name, parent);
    RectTransform* rt = go->rectTransform();
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    // With the anchors on opposite corners the size delta is added to the parent's size, so zero
    // means exactly as large as the parent.
    rt->setSizeDelta({0, 0});
    return go;
}

const engine::Color kInk{0.227f, 0.141f, 0.094f, 1};

engine::TextUGUI* Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size,
                        float fontSize, engine::Color color = kInk) {
    engine::TextUGUI* text = Text(name, parent, anchor, at, size);
    text->setFontSize(fontSize);
    text->setColor(color);
    text->setAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
    // A label often lies over a button or a bar; if it caught the press, the control under it
    // would not get it.
    text->raycastTarget = false;
    return text;
}

// A screen canvas scaled from 1920 by 1080 (or another reference), drawn by a camera of its
// own above the play field and below the dialogs' cameras, so dialogs show over it. The camera
// also draws the sprites of the given layers.
GameObject* MakeCanvas(const std::string& name, float depth, int cullingMask, Vector2 reference = {1920, 1080}) {
    GameObject* go = GameObject::CreateUI(name);
    // The camera is made first, so it is the canvas's first child and the content added later
    // follows it. BuildEndScreen has to allow for this.
    GameObject* cameraObject = GameObject::CreateUI(name + " Camera", go->transform());
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->depth = depth;
    // Clears just the depth, so the picture the lower cameras have drawn stays visible behind the
    // canvas.
    camera->clearFlags = engine::CameraClearFlags::Depth;
    // A mask of 0 means that the camera draws no sprite layers, as for the end screen.
    camera->cullingMask = cullingMask;
    ScreenCanvas::AddTo(go, camera, reference);
    go->AddComponent<engine::GraphicRaycaster>();
    return go;
}

// Gives null when the object has no canvas or the canvas has no camera, so callers test the result
// or pass it on as a Ref target.
engine::Camera* CanvasCamera(GameObject* canvas) {
    auto* c = canvas->GetComponent<engine::Canvas>();
    return c ? c->worldCamera.get() : nullptr;
}

// Adds the displays that live in the field's world space rather than on a canvas. They take the
// note positions and the container from the controller, so these have to be set before.
void BuildDisplays(GameController* c, Transform* field) {
    GamePositions* positions = c->gamePositions.get();
    Transform* container = c->GraphicsContainer.get();

    GameObject* flames = GameObject::Create("Tower Flames", field);
    auto* tower = flames->AddComponent<TowerFlames>();
    tower->PlayingPositionsContainer.Reset(container);
    tower->gamePositions.Reset(positions);
    c->towerFlames.Reset(tower);

    GameObject* tails = GameObject::Create("Tail Particles", container);
    auto* particles = tails->AddComponent<TailParticleSystemController>();
    // Copies the controller's Ref, so this relies on notePlayer being linked already; a later
    // change on the controller would not reach it.
    particles->NotePlayer = c->notePlayer;
    particles->TailParticleSystemsParent.Reset(tails->transform());
    particles->gamePositions.Reset(positions);
    c->tailParticles.Reset(particles);

    GameObject* guides = GameObject::Create("Guiding Lines", field);
    auto* lines = guides->AddComponent<GameGuidingLines>();
    lines->Parent.Reset(guides->transform());
    lines->gamePositions.Reset(positions);

    // One highlight per hole, on the spot where that hole's flame burns.
    GameObject* highlightsParent = GameObject::Create("Finger Highlights", container);
    for (int hole = 0; hole < 8; ++hole) {
        GameObject* h = FieldSprite("Highlight " + std::to_string(hole), highlightsParent->transform(), "Finger Highlight", -15);
        // Holes 0 to 6 run against the lane order: hole 0 takes the last lane, NLanes - 1, and
        // hole 1 the one above it. Hole 7 has no lane and uses the back position. Without
        // positions the highlights stay at the container's origin.
        if (positions)
            h->transform()->setLocalPosition(hole < 7 ? positions->GetPlayingSpotPosition(GamePositions::NLanes - 1 - hole)
                                                      : positions->BackPlayingPosition());
    }
    auto* highlighter = highlightsParent->AddComponent<GameFingerHighlighter>();
    highlighter->GamePlayer.Reset(c);
    highlighter->HighlightsParent.Reset(highlightsParent->transform());
}

// Builds the top bar and the button that skips to the end. The time, step and finish controls all
// act through one GameProgressBar, so it has to exist before the buttons that call it.
void BuildHud(GameController* c, engine::Camera* uiCamera, Transform* hud) {
    // Lists an object among those the controller switches off and on as a group. Children follow
    // their parent, so the parent of a group is enough; the time panel and the two step buttons
    // hang directly on the canvas and need their own entries.
    auto shownWhilePlaying = [c](GameObject* go) { c->ObjectsToDisable.emplace_back(go); };

    // The lives beside the pause button; the training sign takes their place in training.
    GameObject* livesArea = Rect("Lives Area", hud, {0, 1}, {285, -80}, {230, 72});
    shownWhilePlaying(livesArea);
    auto* lives = ImageOn(Rect("Lives", livesArea->transform(), {0.5f, 0.5f}, {0, 0}, {224, 56}), nullptr);
    lives->raycastTarget = false;
    GameObject* training = Rect("Training Sign", livesArea->transform(), {0.5f, 0.5f}, {0, 0}, {230, 72});
    ImageOn(training, Art(kMenus, "Tooltip"))->raycastTarget = false;
    engine::TextUGUI* trainingText = Label("Training Sign Text", training->transform(), {0.5f, 0.5f}, {0, 4}, {210, 56}, 26);
    // Long words (the French "Mode entraînement") shrink to the sign rather than spill over it.
    trainingText->setEnableWordWrapping(false);
    // The text may shrink from 26 down to 20 to fit the sign. This works together with wrapping
    // being off, as a long word would otherwise break onto a second line.
    DialogTemplates::FitText(trainingText, 20);
    trainingText->gameObject()->AddComponent<LocalizedText>()->ID = "training-mode";
    auto* indicator = livesArea->AddComponent<GameFailureIndicator>();
    // Filled from four lives down to none, so index 0 holds "Lives 4" and index 4 holds "Lives 0":
    // the index counts the lives lost, not those left.
    for (int level = 4; level >= 0; --level)
        indicator->StateTextures.push_back(Art(kField, "Lives " + std::to_string(level)));
    indicator->IndicatorTexture.Reset(lives);
    indicator->TrainingIndicator.Reset(training);
    // The score manager is optional here; without one the indicator is built but not linked to it.
    if (ScoreManager* scores = c->scoreManager.get()) scores->Indicator.Reset(indicator);

    // Progress bar along the top, training controls beside it, the time left under it.
    GameObject* bar = Rect("Progress Bar", hud, {0.5f, 1}, {0, -62}, {640, 56});
    shownWhilePlaying(bar);
    auto* frame = bar->AddComponent<engine::Button>();
    frame->targetGraphic = ImageOn(bar, Art(kField, "Progress Bar Frame"));
    GameObject* limits = Rect("Limits", bar->transform(), {0, 0.5f}, {0, 0}, {640, 56});
    // The pivot is on the left edge, so local x in this rectangle runs from 0 at the start of the
    // song to 640 at its end. The marker starts at 0, and the fill, centred at 320 and 640 wide,
    // covers the same range.
    limits->rectTransform()->setPivot({0, 0.5f});
    GameObject* fillGo = Rect("Fill", limits->transform(), {0, 0.5f}, {320, 0}, {640, 46});
    auto* fill = ImageOn(fillGo, Art(kField, "Progress Bar Fill"));
    // A filled image shows a part of the picture from one side instead of squeezing the whole
    // picture into a smaller width.
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    // The fill and the marker let presses through to the bar below them, which carries the trigger
    // that seeks.
    fill->raycastTarget = false;
    GameObject* marker = Rect("Marker", limits->transform(), {0, 0.5f}, {0, 8}, {36, 66});
    ImageOn(marker, Art(kField, "Progress Bar Marker"))->raycastTarget = false;
    auto* progress = bar->AddComponent<GameProgressBar>();
    progress->GamePlayer.Reset(c);
    progress->ProgressBar.Reset(marker->rectTransform());
    progress->ProgressBarFill.Reset(fill);
    progress->Limits.Reset(limits->rectTransform());
    progress->Frame.Reset(frame);
    // The bar is drawn by the canvas's camera, so a screen position has to be converted with that
    // one and not with the field's camera.
    progress->Camera.Reset(uiCamera);
    GameObject* timePanel = Rect("Time Left Panel", hud, {0.5f, 1}, {0, -128}, {150, 56});
    shownWhilePlaying(timePanel);
    ImageOn(timePanel, Art(kMenus, "Tooltip"))->raycastTarget = false;
    progress->timeLeftText.Reset(Label("Time Left", timePanel->transform(), {0.5f, 0.5f}, {0, 0}, {140, 48}, 34));
    // The callbacks below copy this Ref instead of a raw pointer, and do nothing once it tests
    // false.
    auto pressed = engine::Ref<GameProgressBar>(progress);
    // Reacts when the pointer goes down, not on a completed click, so the song jumps at once. The
    // trigger passes the base event type: data that is not pointer data and presses of other
    // buttons are ignored.
    bar->AddComponent<engine::EventTrigger>()->GetOrAdd(engine::EventTriggerType::PointerDown).callback.Add(
        [pressed](engine::BaseEventData& data) {
            auto* pointer = dynamic_cast<engine::PointerEventData*>(&data);
            if (pressed && pointer && pointer->button == engine::PointerEventData::InputButton::Left)
                pressed->PressAt(pointer->position);
        });
    // The bar reaches 320 to each side of the centre. A button 80 wide at -380 spans -420 to -340,
    // which leaves a gap of 20; the forward button mirrors this.
    progress->Backward.Reset(MakeButton("Backward", hud, {0.5f, 1}, {-380, -62}, {80, 64}, "Button Backward",
                                        [pressed] {
                                            if (pressed) pressed->OnBackwardButtonClick();
                                        },
                                        kField));
    progress->Forward.Reset(MakeButton("Forward", hud, {0.5f, 1}, {380, -62}, {80, 64}, "Button Forward",
                                       [pressed] {
                                           if (pressed) pressed->OnForwardButtonClick();
                                       },
                                       kField));
    shownWhilePlaying(progress->Backward->gameObject());
    shownWhilePlaying(progress->Forward->gameObject());

    // Score in the top right corner, on a panel so it reads at every time of day.
    // The panel's lower fifth is its pointer: both lines stay above it.
    GameObject* score = Rect("Score", hud, {1, 1}, {-160, -84}, {260, 130});
    shownWhilePlaying(score);
    engine::Image* panel = ImageOn(score, Art(kMenus, "Tooltip"));
    panel->raycastTarget = false;
    auto* updater = score->AddComponent<ScoreLabelUpdater>();
    updater->Panel.Reset(panel);
    engine::TextUGUI* caption = Label("Score Caption", score->transform(), {0.5f, 1}, {0, -32}, {240, 36}, 26);
    caption->gameObject()->AddComponent<LocalizedText>()->ID = "score";
    updater->StaticLabel.Reset(caption);
    updater->Label.Reset(Label("Score Label", score->transform(), {0.5f, 0}, {0, 52}, {240, 56}, 48));
    updater->GamePlayer.Reset(c);
    // Copied from the controller as it is now, so the score manager must be linked before the
    // interface is built.
    updater->scoreManager = c->scoreManager;
    // The whole score panel is handed over, so an animation on this transform moves the caption
    // and the number along with it.
    c->ScoreAnimation.Reset(score->transform());

    // After the last note of a song that has a stored score: end it now.
    engine::Button* skip = MakeButton("Skip To End Button", hud, {1, 0}, {-110, 100}, {140, 112}, "Button Finish",
                                      [pressed] {
                                          if (pressed) pressed->OnFinishSongButtonClick();
                                      },
                                      kField);
    // Hidden from the start and reached through its own Ref, so it is kept out of the group shown
    // while playing.
    skip->gameObject()->SetActive(false);
    c->SkipToEndButton.Reset(skip->gameObject());
}

// Makes the song title and the training notice. They have the same place and size, so showing both
// at once would put one over the other. Both start inactive, and the controller gets their
// transforms.
void BuildPopUps(GameController* c, Transform* hud) {
    GameObject* title = Rect("Song Title Pop Up", hud, {0.5f, 0.5f}, {0, 120}, {1000, 300});
    // The frames do not catch presses, so a pop-up does not block what lies under it.
    ImageOn(title, Art(kField, "Popup Frame"))->raycastTarget = false;
    auto* picture = ImageOn(Rect("Illustration", title->transform(), {0, 0.5f}, {150, 0}, {200, 200}), nullptr);
    picture->raycastTarget = false;
    // Illustrations of any shape are fitted into the 200 by 200 square without being stretched.
    picture->preserveAspect = true;
    // On the 1000 wide frame the picture covers 50 to 250 from the left. The title is centred 110
    // right of the middle and 660 wide, so it covers 280 to 940 and stays clear of it.
    engine::TextUGUI* name = Label("Song Title", title->transform(), {0.5f, 0.5f}, {110, 0}, {660, 220}, 64);
    DialogTemplates::FitText(name, 30);
    title->SetActive(false);
    c->songTitlePopUp.Reset(title->transform());
    c->songTitlePopupImage.Reset(picture);
    c->songTitlePopupText.Reset(name);

    GameObject* training = Rect("Training Pop Up", hud, {0.5f, 0.5f}, {0, 120}, {1000, 300});
    ImageOn(training, Art(kField, "Popup Frame"))->raycastTarget = false;
    Label("Training Title", training->transform(), {0.5f, 0.5f}, {0, 70}, {900, 80}, 56)
        ->gameObject()->AddComponent<LocalizedText>()->ID = "training-mode";
    engine::TextUGUI* explained = Label("Training Text", training->transform(), {0.5f, 0.5f}, {0, -40}, {880, 130}, 34);
    explained->gameObject()->AddComponent<LocalizedText>()->ID = "training-mode-explained";
    training->SetActive(false);
    c->trainingModePopUp.Reset(training->transform());
}

void BuildNoteButtons(GameController* c, engine::Camera* fieldCamera, Transform* hud) {
    // A column along the left edge, B on top, clear of the pause button at every screen shape.
    GameObject* parent = Rect("Note Buttons", hud, {0, 0}, {100, 70}, {130, 800});
    // The pivot is at the bottom, so the column stands 70 units above the lower edge and extends
    // upwards from there.
    parent->rectTransform()->setPivot({0.5f, 0});
    const auto profile = UserProfile::Active();
    // A button without a name would be useless, so a player who shows no names, or no active
    // profile at all, gets the plain note names here.
    const DudadNameDisplayType names =
        profile && profile->DudadNameDisplay != DudadNameDisplayType::None ? profile->DudadNameDisplay
                                                                           : DudadNameDisplayType::Name;
    // Button 0 is on top and the last one at the bottom. The steps of 112 leave 8 units between
    // buttons 104 high; the last one is centred at 52, which puts its lower edge exactly on the
    // bottom of the column.
    for (int i = 0; i < PlaySongWithButtonsMode::NButtons; ++i) {
        GameObject* b = Rect("Note Button " + std::to_string(i), parent->transform(), {0.5f, 0},
                             {0, 52.0f + 112.0f * static_cast<float>(PlaySongWithButtonsMode::NButtons - 1 - i)},
                             {104, 104});
        auto* image = ImageOn(b, Art(kField, "Note Button"));
        const int note = PlaySongWithButtonsMode::ButtonRecorderNote(i);
        const engine::Color32 colour = Flute::FluteIndexToColor(note);
        // Mixes the note's colour 55 percent towards white, so the dark label stays readable: a
        // channel at 0 rises to 0.55 and one at 1 stays at 1.
        image->setColor(engine::Color::Lerp(engine::Color(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1), engine::Color::white(), 0.55f));
        engine::TextUGUI* label = Label("Name", b->transform(), {0.5f, 0.5f}, {0, 0}, {96, 80}, 44);
        label->setText(Flute::FluteIndexToLocalizedName(names, note, 0));
    }
    parent->SetActive(false);
    c->ObjectsToDisableInButtonsMode.emplace_back(parent);
    // The mode component sits on an object of its own, because the column starts inactive and a
    // component on it would be inactive as well.
    GameObject* host = GameObject::Create("Note Buttons Mode", c->transform());
    auto* buttons = host->AddComponent<PlaySongWithButtonsMode>();
    buttons->noRecorderModeButtonsParent.Reset(parent->transform());
    if (fieldCamera) buttons->cameras.emplace_back(fieldCamera);
    // Room on the left for the column, the tower still in view on the right.
    buttons->cameraPositionIncrement = {-1.6f, 0, 0};
    buttons->cameraOrthographicSize = 5.8f;
    // The same size the field camera is given in BuildScene. 5.8 against 5.0 shows 1.16 times as
    // much, so the two files have to be changed together.
    buttons->referenceOrthographicSize = 5.0f;
    c->buttonsMode.Reset(buttons);
}

// Builds the pause menu, its countdown and the pause button. The order of creation is the drawing
// order on the canvas: blocker, menu, countdown, then pause button.
void BuildPauseMenu(GameController* c, Transform* hud) {
    GameObject* controllerGo = Fill("Pause Menu Controller", hud);
    auto* pause = controllerGo->AddComponent<PauseMenuController>();
    auto* context = controllerGo->AddComponent<InputContextComponent>();
    // The menu's keys stay off until the context is enabled; otherwise Escape would mean resume
    // while the song is playing.
    context->enableOnAwake = false;
    // Over the song's own keys while it is open.
    context->priority = InputContextPriority::Level1;
    context->isExclusive = true;
    // Behind the menu's items; in front of them while a side menu is open.
    GameObject* blockerGo = Rect("Click Blocker", controllerGo->transform(), {0.5f, 0.5f}, {0, 0}, {8000, 8000});
    auto* blocker = ImageOn(blockerGo, nullptr);
    // Fully transparent, but its raycastTarget is left on, so it can catch presses without being
    // seen. It is far larger than the 1920 by 1080 reference, so it covers wide and tall screens
    // too.
    blocker->setColor({0, 0, 0, 0});
    blockerGo->SetActive(false);
    GameObject* menu = Fill("Pause Menu", controllerGo->transform());
    GameObject* items = Rect("Menu Items", menu->transform(), {0.5f, 0.5f}, {0, -20}, {1300, 760});
    GameObject* snow = GameObject::CreateUI("Snow", menu->transform());
    auto ref = engine::Ref<PauseMenuController>(pause);
    // Turns a method of the pause controller into a button callback. The method pointer and the
    // Ref are copied into the inner lambda, so it does not depend on locals of this function, and
    // it does nothing when the Ref is empty.
    auto call = [ref](void (PauseMenuController::*f)()) {
        return [ref, f] {
            if (ref) (ref.get()->*f)();
        };
    };
    pause->songTitleText.Reset(
        Label("Song Title", items->transform(), {0.5f, 1}, {0, -50}, {1200, 100}, 64, engine::Color::white()));
    pause->resumeButton.Reset(MakeButton("Resume", items->transform(), {0.5f, 0.5f}, {0, 90}, {240, 240}, "Button Play",
                                         call(&PauseMenuController::OnPlayButtonClick)));
    // Escape is mapped twice, to resume in this context and to pause in the song's context further
    // down. Which one acts depends on the context in force.
    ButtonAddons::MapKeys(pause->resumeButton->gameObject(), {engine::KeyCode::Escape}, context);
    MakeButton("Retry", items->transform(), {0.5f, 0.5f}, {-330, 90}, {180, 180}, "Button Restart",
               call(&PauseMenuController::OnRetryButtonClick));
    MakeButton("Options", items->transform(), {0.5f, 0.5f}, {330, 90}, {180, 180}, "Button Options",
               call(&PauseMenuController::OnOptionsButtonClick));
    engine::Button* zoveva = MakeButton("Zoveva", items->transform(), {0.5f, 0.5f}, {-330, -230}, {180, 180},
                                        "Disk", call(&PauseMenuController::OnZovevaButtonClick));
    auto* figure = ImageOn(Fill("Figure", zoveva->transform()), Art("Textures/Zoveva/", "Zoveva With Recorder"));
    // The figure covers its whole button, so it has to let the press through.
    figure->raycastTarget = false;
    figure->preserveAspect = true;
    MakeButton("Sheet", items->transform(), {0.5f, 0.5f}, {0, -230}, {180, 180}, "Button Sheet",
               call(&PauseMenuController::OnSheetButtonClick));
    pause->musicListButton.Reset(MakeButton("Playlist", items->transform(), {0.5f, 0.5f}, {330, -230}, {180, 180},
                                            "Button Playlist", call(&PauseMenuController::OnPlaylistButtonClick)));
    // Stands on the same spot as the button before it and calls the same method. They are kept in
    // separate fields so that one of them can be shown at a time.
    pause->musicListDLCButton.Reset(MakeButton("Playlist DLC", items->transform(), {0.5f, 0.5f}, {330, -230},
                                               {180, 180}, "Button Playlist",
                                               call(&PauseMenuController::OnPlaylistButtonClick)));

    // Over the blocker, so a press during the countdown reaches them.
    engine::TextUGUI* countdown = Label("Countdown", hud, {0.5f, 0.5f}, {0, 0}, {450, 450}, 240, kInk);
    countdown->gameObject()->SetActive(false);
    GameObject* pauseParent = Rect("Pause Button Parent", hud, {0, 1}, {80, -80}, {120, 120});
    engine::Button* pauseButton = MakeButton("Pause Button", pauseParent->transform(), {0.5f, 0.5f}, {0, 0}, {120, 120},
                                             "Button Pause", call(&PauseMenuController::OnPauseButtonClick));
    // Escape pauses; its context follows the button, shown only while the song plays.
    auto* songKeys = pauseParent->AddComponent<InputContextComponent>();
    songKeys->autoEnableAndDisable = true;
    ButtonAddons::MapKeys(pauseButton->gameObject(), {engine::KeyCode::Escape}, songKeys);
    // The parent is listed and not the button, because the key context is on the parent and has to
    // go on and off with it.
    c->ObjectsToDisable.emplace_back(pauseParent);
    pause->PauseButtonParent.Reset(pauseParent->transform());
    pause->PauseMenu.Reset(menu);
    pause->TweensParent.Reset(items->transform());
    pause->clickBlocker.Reset(blocker);
    pause->countdownText.Reset(countdown);
    pause->snowEffect.Reset(snow);
    pause->inputContext.Reset(context);
}

// A centred end-screen label in the art's ink, shrinking to fit down to a readable size.
engine::TextUGUI* EndLabel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size,
                           float fontSize, float minSize, engine::Color color = {0.227f, 0.141f, 0.094f, 1}) {
    engine::TextUGUI* t = Label(name, parent, anchor, at, size, fontSize, color);
    DialogTemplates::FitText(t, minSize);
    return t;
}

// Builds the end screen on a canvas of its own at depth 2, over the play canvas at depth 1. It is
// made in advance and kept hidden, and the song's end event fills it.
void BuildEndScreen(GameController* c) {
    GameObject* canvas = MakeCanvas("Song End Canvas", 2, 0, {1280, 720});
    // Always 720 units tall: the pictures stretch to the screen's width, the rest keeps to
    // a middle column 960 wide, a 4:3 screen's.
    canvas->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight = 1;
    // Created with zero size on the centre and then stretched by moving its anchors to the
    // corners; the zero size delta makes it match the canvas.
    GameObject* root = Rect("Song End Screen", canvas->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    root->rectTransform()->setAnchorMin({0, 0});
    root->rectTransform()->setAnchorMax({1, 1});
    // The rate prompt goes in at sibling index 1 of the canvas: just in front of the screen.
    if (engine::Camera* camera = CanvasCamera(canvas)) camera->transform()->SetAsLastSibling();
    auto* screen = root->AddComponent<SongEndScreenController>();
    auto* context = root->AddComponent<InputContextComponent>();
    context->enableOnAwake = false;
    screen->inputContext.Reset(context);
    GameObject* background = Rect("Background", root->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    background->rectTransform()->setAnchorMin({0, 0});
    background->rectTransform()->setAnchorMax({1, 1});
    screen->BackgroundTexture.Reset(ImageOn(background, nullptr));
    // Makes a silent-at-start source under the screen. The clip is optional: the general source
    // gets none here, while the counting source gets its loop.
    auto source = [&](const char* name, bool loop, const char* clip) {
        auto* s = GameObject::Create(name, root->transform())->AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
        s->setLoop(loop);
        if (clip) s->setClip(engine::Resources::Load<engine::AudioClip>(clip));
        return s;
    };
    screen->SoundSource.Reset(source("Sound", false, nullptr));
    screen->LoopedSoundSource.Reset(source("Counting Sound", true, "Sounds/Song End Screen/Counting FX Loop"));
    Transform* r = root->transform();
    // The pictures' banner spans 90 to 270 units from the top: the title above it, the
    // heading on it, the results below.
    screen->SongTitleLabel.Reset(EndLabel("Song Title", r, {0.5f, 1}, {0, -46}, {900, 70}, 44, 26));
    screen->TextLabel.Reset(EndLabel("Heading", r, {0.5f, 1}, {0, -180}, {640, 120}, 72, 36));
    screen->ScoreLabel.Reset(EndLabel("Score", r, {0.5f, 0.5f}, {-130, 30}, {320, 84}, 64, 36));
    screen->PercentageLabel.Reset(EndLabel("Percentage", r, {0.5f, 0.5f}, {-130, -42}, {320, 60}, 44, 28,
                                           {0.85f, 0.45f, 0.12f, 1}));
    screen->HitCountLabel.Reset(EndLabel("Hit Count", r, {0.5f, 0.5f}, {-100, -102}, {220, 52}, 38, 24));
    screen->HitCountTexture.Reset(ImageOn(Rect("Hit Count Icon", r, {0.5f, 0.5f}, {-240, -102}, {52, 52}),
                                          Art("Textures/Mini Dudads/", "Mini Dudad 0")));
    screen->HitCountTexture->preserveAspect = true;
    screen->MedalTexture.Reset(ImageOn(Rect("Medal", r, {0.5f, 0.5f}, {210, -30}, {190, 190}), nullptr));
    screen->MedalTexture->preserveAspect = true;
    screen->DefaultMedalTexture = Art("Textures/Score Medals/", "MedalDefault");
    screen->canvas.Reset(canvas->transform());
    GameObject* tips = Rect("Tips", r, {0.5f, 0}, {0, 188}, {880, 88});
    engine::Image* tipsPanel = ImageOn(tips, Art(kMenus, "Panel"));
    // A sliced image stretches its middle and keeps the corners' shape, so the rim is not
    // distorted on this wide panel.
    tipsPanel->type = engine::Image::Type::Sliced;
    tips->AddComponent<engine::Button>()->targetGraphic = tipsPanel;
    screen->TipsParent.Reset(tips);
    // Inside the panel's inner rim, 18 units in from each edge.
    engine::TextUGUI* tip = EndLabel("Tip", tips->transform(), {0.5f, 0.5f}, {0, 0}, {820, 50}, 30, 18);
    tip->setEnableWordWrapping(true);
    screen->TipsLabel.Reset(tip);
    screen->RetryButton.Reset(MakeButton("End Retry", r, {0.5f, 0}, {-150, 72}, {120, 120}, "Button Restart", nullptr));
    // The three next buttons share one place and size, and the screen has a separate field for
    // each. None gets a callback here, and the retry button gets none either.
    screen->nextButtonNormal.Reset(MakeButton("Next", r, {0.5f, 0}, {150, 72}, {120, 120}, "Button Play", nullptr));
    screen->nextButtonMain.Reset(MakeButton("Next Main", r, {0.5f, 0}, {150, 72}, {120, 120}, "Button Playlist", nullptr));
    screen->nextButtonDLC.Reset(MakeButton("Next DLC", r, {0.5f, 0}, {150, 72}, {120, 120}, "Button Playlist", nullptr));
    screen->TimePer1000Points = 1.2f;
    screen->ScoreAnimationCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    // Hidden after everything is linked; it has to be activated before it can be seen.
    root->SetActive(false);

    auto ref = engine::Ref<SongEndScreenController>(screen);
    // The song is read from Overlord when the event comes, not when the scene is built, so the
    // screen shows the song that is set at that moment. The Ref test covers a screen that is gone
    // by then.
    c->OnSongEnd.Add([ref](EndgameScreenType type, const SongScore& score) {
        if (ref) ref->SetScreenType(type, Overlord::SongInfo, score);
    });
}
}  // namespace

// GameScene::RegisterTemplates calls this with the rest of the scene's templates, so the displays
// made in BuildDisplays can find these paths. The lambdas run at each instantiation.
void PlaySceneUi::RegisterTemplates() {
    RateMenu::RegisterTemplate();
    engine::Templates::Register("Prefabs/Tower Flame", [](Transform* parent) {
        return FieldSprite("Tower Flame", parent, "Flame", 25);
    });
    engine::Templates::Register("Prefabs/Tower Flame Replica", [](Transform* parent) {
        // One step behind the main flame at 25, so the main flame is drawn over a replica where
        // they overlap.
        return FieldSprite("Tower Flame Replica", parent, "Flame", 24);
    });
    engine::Templates::Register("Prefabs/Guiding Line", [](Transform* parent) {
        GameObject* go = FieldSprite("Guiding Line", parent, "Guiding Line", -25);
        // Stretched into a long thin line. Its order of -25 puts it over the lanes at -30 and
        // under the playing spots at -20.
        go->transform()->setLocalScale({6, 0.08f, 1});
        return go;
    });
    engine::Templates::Register("Prefabs/Tail Particles", [](Transform* parent) {
        GameObject* go = GameObject::Create("Tail Particles", parent);
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        ps->main().startLifetime = 0.5f;
        ps->main().startSpeed = 2.0f;
        ps->main().startSize = 0.15f;
        // 40 particles a second that live 0.5 s keep about 20 in the air; at speed 2 they travel
        // about 1 unit.
        ps->emission().rateOverTime = 40.0f;
        return go;
    });
}

// Without a controller there is nothing to attach to, so nothing is built. The field camera may be
// null: the note buttons then have no camera to move. Later calls on the play canvas draw over
// earlier ones, so pop-ups cover the note buttons and the pause menu covers both.
void PlaySceneUi::Build(GameController* controller, engine::Camera* camera, engine::Transform* field) {
    if (!controller) return;
    // An event system that is already running is kept, since a second one would compete for the
    // same input.
    if (!engine::EventSystem::current()) {
        GameObject* es = GameObject::Create("EventSystem");
        es->AddComponent<engine::EventSystem>();
        es->AddComponent<engine::StandaloneInputModule>();
    }
    BuildDisplays(controller, field);
    // Menus opened over the song (the finger chart) draw their sprites on the popup layer.
    GameObject* hud = MakeCanvas("Play Canvas", 1, GameLayers::PopupMask);
    BuildHud(controller, CanvasCamera(hud), hud->transform());
    BuildNoteButtons(controller, camera, hud->transform());
    BuildPopUps(controller, hud->transform());
    BuildPauseMenu(controller, hud->transform());
    BuildEndScreen(controller);
}

// Without an active profile the answer is false, the same as for a player who uses another input
// type.
bool PlaySceneUi::ButtonsModeActive() {
    auto p = UserProfile::Active();
    return p && p->GetGameInputType() == GameInputType::Buttons;
}

}  // namespace tovrik
