/*
 * Builds the play scene in code instead of loading a saved one. Register first hands the scene's
 * templates to the template registry and then gives BuildScene to the scene manager under
 * SceneName. BuildScene lays out the camera rig, the backdrop, the lanes and the anchor spots,
 * then puts the note player, score manager, microphone, audio sources and auto player around one
 * GameController and links them through its Ref fields. PlaySceneUi::Build runs at the end because
 * it reads the links already stored on the controller. The static positions come from the
 * constants in GameScene, so the field and its anchors move together.
 */
#include "gameplay/play/GameScene.h"

#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/Font.h"
#include "engine/text/TextRenderer.h"
#include "engine/ui/TextUGUI.h"
#include "framework/widgets/AspectRatioFitters.h"
#include "gameplay/play/GameAutoPlayer.h"
#include "gameplay/play/GameTimeOfDay.h"
#include "framework/audio/MicrophoneManager.h"
#include "gameplay/play/DudadNotePlayer.h"
#include "gameplay/play/DudadSpriteAtlasAnimator.h"
#include "gameplay/play/DudadSpritesBody.h"
#include "gameplay/play/DudadSpritesTails.h"
#include "gameplay/play/GameController.h"
#include "gameplay/play/GameLayers.h"
#include "gameplay/play/GamePositions.h"
#include "gameplay/play/PlaySceneUi.h"
#include "gameplay/play/ScoreManager.h"
#include "gameplay/play/SongNoteObject.h"
#include "gameplay/tutorial/FingerTutorialController.h"
#include "music/songaudio/AudioChannelInstances.h"
#include "sheet/MusicSheetController.h"

