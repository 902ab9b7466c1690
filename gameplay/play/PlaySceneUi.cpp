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
#include "framework/input/InputContextComponent.h"
#include "gameplay/endscreen/PauseMenuController.h"
#include "gameplay/endscreen/RateMenu.h"
#include "gameplay/endscreen/SongEndScreenController.h"
#include "gameplay/play/GameController.h"
#include "gameplay/play/GameFingerHighlighter.h"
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

std::shared_ptr<engine::Sprite> Art(const char* folder, const std::string& name) {
    return engine::Resources::Load<engine::Sprite>(std::string(folder) + name);
}

GameObject* FieldSprite(const std::string& name, Transform* parent, const std::string& sprite, int order) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<engine::SpriteRenderer>(Art(kField, sprite))->sortingOrder = order;
    return go;
}

// A rectangle at anchored position `at` from the anchor point, with its size.
GameObject* Rect(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size) {
    GameObject* go = GameObject::CreateUI(name, parent);
    RectTransform* rt = go->rectTransform();
    rt->setAnchorMin(anchor);
    rt->setAnchorMax(anchor);
    rt->setAnchoredPosition(at);
    rt->setSizeDelta(size);
    return go;
}

engine::Image* ImageOn(GameObject* go, std::shared_ptr<engine::Sprite> sprite) {
    auto* image = go->AddComponent<engine::Image>();
    image->setSprite(std::move(sprite));
    return image;
}

engine::TextUGUI* Text(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size) {
    return Rect(name, parent, anchor, at, size)->AddComponent<engine::TextUGUI>();
}

engine::Button* MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size,
                           const std::string& sprite, std::function<void()> onClick) {
    GameObject* go = Rect(name, parent, anchor, at, size);
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = ImageOn(go, Art(kMenus, sprite));
    if (onClick) button->onClick.Add(std::move(onClick));
    return button;
}

GameObject* MakeCanvas(const std::string& name, int order) {
    GameObject* go = GameObject::CreateUI(name);
    go->AddComponent<engine::Canvas>()->sortingOrder = order;
    go->AddComponent<engine::GraphicRaycaster>();
    return go;
}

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
    particles->NotePlayer = c->notePlayer;
    particles->TailParticleSystemsParent.Reset(tails->transform());
    particles->gamePositions.Reset(positions);

    GameObject* guides = GameObject::Create("Guiding Lines", field);
    auto* lines = guides->AddComponent<GameGuidingLines>();
    lines->Parent.Reset(guides->transform());
    lines->gamePositions.Reset(positions);

    // One highlight per hole, on the spot where that hole's flame burns.
    GameObject* highlightsParent = GameObject::Create("Finger Highlights", container);
    for (int hole = 0; hole < 8; ++hole) {
        GameObject* h = FieldSprite("Highlight " + std::to_string(hole), highlightsParent->transform(), "Finger Highlight", -15);
        if (positions)
            h->transform()->setLocalPosition(hole < 7 ? positions->GetPlayingSpotPosition(GamePositions::NLanes - 1 - hole)
                                                      : positions->BackPlayingPosition());
    }
    auto* highlighter = highlightsParent->AddComponent<GameFingerHighlighter>();
    highlighter->GamePlayer.Reset(c);
    highlighter->HighlightsParent.Reset(highlightsParent->transform());

    // The stars come out as the song goes on.
    GameObject* sky = GameObject::Create("Time Of Day", field);
    GameObject* stars = FieldSprite("Sky Stars", sky->transform(), "Sky Stars", -99);
    auto* colors = stars->AddComponent<GameTimeOfDayColors>();
    colors->startColor = engine::Color{1, 1, 1, 0};
    colors->endColor = engine::Color{1, 1, 1, 0.6f};
    GameObject* sun = FieldSprite("Sun", sky->transform(), "Sun", -98);
    sun->transform()->setLocalPosition({-5, 3, 0});
    auto* timeOfDay = sky->AddComponent<GameTimeOfDay>();
    timeOfDay->gamePlayer.Reset(c);
    timeOfDay->slidingTransform.Reset(sun->transform());
    timeOfDay->timeOfDayObjectsParent.Reset(sky->transform());
    timeOfDay->finalSlidingBackgroundY = -2;
}

