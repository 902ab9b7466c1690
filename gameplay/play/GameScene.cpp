#include "gameplay/endscreen/PauseSheetMenu.h"
#include "gameplay/play/GameScene.h"

#include <string>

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
#include "framework/audio/MicrophoneManager.h"
#include "gameplay/play/DudadNotePlayer.h"
#include "gameplay/play/DudadSpriteAtlasAnimator.h"
#include "gameplay/play/DudadSpritesBody.h"
#include "gameplay/play/DudadSpritesTails.h"
#include "gameplay/play/GameController.h"
#include "gameplay/play/GameFailureIndicator.h"
#include "gameplay/play/GamePositions.h"
#include "gameplay/play/PlaySceneUi.h"
#include "gameplay/play/ScoreManager.h"
#include "gameplay/play/SongNoteObject.h"
#include "music/songaudio/AudioChannelInstances.h"

namespace tovrik {

namespace {
using engine::GameObject;
using engine::SpriteRenderer;
using engine::Transform;
using engine::Vector3;

constexpr const char* kField = "Textures/Play Field/";
constexpr float kEffectLife = 0.35f;

std::shared_ptr<engine::Sprite> FieldSprite(const std::string& name) {
    return engine::Resources::Load<engine::Sprite>(std::string(kField) + name);
}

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
    if (!sprite) return Vector3::one();
    engine::Vector3 size = sprite->bounds().size;
    if (size.x <= 0 || size.y <= 0) return Vector3::one();
    return {width / size.x, height / size.y, 1};
}

// The view of the play field's camera (orthographic size 5), with room for wide screens.
constexpr float kViewWidth = 24.0f, kViewHeight = 10.0f;

void BuildScene(engine::Scene&) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = 5.0f;
    cameraObject->transform()->setLocalPosition({0, 0, -10});

    GameObject* field = GameObject::Create("Play Field");
    auto sky = FieldSprite("Sky");
    GameObject* skyObject =
        SpriteObject("Sky", field->transform(), sky, {0, 0, 0}, CoverScale(sky, kViewWidth, kViewHeight), -100);
    // The sky picture is a white gradient for tinting: a day-time blue.
    skyObject->GetComponent<SpriteRenderer>()->color = engine::Color{0.55f, 0.78f, 0.96f, 1.0f};
    auto hills = FieldSprite("Hills Far");
    Vector3 hillsScale = CoverScale(hills, kViewWidth, 0);
    hillsScale.y = hillsScale.x;  // keep the hills' shape
    SpriteObject("Hills Far", field->transform(), hills, {0, -4, 0}, hillsScale, -90);
    SpriteObject("Tower", field->transform(), FieldSprite("Tower"), {GameScene::HitLineX + 2.5f, -5, 0}, {1, 1, 1},
                 -50);
    GameObject* dragon =
        SpriteObject("Dragon", field->transform(), FieldSprite("Dragon"), {GameScene::HitLineX + 2.5f, 3.8f, 0});
    auto* dragonAnimator = dragon->AddComponent<engine::Animator>();
    for (const char* state : {"Idle", "Fire Continuous", "Stop Fire"}) dragonAnimator->AddState(state, {});
    SpriteObject("Hit Zone", field->transform(), FieldSprite("Hit Zone"), {GameScene::HitLineX, 0, 0},
                 {2 * DudadNotePlayer::HitWindowMargin, 7.5f, 1}, -40);

    GameObject* container = GameObject::Create("GraphicsContainer");
    auto* positions = container->AddComponent<GamePositions>();
    for (int lane = 0; lane < GamePositions::NLanes; ++lane) {
        const float y = GameScene::TopLaneY - static_cast<float>(lane) * GameScene::LaneSpacing;
        SpriteObject("Lane " + std::to_string(lane), field->transform(), FieldSprite("Lane"),
                     {(GameScene::NoteStartX + GameScene::HitLineX) / 2, y, 0},
                     {GameScene::HitLineX - GameScene::NoteStartX, 1, 1}, -30);
        GameObject* spot = SpriteObject("Playing Spot " + std::to_string(lane), container->transform(),
                                        FieldSprite("Playing Spot"), {GameScene::HitLineX, y, 0}, {1, 1, 1}, -20);
        positions->FrontPlayingSpots.emplace_back(spot->transform());
    }
    auto anchor = [&](const char* name, float x) {
        GameObject* go = GameObject::Create(name, container->transform());
        go->transform()->setLocalPosition({x, 0, 0});
        return go->transform();
    };
    positions->BackPlayingSpot.Reset(anchor("Back Playing Spot", GameScene::HitLineX + 1.5f));
    positions->NoteStartSpot.Reset(anchor("Note Start Spot", GameScene::NoteStartX));
    positions->OffScreenSpot.Reset(anchor("Off Screen Spot", 12.0f));

    GameObject* flame = GameObject::Create("Main Flame", field->transform());
    flame->transform()->setLocalPosition({GameScene::HitLineX + 2.5f, 1.5f, 0});