namespace tovrik {

namespace {
using engine::GameObject;
using engine::SpriteRenderer;
using engine::Transform;
using engine::Vector3;

constexpr const char* kField = "Textures/Play Field/";
// Seconds a hit or burst effect stays in the scene before it is destroyed.
constexpr float kEffectLife = 0.35f;

std::shared_ptr<engine::Sprite> FieldSprite(const std::string& name) {
    return engine::Resources::Load<engine::Sprite>(std::string(kField) + name);
}

// The position and scale are local to the parent. A null sprite is accepted: the object and its
// renderer are still made, so callers can go on to add components or colours without a check.
GameObject* SpriteObject(const std::string& name, Transform* parent, std::shared_ptr<engine::Sprite> sprite,
                         Vector3 position, Vector3 scale = Vector3::one(), int order = 0) {
    GameObject* go = GameObject::Create(name, parent);
    auto* r = go->AddComponent<SpriteRenderer>(std::move(sprite));
    r->sortingOrder = order;
    go->transform()->setLocalPosition(position);
    go->transform()->setLocalScale(scale);
    return go;
}

// The scale that makes a sprite cover a world-space box (the backdrop fills the view at any
// art resolution).
Vector3 CoverScale(const std::shared_ptr<engine::Sprite>& sprite, float width, float height) {
    // A missing sprite gives the neutral scale, so the scene still builds without that picture.
    if (!sprite) return Vector3::one();
    engine::Vector3 size = sprite->bounds().size;
    // An empty picture would divide by zero below.
    if (size.x <= 0 || size.y <= 0) return Vector3::one();
    // Width and height are scaled apart, so the picture may be stretched: a sprite of 15 by 4
    // units asked to cover 30 by 16 gets the scale {2, 4, 1}.
    return {width / size.x, height / size.y, 1};
}

// The backdrop covers the widest and the tallest view the camera shows.
constexpr float kViewWidth = 30.0f, kViewHeight = 16.0f;
// Below 16:9 the camera shows more height, so the whole field stays in view.
constexpr float kFieldAspect = 16.0f / 9.0f;
// The lanes come in from beyond the left edge of the widest view (the note buttons' zoom
// included), wherever the monsters appear.
constexpr float kLaneStartX = -22.0f;
// The amplitude is in the rig's local units and the duration in seconds.
constexpr float kShakeAmplitude = 0.06f, kShakeDuration = 0.16f;

// Makes a short wobble from six keys on x and y, 0.16 / 5 = 0.032 s apart. Both curves start and
// end at 0, so the rig returns to its origin and repeated shakes add no drift. The largest offsets
// are 0.06 on x and 0.042 on y.
engine::AnimationClip ShakeClip() {
    engine::AnimationClip clip;
    clip.name = "Shake";
    clip.length = kShakeDuration;
    engine::AnimationCurve x, y;
    const float a = kShakeAmplitude;
    // The two lists are read by the same index, so they need six values each, the count the loop
    // below uses.
    const float xs[] = {0, a, -a, a * 0.6f, -a * 0.3f, 0};
    const float ys[] = {0, -a * 0.5f, a * 0.7f, -a * 0.4f, a * 0.2f, 0};
    for (int i = 0; i < 6; ++i) {
        const float t = kShakeDuration * static_cast<float>(i) / 5.0f;
        x.AddKey(t, xs[i]);
        y.AddKey(t, ys[i]);
    }
    clip.SetCurve("", engine::AnimatedProperty::LocalPositionX, x);
    clip.SetCurve("", engine::AnimatedProperty::LocalPositionY, y);
    return clip;
}

// Fades a sprite over the song. The object must already have a SpriteRenderer, which is used here
// without a check. The start colour is also set on the renderer at once, because UpdateColor runs
// only when a song time arrives and the sprite would show its default tint until then.
GameTimeOfDayColors* TimeOfDayColors(GameObject* go, engine::Color start, engine::Color end) {
    auto* colors = go->AddComponent<GameTimeOfDayColors>();
    colors->startColor = start;
    colors->endColor = end;
    go->GetComponent<SpriteRenderer>()->color = start;
    return colors;
}

void BuildScene(engine::Scene&) {
    // The hits shake this rig; the camera inside it is moved by the note buttons' mode.
    GameObject* shake = GameObject::Create("Camera Shake");
    auto* shakeAnimation = shake->AddComponent<engine::Animation>();
    // The shake waits to be played; otherwise the view would jolt as the scene opens.
    shakeAnimation->playAutomatically = false;
    shakeAnimation->AddClip(ShakeClip());
    GameObject* cameraObject = GameObject::Create("Main Camera", shake->transform());
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = 5.0f;
    // The popup layer is left to the play canvas's camera, which PlaySceneUi gives exactly this
    // mask. Without the exclusion, sprites of a menu opened over the song would be drawn by this
    // camera too.
    camera->cullingMask = ~GameLayers::PopupMask;
    cameraObject->transform()->setLocalPosition({0, 0, -10});
    auto* fitter = cameraObject->AddComponent<AspectRatioFitterByOrthographicSize>();
    fitter->minAspectRatioUpperBound = kFieldAspect;

    // The sky darkens towards the evening as the song goes on, and the stars come out.
    GameObject* field = GameObject::Create("Play Field");
    GameObject* timeOfDayObject = GameObject::Create("Time Of Day", field->transform());
    auto sky = FieldSprite("Sky");
    // Sorting orders run from back to front: sky -100, stars -99, hills -90, tower -50, hit zone
    // -40, lanes -30, playing spots -20. The notes and effects made from the templates use
    // positive orders, so they pass in front of the field.
    GameObject* skyObject = SpriteObject("Sky", timeOfDayObject->transform(), sky, {0, 0, 0},
                                         CoverScale(sky, kViewWidth, kViewHeight), -100);
    TimeOfDayColors(skyObject, {0.55f, 0.78f, 0.96f, 1}, {0.50f, 0.52f, 0.82f, 1});
    auto starsSprite = FieldSprite("Sky Stars");
    // The stars take 60 percent of the view's height, 9.6 units, centred 1.5 above the middle.
    GameObject* stars = SpriteObject("Sky Stars", timeOfDayObject->transform(), starsSprite, {0, 1.5f, 0},
                                     CoverScale(starsSprite, kViewWidth, kViewHeight * 0.6f), -99);
    // The colour stays white and the alpha goes from 0 to 0.7, so the stars are invisible at the
    // start. With the default linear curve they are at 0.35 halfway through the song.
    TimeOfDayColors(stars, {1, 1, 1, 0}, {1, 1, 1, 0.7f});
    auto hills = FieldSprite("Hills Far");
    // The height of 0 is a placeholder: the y scale it gives is replaced by the x scale on the
    // next line.
    Vector3 hillsScale = CoverScale(hills, kViewWidth, 0);
    hillsScale.y = hillsScale.x;  // keep the hills' shape
    GameObject* hillsObject = SpriteObject("Hills Far", timeOfDayObject->transform(), hills, {0, -4, 0}, hillsScale, -90);
    TimeOfDayColors(hillsObject, {1, 1, 1, 1}, {0.78f, 0.8f, 0.9f, 1});
    auto* timeOfDay = timeOfDayObject->AddComponent<GameTimeOfDay>();
    // The stars slide down from their local y of 1.5, which GameTimeOfDay reads in Start, to the
    // final 0.5 set below, passing 1.0 at half the song.
    timeOfDay->slidingTransform.Reset(stars->transform());
    // GameTimeOfDay searches the children of this parent for colour components, so a new backdrop
    // sprite that should change with the time has to be placed under it.
    timeOfDay->timeOfDayObjectsParent.Reset(timeOfDayObject->transform());
    timeOfDay->finalSlidingBackgroundY = 0.5f;

    SpriteObject("Tower", field->transform(), FieldSprite("Tower"), {GameScene::HitLineX + 2.5f, -5, 0}, {1, 1, 1},
                 -50);
    // Below the score in the top right corner at every screen shape.
    GameObject* dragon = SpriteObject("Dragon", field->transform(), FieldSprite("Dragon"),
                                      {GameScene::HitLineX + 2.6f, 2.75f, 0}, {0.8f, 0.8f, 1});
    auto* dragonAnimator = dragon->AddComponent<engine::Animator>();
    for (const char* state : {"Idle", "Fire Continuous", "Stop Fire"}) dragonAnimator->AddState(state, {});
    // The band is centred on the hit line and its x scale is twice HitWindowMargin, so the drawn
    // zone follows the note player's margin when that constant changes.
    SpriteObject("Hit Zone", field->transform(), FieldSprite("Hit Zone"), {GameScene::HitLineX, 0, 0},
                 {2 * DudadNotePlayer::HitWindowMargin, 7.5f, 1}, -40);

    GameObject* container = GameObject::Create("GraphicsContainer");
    auto* positions = container->AddComponent<GamePositions>();
    // Lane 0 is the top one at y 3, and the next ones follow 1 unit lower: lane 2 is at y 1. The
    // strip goes under the field and the playing spot under the container, at the same height, so
    // moving one parent alone would pull them apart.
    for (int lane = 0; lane < GamePositions::NLanes; ++lane) {
        const float y = GameScene::TopLaneY - static_cast<float>(lane) * GameScene::LaneSpacing;
        // The strip is placed by its middle: from -22 to 5 it is 27 long and centred at -8.5.
        SpriteObject("Lane " + std::to_string(lane), field->transform(), FieldSprite("Lane"),
                     {(kLaneStartX + GameScene::HitLineX) / 2, y, 0}, {GameScene::HitLineX - kLaneStartX, 1, 1}, -30);
        GameObject* spot = SpriteObject("Playing Spot " + std::to_string(lane), container->transform(),
                                        FieldSprite("Playing Spot"), {GameScene::HitLineX, y, 0}, {1, 1, 1}, -20);
        // Added in lane order, so the index in the list is the lane number.
        positions->FrontPlayingSpots.emplace_back(spot->transform());
    }
    // An anchor is an empty object whose position marks a place on the x axis of the container.
    auto anchor = [&](const char* name, float x) {
        GameObject* go = GameObject::Create(name, container->transform());
        go->transform()->setLocalPosition({x, 0, 0});
        return go->transform();
    };
    // The three marks lie at x 6.5 behind the hit line, -10 at the note start and 12 past the
    // right side.
    positions->BackPlayingSpot.Reset(anchor("Back Playing Spot", GameScene::HitLineX + 1.5f));
    positions->NoteStartSpot.Reset(anchor("Note Start Spot", GameScene::NoteStartX));
    positions->OffScreenSpot.Reset(anchor("Off Screen Spot", 12.0f));

    GameObject* flame = GameObject::Create("Main Flame", field->transform());
    flame->transform()->setLocalPosition({GameScene::HitLineX + 2.5f, 1.5f, 0});

    GameObject* game = GameObject::Create("Game");
    // The components of the Game object are linked by hand as they are made; the score manager
    // needs the note player, so that one comes first.
    auto* notePlayer = game->AddComponent<DudadNotePlayer>();
    notePlayer->gamePositions.Reset(positions);
    auto* scoreManager = game->AddComponent<ScoreManager>();
    scoreManager->NotePlayer.Reset(notePlayer);

    GameObject* micObject = GameObject::Create("Microphone", game->transform());
    auto* mic = micObject->AddComponent<MicrophoneManager>();
    // Gives each audio channel an object of its own, so that a channel component can sit beside
    // its source. The sources do not play on awake, as they would otherwise start with the scene
    // and not with the song.
    auto source = [&](const char* name) {
        GameObject* go = GameObject::Create(name, game->transform());
        auto* s = go->AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
        return s;
    };
    // Each source follows its channel's switch of the player's options.
    engine::AudioSource* melody = source("Melody");
    melody->gameObject()->AddComponent<MelodyAudioInstance>();
    engine::AudioSource* backing = source("Backing");
    backing->gameObject()->AddComponent<BackingAudioInstance>();

    GameObject* rig = GameObject::Create("Auto Player", game->transform());
    auto* autoPlayer = rig->AddComponent<GameAutoPlayer>();

    auto* controller = game->AddComponent<GameController>();
    // The auto player and the controller refer to each other, so both have to exist before either
    // link is set.
    autoPlayer->gameController.Reset(controller);
    controller->gameAutoPlayer.Reset(autoPlayer);
    controller->microphone.Reset(mic);
    controller->dragonAnimator.Reset(dragonAnimator);
    controller->MelodyAudioSource.Reset(melody);
    controller->BackingAudioSource.Reset(backing);
    // A mixer group made for this scene and handed to the controller.
    controller->audioSpeedMixerGroup = engine::AudioMixerGroup::Create("Music Speed");
    controller->GraphicsContainer.Reset(container->transform());
    controller->FlamePosition.Reset(flame->transform());
    controller->notePlayer.Reset(notePlayer);
    controller->scoreManager.Reset(scoreManager);
    controller->gamePositions.Reset(positions);
    controller->screenShakeAnimations.emplace_back(shakeAnimation);
    // Set this late because the backdrop is built before the controller. GameTimeOfDay subscribes
    // to the song's time once, in Awake, so the link has to be in place before Awake runs or the
    // sky never changes.
    timeOfDay->gamePlayer.Reset(controller);

    // Displays, note buttons, pause menu and end screen.
    PlaySceneUi::Build(controller, camera, field->transform());
}
}  // namespace

// Has to run before anything asks for these paths. The lambdas run later, when a template is
// instantiated, and must create their object under the parent they are given.
void GameScene::RegisterTemplates() {
    PlaySceneUi::RegisterTemplates();
    // The pause menu opens the finger chart and the sheet music over the song.
    FingerTutorialController::RegisterTemplates();
    // The sheet music template may have been registered elsewhere already; in that case the
    // earlier one is kept.
    if (!engine::Templates::Has(MusicSheetController::TemplatePath)) MusicSheetController::RegisterTemplate();
    DudadSpritesBody::RegisterTemplate();
    DudadSpritesTails::RegisterTemplate();
    engine::Templates::Register("Prefabs/Dudad Note", [](Transform* parent) {
        GameObject* go = GameObject::Create("Dudad Note", parent);
        // A note at 10 covers its own tail at 5, its name at 12 lies over it, and the hit effects
        // at 20 cover them.
        go->AddComponent<SpriteRenderer>()->sortingOrder = 10;
        go->AddComponent<SongNoteObject>();
        go->AddComponent<DudadSpriteAtlasAnimator>();
        return go;
    });
    engine::Templates::Register("Prefabs/Dudad Note Tail", [](Transform* parent) {
        GameObject* go = GameObject::Create("Dudad Note Tail", parent);
        go->AddComponent<SpriteRenderer>()->sortingOrder = 5;
        go->AddComponent<SongNoteTailObject>();
        // Narrower than its lane: the height is scaled to 0.6 while the length is left at 1.
        go->transform()->setLocalScale({1, 0.6f, 1});
        return go;
    });
    engine::Templates::Register("Prefabs/Note Name", [](Transform* parent) {
        // Above the monster, in the note's own colour (the label's rich text sets it).
        GameObject* go = GameObject::Create("Note Name", parent);
        // Laid out large and scaled down, so the glyphs stay crisp.
        go->transform()->setLocalPosition({0, 0.62f, 0});
        // With this scale the 40 by 8 text box below takes up 4 by 0.8 units of its parent.
        go->transform()->setLocalScale({0.1f, 0.1f, 1});
        auto* text = go->AddComponent<engine::TextRenderer>();
        text->size = {40, 8};
        text->sortingOrder = 12;
        // A dark rim keeps the light note colours (grey A, yellow E) readable on the sky.
        text->outlineWidth = 3.5f;
        text->outlineColor = {0.16f, 0.1f, 0.07f, 0.9f};
        engine::TextSettings& settings = text->settings();
        settings.font = engine::Font::Load(engine::TextUGUI::kDefaultFont);
        settings.fontSize = 40.0f;
        settings.bold = true;
        settings.horizontalAlignment = engine::HorizontalAlignment::Center;
        settings.verticalAlignment = engine::VerticalAlignment::Middle;
        // A name stays on one line even if it is wider than its box.
        settings.wordWrap = false;
        return go;
    });
    engine::Templates::Register("Prefabs/Note Hit", [](Transform* parent) {
        auto atlas = engine::Resources::Load<engine::SpriteAtlas>(std::string(kField) + "Hit Effect");
        // If the atlas is missing, the effect is still created, without a picture, and goes away
        // on the same timer.
        GameObject* go = SpriteObject("Note Hit", parent, atlas ? atlas->GetSprite("Hit Effect 0") : nullptr,
                                      Vector3::zero(), Vector3::one(), 20);
        // The effect removes itself after 0.35 s, so whoever spawns it has nothing to clean up and
        // should not count on it later.
        engine::Object::Destroy(go, kEffectLife);
        return go;
    });
    engine::Templates::Register("Prefabs/Flame Burst", [](Transform* parent) {
        GameObject* go = SpriteObject("Flame Burst", parent, FieldSprite("Flame Burst"), Vector3::zero(),
                                      Vector3::one(), 20);
        // The same timed removal as for the note hit.
        engine::Object::Destroy(go, kEffectLife);
        return go;
    });
}

// Nothing is built here. The templates go in first, so they are there by the time the scene can be
// loaded and its components ask for them.
void GameScene::Register() {
    RegisterTemplates();
    engine::SceneManager::Register(SceneName, BuildScene);
}

}  // namespace tovrik