void BuildHud(GameController* c, engine::Camera* camera, Transform* hud) {
    // Progress bar along the top, training controls beside it.
    GameObject* bar = Rect("Progress Bar", hud, {0.5f, 1}, {0, -40}, {640, 36});
    auto* frame = bar->AddComponent<engine::Button>();
    frame->targetGraphic = ImageOn(bar, Art(kField, "Progress Bar Frame"));
    GameObject* limits = Rect("Limits", bar->transform(), {0, 0.5f}, {0, 0}, {640, 36});
    limits->rectTransform()->setPivot({0, 0.5f});
    GameObject* fillGo = Rect("Fill", limits->transform(), {0, 0.5f}, {320, 0}, {640, 30});
    auto* fill = ImageOn(fillGo, Art(kField, "Progress Bar Fill"));
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    GameObject* marker = Rect("Marker", limits->transform(), {0, 0.5f}, {0, 0}, {24, 44});
    ImageOn(marker, Art(kField, "Progress Bar Marker"))->raycastTarget = false;
    auto* progress = bar->AddComponent<GameProgressBar>();
    progress->GamePlayer.Reset(c);
    progress->ProgressBar.Reset(marker->rectTransform());
    progress->ProgressBarFill.Reset(fill);
    progress->Limits.Reset(limits->rectTransform());
    progress->Frame.Reset(frame);
    progress->timeLeftText.Reset(Text("Time Left", hud, {0.5f, 1}, {380, -40}, {110, 36}));
    auto pressed = engine::Ref<GameProgressBar>(progress);
    bar->AddComponent<engine::EventTrigger>()->GetOrAdd(engine::EventTriggerType::PointerDown).callback.Add(
        [pressed](engine::BaseEventData& data) {
            auto* pointer = dynamic_cast<engine::PointerEventData*>(&data);
            if (pressed && pointer && pointer->button == engine::PointerEventData::InputButton::Left)
                pressed->PressAt(pointer->position);
        });
    progress->Backward.Reset(MakeButton("Backward", hud, {0.5f, 1}, {-370, -40}, {44, 44}, "Button Back",
                                        [] { GameController::GoBackwardInSong(); }));
    progress->Forward.Reset(MakeButton("Forward", hud, {0.5f, 1}, {450, -40}, {44, 44}, "Button Play",
                                       [] { GameController::GoForwardInSong(); }));
    (void)camera;

    // Score label in the top right corner.
    GameObject* score = Rect("Score", hud, {1, 1}, {-120, -40}, {200, 60});
    auto* updater = score->AddComponent<ScoreLabelUpdater>();
    updater->StaticLabel.Reset(Text("Score Caption", score->transform(), {0.5f, 1}, {0, -10}, {200, 24}));
    updater->Label.Reset(Text("Score Label", score->transform(), {0.5f, 0}, {0, 18}, {200, 36}));
    updater->GamePlayer.Reset(c);
    updater->scoreManager = c->scoreManager;
}

void BuildNoteButtons(GameController* c, engine::Camera* camera, Transform* hud) {
    // Below the pause button.
    GameObject* parent = Rect("Note Buttons", hud, {0, 0.5f}, {70, -50}, {120, 630});
    for (int i = 0; i < PlaySongWithButtonsMode::NButtons; ++i) {
        GameObject* b = Rect("Note Button " + std::to_string(i), parent->transform(), {0.5f, 1},
                             {0, -45.0f - 90.0f * static_cast<float>(i)}, {110, 84});
        ImageOn(b, Art(kField, "Note Button"));
    }
    parent->SetActive(false);
    GameObject* host = GameObject::Create("Note Buttons Mode", c->transform());
    auto* buttons = host->AddComponent<PlaySongWithButtonsMode>();
    buttons->noRecorderModeButtonsParent.Reset(parent->transform());
    if (camera) buttons->cameras.emplace_back(camera);
    buttons->cameraPositionIncrement = {-1.2f, 0, 0};
    buttons->cameraOrthographicSize = 5.4f;
    buttons->referenceOrthographicSize = 5.0f;
    auto* binder = host->AddComponent<NoteButtonsBinder>();
    binder->buttons.Reset(buttons);
    binder->controller.Reset(c);
}