    GameObject* hud = GameObject::Create("HUD");
    GameObject* lives = SpriteObject("Lives", hud->transform(), nullptr, {-7.5f, 4.3f, 0}, {1, 1, 1}, 50);
    GameObject* training =
        SpriteObject("Training Sign", hud->transform(), FieldSprite("Popup Frame"), {-7.5f, 4.3f, 0}, {0.5f, 0.3f, 1}, 50);
    GameObject* scoreBadge = GameObject::Create("Score Badge", hud->transform());
    scoreBadge->transform()->setLocalPosition({7.5f, 4.3f, 0});
    GameObject* trainingPopUp =
        SpriteObject("Training Pop Up", hud->transform(), FieldSprite("Popup Frame"), {0, 1, 0}, {1, 1, 1}, 60);
    trainingPopUp->SetActive(false);
    GameObject* titlePopUp =
        SpriteObject("Song Title Pop Up", hud->transform(), FieldSprite("Popup Frame"), {0, 2, 0}, {1, 1, 1}, 60);
    GameObject* illustration =
        SpriteObject("Illustration", titlePopUp->transform(), nullptr, {-1.9f, 0, 0}, {1, 1, 1}, 61);
    titlePopUp->SetActive(false);
    GameObject* skip = SpriteObject("Skip To End Button", hud->transform(), FieldSprite("Button Finish"),
                                    {7.5f, -4.2f, 0}, {1, 1, 1}, 60);
    skip->SetActive(false);

    GameObject* game = GameObject::Create("Game");
    auto* indicator = lives->AddComponent<GameFailureIndicator>();
    for (int level = 4; level >= 0; --level)
        indicator->StateTextures.push_back(FieldSprite("Lives " + std::to_string(level)));
    indicator->IndicatorTexture.Reset(lives->GetComponent<SpriteRenderer>());
    indicator->TrainingIndicator.Reset(training);

    auto* notePlayer = game->AddComponent<DudadNotePlayer>();
    notePlayer->gamePositions.Reset(positions);
    auto* scoreManager = game->AddComponent<ScoreManager>();
    scoreManager->Indicator.Reset(indicator);
    scoreManager->NotePlayer.Reset(notePlayer);

    GameObject* micObject = GameObject::Create("Microphone", game->transform());
    auto* mic = micObject->AddComponent<MicrophoneManager>();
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

    auto* controller = game->AddComponent<GameController>();
    controller->microphone.Reset(mic);
    controller->dragonAnimator.Reset(dragonAnimator);
    controller->MelodyAudioSource.Reset(melody);
    controller->BackingAudioSource.Reset(backing);
    controller->audioSpeedMixerGroup = engine::AudioMixerGroup::Create("Music Speed");
    controller->ScoreAnimation.Reset(scoreBadge->transform());
    controller->GraphicsContainer.Reset(container->transform());
    controller->FlamePosition.Reset(flame->transform());
    controller->SkipToEndButton.Reset(skip);
    controller->notePlayer.Reset(notePlayer);
    controller->scoreManager.Reset(scoreManager);
    controller->gamePositions.Reset(positions);
    controller->trainingModePopUp.Reset(trainingPopUp->transform());
    controller->songTitlePopUp.Reset(titlePopUp->transform());
    controller->songTitleIllustration.Reset(illustration->GetComponent<SpriteRenderer>());
    controller->ObjectsToDisable.emplace_back(hud);

    // Displays, note buttons, pause menu and end screen.
    PlaySceneUi::Build(controller, camera, field->transform());
}
}  // namespace

void GameScene::RegisterTemplates() {
    PlaySceneUi::RegisterTemplates();
    PauseSheetMenu::Register();
    DudadSpritesBody::RegisterTemplate();
    DudadSpritesTails::RegisterTemplate();
    engine::Templates::Register("Prefabs/Dudad Note", [](Transform* parent) {
        GameObject* go = GameObject::Create("Dudad Note", parent);
        go->AddComponent<SpriteRenderer>()->sortingOrder = 10;
        go->AddComponent<SongNoteObject>();
        go->AddComponent<DudadSpriteAtlasAnimator>();
        return go;
    });
    engine::Templates::Register("Prefabs/Dudad Note Tail", [](Transform* parent) {
        GameObject* go = GameObject::Create("Dudad Note Tail", parent);
        go->AddComponent<SpriteRenderer>()->sortingOrder = 5;
        go->AddComponent<SongNoteTailObject>();
        go->transform()->setLocalScale({1, 0.6f, 1});
        return go;
    });
    engine::Templates::Register("Prefabs/Note Hit", [](Transform* parent) {
        auto atlas = engine::Resources::Load<engine::SpriteAtlas>(std::string(kField) + "Hit Effect");
        GameObject* go = SpriteObject("Note Hit", parent, atlas ? atlas->GetSprite("Hit Effect 0") : nullptr,
                                      Vector3::zero(), Vector3::one(), 20);
        engine::Object::Destroy(go, kEffectLife);
        return go;
    });
    engine::Templates::Register("Prefabs/Flame Burst", [](Transform* parent) {
        GameObject* go = SpriteObject("Flame Burst", parent, FieldSprite("Flame Burst"), Vector3::zero(),
                                      Vector3::one(), 20);
        engine::Object::Destroy(go, kEffectLife);
        return go;
    });
}

void GameScene::Register() {
    RegisterTemplates();
    engine::SceneManager::Register(SceneName, BuildScene);
}

}  // namespace tovrik
