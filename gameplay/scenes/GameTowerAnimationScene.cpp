/*
 * Builds the night scene in which a dragon flies to the tower, and wires it to its controller. The
 * dragon's flight clip is the timeline: its events call for the sounds, the tower approach and the
 * camera movement at fixed times. The controller receives the animator, the event component, the
 * cameras' parent and the flames' parent, so it can act on them without searching the scene. The
 * world is laid out directly in units here, without a pixel scale.
 */
#include "gameplay/scenes/GameTowerAnimationScene.h"

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/scenes/SceneId.h"
#include "gameplay/scenes/GameTowerAnimationSceneController.h"
#include "gameplay/scenes/TowerAnimationEvents.h"

namespace tovrik {

namespace {
using engine::AnimationCurve;
using engine::AnimationEvent;
using engine::AnimatedProperty;
using engine::GameObject;
using engine::Vector3;

// Leaves the scale at its default, so a sprite shows at its own size in units until the caller
// changes it.
GameObject* SpriteObject(const std::string& name, engine::Transform* parent, const std::string& sprite,
                         Vector3 position, int order) {
    GameObject* go = GameObject::Create(name, parent);
    auto* r = go->AddComponent<engine::SpriteRenderer>(engine::Resources::Load<engine::Sprite>(sprite));
    r->sortingOrder = order;
    go->transform()->setLocalPosition(position);
    return go;
}

// Animation events carry a plain int, so the sound type travels as its number.
int Sound(TowerAnimationSoundType t) { return static_cast<int>(t); }

// The night picture is 10.24 by 5.76 units: at this scale it covers a view 6 units high
// (half) on screens up to 2.7 times wider than high.
constexpr float kNightScale = 3.2f;

// The last event lies at 2.2 seconds, after the movement has ended, so FlightLength has to reach
// beyond it for the camera to start moving. The events name their functions by text, so renaming
// one means changing the text here too.
engine::AnimationClip FlightClip() {
    engine::AnimationClip clip;
    clip.name = "Flight";
    clip.length = GameTowerAnimationScene::FlightLength;
    clip.wrapMode = engine::WrapMode::Once;
    // The dragon goes from (-11, 9) to (2.2, 4.2) in 1.6 seconds and stays there for the rest of
    // the clip. The empty path means the dragon itself.
    clip.SetCurve("", AnimatedProperty::LocalPositionX, AnimationCurve::EaseInOut(0, -11, 1.6f, 2.2f));
    clip.SetCurve("", AnimatedProperty::LocalPositionY, AnimationCurve::EaseInOut(0, 9, 1.6f, 4.2f));
    clip.AddEvent(AnimationEvent(0.0f, "PlaySound", Sound(TowerAnimationSoundType::FlightSound1)));
    clip.AddEvent(AnimationEvent(0.5f, "PlaySound", Sound(TowerAnimationSoundType::WingsSound)));
    clip.AddEvent(AnimationEvent(0.8f, "PlaySound", Sound(TowerAnimationSoundType::Melody1)));
    clip.AddEvent(AnimationEvent(1.0f, "InitiateTowerApproach"));
    clip.AddEvent(AnimationEvent(1.2f, "PlaySound", Sound(TowerAnimationSoundType::Melody2)));
    // Timed to the last key of the flight, when the dragon reaches the tower.
    clip.AddEvent(AnimationEvent(1.6f, "PlaySound", Sound(TowerAnimationSoundType::GrabSound)));
    clip.AddEvent(AnimationEvent(1.8f, "PlaySound", Sound(TowerAnimationSoundType::FireSound)));
    clip.AddEvent(AnimationEvent(2.0f, "PlaySound", Sound(TowerAnimationSoundType::Melody3)));
    clip.AddEvent(AnimationEvent(2.2f, "InitiateCameraMovement"));
    return clip;
}

void BuildScene(engine::Scene&) {
    GameObject* cameras = GameObject::Create("Cameras");
    // The controller is given this parent, so a move of it carries the camera along and keeps the
    // camera's own offset of -10 in depth.
    cameras->transform()->setLocalPosition({0, GameTowerAnimationScene::CamerasStartY, 0});
    GameObject* cameraObject = GameObject::Create("Main Camera", cameras->transform());
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = 5.0f;
    cameraObject->transform()->setLocalPosition({0, 0, -10});

    // The night sky goes with the camera and covers its view at any zoom and screen shape; the
    // hill and the tower stand in the world, the tower's top where the dragon's flight ends.
    GameObject* night = SpriteObject("Night", cameraObject->transform(), "Textures/Tower/Tower Night", {0, 0, 10}, -100);
    // The picture becomes about 18.4 units high, against the 12 of the widest view used here. Its
    // depth of 10 under the camera cancels the camera's -10.
    night->transform()->setLocalScale({kNightScale, kNightScale, 1});
    GameObject* world = GameObject::Create("Tower World");
    GameObject* hill = SpriteObject("Hill", world->transform(), "Textures/Play Field/Hills Near", {0, -2.6f, 0}, -70);
    hill->transform()->setLocalScale({3.2f, 1.6f, 1});
    GameObject* tower = SpriteObject("Tower", world->transform(), "Textures/Play Field/Tower", {3.0f, -3.6f, 0}, -50);
    tower->transform()->setLocalScale({1.45f, 1.45f, 1});

    // Placed at the flight's first keys, so it stands out at the left before the clip has moved
    // it.
    GameObject* dragon = SpriteObject("Dragon", world->transform(), "Textures/Play Field/Dragon", {-11, 9, 0}, -40);
    auto* animator = dragon->AddComponent<engine::Animator>();
    animator->AddState("Flight", FlightClip());
    // "Fire" and "Stop Fire" have no curves, so they change nothing in the picture and serve as
    // states of the animator. "Fire" loops, so it does not end by itself.
    engine::AnimationClip fire;
    fire.name = "Fire";
    fire.length = 0.5f;
    fire.wrapMode = engine::WrapMode::Loop;
    animator->AddState("Fire", fire);
    engine::AnimationClip stop;
    stop.name = "Stop Fire";
    stop.length = 0.5f;
    animator->AddState("Stop Fire", stop);
    // Needs no trigger: the animator goes on to "Fire" when the flight has played to its end.
    animator->AddExitTransition("Flight", "Fire");

    auto* events = dragon->AddComponent<TowerAnimationEvents>();
    auto sound = [](const char* path) { return engine::Resources::Load<engine::AudioClip>(path); };
    // Three rising notes, which the flight's events call for at 0.8, 1.2 and 2.0 seconds.
    events->melody1Sound = sound("Sounds/Flute Notes/C6");
    events->melody2Sound = sound("Sounds/Flute Notes/E6");
    events->melody3Sound = sound("Sounds/Flute Notes/G6");

    GameObject* flames = GameObject::Create("Flames", world->transform());
    flames->transform()->setLocalPosition({4.0f, 4.0f, 0});
    for (int i = 0; i < 3; ++i) {
        GameObject* flame = GameObject::Create("Flame " + std::to_string(i), flames->transform());
        // Steps the flames down to the right. The third is offset by (1.6, -1.2), which puts it at
        // (5.6, 2.8) in the world.
        flame->transform()->setLocalPosition({0.8f * static_cast<float>(i), -0.6f * static_cast<float>(i), 0});
        auto* ps = flame->AddComponent<engine::ParticleSystem>();
        // Keeps the flames out until something starts them; the controller is given their parent
        // for this scene.
        ps->main().playOnAwake = false;
        ps->main().startLifetime = 0.6f;
        ps->main().startSpeed = 3.0f;
        ps->main().startSize = 0.5f;
        ps->main().startColor = {1.0f, 0.55f, 0.1f, 1};
        // With a lifetime of 0.6 seconds, a rate of 40 keeps about 24 particles alive in a flame,
        // and at speed 3 one travels about 1.8 units.
        ps->emission().rateOverTime = 40.0f;
    }

    GameObject* controllerObject = GameObject::Create("Game Tower Animation");
    auto* controller = controllerObject->AddComponent<GameTowerAnimationSceneController>();
    controller->dragonAnimator = animator;
    controller->towerAnimationEvents = events;
    controller->camerasParent = cameras->transform();
    controller->flamesParent = flames->transform();
    // The play scene's note-button view: a wider look, the tower kept at the right edge.
    controller->cameraPositionIncrement = {1.5f, 1.0f, 0};
    // Equal to the orthographicSize given to the camera above, so a change to one calls for the
    // other. From 5 to 6 the view grows from 10 to 12 units high.
    controller->referenceOrtographicSize = 5.0f;
    controller->cameraOrtographicSize = 6.0f;
}
}  // namespace

void GameTowerAnimationScene::Register() { SceneIdExtensions::Register(SceneId::GameTowerAnimation, BuildScene); }

}  // namespace tovrik