void BuildPauseMenu(Transform* hud) {
    GameObject* pauseParent = Rect("Pause Button Parent", hud, {0, 1}, {60, -50}, {80, 80});
    GameObject* menu = Rect("Pause Menu", hud, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    GameObject* blockerGo = Rect("Click Blocker", menu->transform(), {0.5f, 0.5f}, {0, 0}, {4000, 4000});
    auto* blocker = ImageOn(blockerGo, nullptr);
    blocker->setColor({0, 0, 0, 0});
    GameObject* items = Rect("Menu Items", menu->transform(), {0.5f, 0.5f}, {0, 0}, {900, 500});
    GameObject* snow = GameObject::CreateUI("Snow", menu->transform());
    GameObject* controllerGo = GameObject::CreateUI("Pause Menu Controller", hud);
    auto* pause = controllerGo->AddComponent<PauseMenuController>();
    auto* context = controllerGo->AddComponent<InputContextComponent>();
    context->enableOnAwake = false;
    auto ref = engine::Ref<PauseMenuController>(pause);
    auto call = [ref](void (PauseMenuController::*f)()) {
        return [ref, f] {
            if (ref) (ref.get()->*f)();
        };
    };
    MakeButton("Pause Button", pauseParent->transform(), {0.5f, 0.5f}, {0, 0}, {80, 80}, "Button Pause",
               call(&PauseMenuController::OnPauseButtonClick));
    pause->songTitleText.Reset(Text("Song Title", items->transform(), {0.5f, 1}, {0, -40}, {800, 60}));
    MakeButton("Resume", items->transform(), {0.5f, 0.5f}, {0, 40}, {160, 160}, "Button Play",
               call(&PauseMenuController::OnPlayButtonClick));
    MakeButton("Retry", items->transform(), {0.5f, 0.5f}, {-200, 40}, {120, 120}, "Button Restart",
               call(&PauseMenuController::OnRetryButtonClick));
    MakeButton("Options", items->transform(), {0.5f, 0.5f}, {200, 40}, {120, 120}, "Button Options",
               call(&PauseMenuController::OnOptionsButtonClick));
    MakeButton("Zoveva", items->transform(), {0.5f, 0.5f}, {-200, -150}, {120, 120}, "Button Yes",
               call(&PauseMenuController::OnZovevaButtonClick));
    MakeButton("Sheet", items->transform(), {0.5f, 0.5f}, {0, -150}, {120, 120}, "Button Sheet",
               call(&PauseMenuController::OnSheetButtonClick));
    pause->musicListButton.Reset(MakeButton("Playlist", items->transform(), {0.5f, 0.5f}, {200, -150}, {120, 120},
                                            "Button Playlist", call(&PauseMenuController::OnPlaylistButtonClick)));
    pause->musicListDLCButton.Reset(MakeButton("Playlist DLC", items->transform(), {0.5f, 0.5f}, {200, -150},
                                               {120, 120}, "Button Playlist",
                                               call(&PauseMenuController::OnPlaylistButtonClick)));
    engine::TextUGUI* countdown = Text("Countdown", hud, {0.5f, 0.5f}, {0, 0}, {300, 300});
    countdown->setFontSize(160);
    countdown->gameObject()->SetActive(false);
    pause->PauseButtonParent.Reset(pauseParent->transform());
    pause->PauseMenu.Reset(menu);
    pause->TweensParent.Reset(items->transform());
    pause->clickBlocker.Reset(blocker);
    pause->countdownText.Reset(countdown);
    pause->snowEffect.Reset(snow);
    pause->inputContext.Reset(context);
}

void BuildEndScreen(GameController* c) {
    GameObject* canvas = MakeCanvas("Song End Canvas", 20);
    GameObject* root = Rect("Song End Screen", canvas->transform(), {0.5f, 0.5f}, {0, 0}, {1280, 720});
    auto* screen = root->AddComponent<SongEndScreenController>();
    auto* context = root->AddComponent<InputContextComponent>();
    context->enableOnAwake = false;
    screen->inputContext.Reset(context);
    screen->BackgroundTexture.Reset(ImageOn(Rect("Background", root->transform(), {0.5f, 0.5f}, {0, 0}, {1280, 720}), nullptr));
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
    screen->SongTitleLabel.Reset(Text("Song Title", r, {0.5f, 1}, {0, -60}, {900, 60}));
    screen->TextLabel.Reset(Text("Heading", r, {0.5f, 1}, {0, -130}, {900, 60}));
    screen->ScoreLabel.Reset(Text("Score", r, {0.5f, 0.5f}, {-120, 60}, {300, 80}));
    screen->PercentageLabel.Reset(Text("Percentage", r, {0.5f, 0.5f}, {-120, -20}, {300, 60}));
    screen->HitCountLabel.Reset(Text("Hit Count", r, {0.5f, 0.5f}, {-80, -90}, {220, 50}));
    screen->HitCountTexture.Reset(ImageOn(Rect("Hit Count Icon", r, {0.5f, 0.5f}, {-220, -90}, {50, 50}),
                                          Art("Textures/Mini Dudads/", "Mini Dudad 0")));
    screen->MedalTexture.Reset(ImageOn(Rect("Medal", r, {0.5f, 0.5f}, {200, 20}, {180, 180}), nullptr));
    screen->DefaultMedalTexture = Art("Textures/Score Medals/", "MedalDefault");
    screen->canvas.Reset(canvas->transform());
    GameObject* tips = Rect("Tips", r, {0.5f, 0}, {0, 170}, {1000, 90});
    tips->AddComponent<engine::Button>()->targetGraphic = ImageOn(tips, Art(kMenus, "Panel"));
    screen->TipsParent.Reset(tips);
    screen->TipsLabel.Reset(Text("Tip", tips->transform(), {0.5f, 0.5f}, {0, 0}, {960, 80}));
    screen->RetryButton.Reset(MakeButton("End Retry", r, {0.5f, 0}, {-150, 70}, {120, 120}, "Button Restart", nullptr));
    screen->nextButtonNormal.Reset(MakeButton("Next", r, {0.5f, 0}, {150, 70}, {120, 120}, "Button Play", nullptr));
    screen->nextButtonMain.Reset(MakeButton("Next Main", r, {0.5f, 0}, {150, 70}, {120, 120}, "Button Playlist", nullptr));
    screen->nextButtonDLC.Reset(MakeButton("Next DLC", r, {0.5f, 0}, {150, 70}, {120, 120}, "Button Playlist", nullptr));
    screen->TimePer1000Points = 1.2f;
    screen->ScoreAnimationCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    root->SetActive(false);

    auto ref = engine::Ref<SongEndScreenController>(screen);
    c->OnSongEnd.Add([ref](EndgameScreenType type, const SongScore& score) {
        if (ref) ref->SetScreenType(type, Overlord::SongInfo, score);
    });
}
}  // namespace

void PlaySceneUi::RegisterTemplates() {
    RateMenu::RegisterTemplate();
    engine::Templates::Register("Prefabs/Tower Flame", [](Transform* parent) {
        return FieldSprite("Tower Flame", parent, "Flame", 25);
    });
    engine::Templates::Register("Prefabs/Tower Flame Replica", [](Transform* parent) {
        return FieldSprite("Tower Flame Replica", parent, "Flame", 24);
    });
    engine::Templates::Register("Prefabs/Guiding Line", [](Transform* parent) {
        GameObject* go = FieldSprite("Guiding Line", parent, "Guiding Line", -25);
        go->transform()->setLocalScale({6, 0.08f, 1});
        return go;
    });
    engine::Templates::Register("Prefabs/Tail Particles", [](Transform* parent) {
        GameObject* go = GameObject::Create("Tail Particles", parent);
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        ps->main().startLifetime = 0.5f;
        ps->main().startSpeed = 2.0f;
        ps->main().startSize = 0.15f;
        ps->emission().rateOverTime = 40.0f;
        return go;
    });
}

void PlaySceneUi::Build(GameController* controller, engine::Camera* camera, engine::Transform* field) {
    if (!controller) return;
    if (!engine::EventSystem::current()) {
        GameObject* es = GameObject::Create("EventSystem");
        es->AddComponent<engine::EventSystem>();
        es->AddComponent<engine::StandaloneInputModule>();
    }
    BuildDisplays(controller, field);
    GameObject* hud = MakeCanvas("Play Canvas", 10);
    BuildHud(controller, camera, hud->transform());
    BuildNoteButtons(controller, camera, hud->transform());
    BuildPauseMenu(hud->transform());
    BuildEndScreen(controller);
}

bool PlaySceneUi::ButtonsModeActive() {
    auto p = UserProfile::Active();
    return p && p->GetGameInputType() == GameInputType::Buttons;
}

void PlaySceneUi::BindNoteButtons(PlaySongWithButtonsMode* buttons, GameController* controller) {
    if (!buttons) return;
    auto c = engine::Ref<GameController>(controller);
    buttons->Initialize(
        [c](int step) {
            if (c) c->SetPlayingPositionsForFluteIndex(Scales::DiatonicNoteOf(step));
        },
        [c](int) {
            if (c) c->ClearPlayingPositions();
        },
        [] { return !UserProfile::RunsOnAndroid; });
    auto p = UserProfile::Active();
    buttons->ChangeEnabledButtons(p ? p->SongLevelProgress : PlaySongWithButtonsMode::NButtons);
}

void NoteButtonsBinder::Start() {
    if (PlaySceneUi::ButtonsModeActive()) PlaySceneUi::BindNoteButtons(buttons.get(), controller.get());
}

}  // namespace tovrik
