/*
 * Builds the credits scene in code and hands its parts to the controller that plays them. Pictures
 * lie under one world root scaled from layout pixels to world units, while the rolling names and
 * the fader hang from a separate canvas. Register has to run before the scene is loaded, because
 * it stores both the scene's builder and the monster template that the swarm later instantiates by
 * path. The builder leaves the balloon's animator disabled, the names below the screen and the
 * fader opaque, and the controller takes over from that state.
 */
#include "gameplay/scenes/CreditsScene.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/ScrollRect.h"
#include "engine/render/SpriteAtlas.h"
#include "framework/scenes/SceneId.h"
#include "gameplay/scenes/CloudRotate.h"
#include "gameplay/scenes/CreditsGenerator.h"
#include "gameplay/scenes/CreditsSceneController.h"
#include "gameplay/scenes/DudadSwarm.h"
#include "gameplay/scenes/SceneUI.h"

namespace tovrik {

namespace {
using engine::AnimatedProperty;
using engine::AnimationCurve;
using engine::GameObject;
using engine::Vector3;

// The world is laid out in screen pixels (1080 high); sprites are 100 pixels a unit.
constexpr float kPixel = 0.01f;
// Undoes the sprite's 100 pixels a unit, so that under the world root one picture pixel is one
// layout pixel. A picture 512 pixels wide is 5.12 units, times 100 is 512 in the root's space, and
// times kPixel is 5.12 world units.
constexpr float kSpriteScale = 100.0f;

std::shared_ptr<engine::Sprite> Sprite(const std::string& path) { return engine::Resources::Load<engine::Sprite>(path); }

GameObject* Place(const std::string& name, engine::Transform* parent, Vector3 position) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->setLocalPosition(position);
    return go;
}

// The new object stays at its parent's origin, so callers place it through a parent made with
// Place or move it afterwards. The scale replaces the object's local scale, and passing less than
// kSpriteScale shrinks the picture, as the belly does with half.
GameObject* SpriteObject(const std::string& name, engine::Transform* parent, const std::string& sprite, int order,
                         float scale = kSpriteScale) {
    GameObject* go = GameObject::Create(name, parent);
    auto* r = go->AddComponent<engine::SpriteRenderer>(Sprite(sprite));
    r->sortingOrder = order;
    go->transform()->setLocalScale({scale, scale, 1});
    return go;
}

// Template function for one monster of the swarm. DudadSwarm depends on two names used here: it
// looks up the child "Belly" to change its picture and plays the state DudadSwarm::StateName, so
// renaming either has to be done on both sides.
GameObject* Vampie(engine::Transform* parent) {
    GameObject* go = GameObject::Create("Credits Vampie", parent);
    go->transform()->setLocalScale({0.6f, 0.6f, 1});
    SpriteObject("Body", go->transform(), "Textures/Credits/Credits Vampie", 20);
    GameObject* belly = SpriteObject("Belly", go->transform(), "Textures/Credits/Belly 0", 21, kSpriteScale * 0.5f);
    belly->transform()->setLocalPosition({0, -12, 0});
    auto* animator = go->AddComponent<engine::Animator>();
    engine::AnimationClip bob;
    bob.name = DudadSwarm::StateName;
    bob.length = 0.8f;
    bob.wrapMode = engine::WrapMode::Loop;
    // The body rises 14 pixels by 0.4 seconds and is back at 0 at 0.8, the clip's length, so the
    // loop closes without a jump. The curve is bound by the child's name "Body".
    AnimationCurve curve({{0, 0}, {0.4f, 14}, {0.8f, 0}});
    bob.SetCurve("Body", AnimatedProperty::LocalPositionY, curve);
    animator->AddState(DudadSwarm::StateName, bob);
    return go;
}

void BuildScene(engine::Scene&) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    // Half the view's height: 2 times 5.4 is 10.8 units, which is the 1080 layout pixels times
    // kPixel.
    camera->orthographicSize = 5.4f;
    cameraObject->transform()->setLocalPosition({0, 0, -10});

    GameObject* world = GameObject::Create("Credits World");
    world->transform()->setLocalScale({kPixel, kPixel, 1});
    GameObject* sky = Place("Sky", world->transform(), {0, 0, 0});
    // The sky picture (512 by 288, grey-white for tinting) covers the view on screens up to
    // 2.4 times wider than high, in the play field's day blue.
    GameObject* skyPicture = SpriteObject("Sky Picture", sky->transform(), "Textures/Play Field/Sky", -100);
    // Replaces the scale SpriteObject set. The width becomes 512 times 5.2, about 2662 pixels, and
    // the height 288 times 4.0, which is 1152, a little more than the 1080 of the view.
    skyPicture->transform()->setLocalScale({kSpriteScale * 5.2f, kSpriteScale * 4.0f, 1});
    if (auto* r = skyPicture->GetComponent<engine::SpriteRenderer>()) r->color = {0.55f, 0.78f, 0.96f, 1};
    // The controller slides this parent, while CloudRotate sits on the picture below it, so the
    // two are attached to different objects. The position given here is where the slide ends.
    GameObject* leftCloud = Place("Left Cloud", world->transform(), {-620, 330, 0});
    SpriteObject("Cloud", leftCloud->transform(), "Textures/Credits/Cloud", -80)->AddComponent<CloudRotate>();
    GameObject* rightCloud = Place("Right Cloud", world->transform(), {650, 260, 0});
    SpriteObject("Cloud", rightCloud->transform(), "Textures/Credits/Cloud", -80)->AddComponent<CloudRotate>()->speed =
        1.5f;
    // At y -540 the tower's origin lies on the bottom edge of the view.
    GameObject* tower = Place("Tower", world->transform(), {-700, -540, 0});
    SpriteObject("Tower Picture", tower->transform(), "Textures/Play Field/Tower", -50);

    GameObject* swarm = Place("Dudad Swarm", world->transform(), {-300, 0, 0});
    // DudadSwarm reads these fields in Start, so they have to be filled in before it runs. The
    // radius is in layout pixels because the swarm hangs under the scaled world root.
    auto* dudadSwarm = swarm->AddComponent<DudadSwarm>();
    dudadSwarm->monsterTemplate = CreditsScene::VampieTemplate;
    dudadSwarm->Radius = 180;
    dudadSwarm->RandomSeed = 2300;
    dudadSwarm->SwarmSize = 24;
    // Loads the pictures "Belly 0" to "Belly 6", from which the swarm draws one for a monster.
    for (int i = 0; i < 7; ++i) dudadSwarm->Bellies.push_back(Sprite("Textures/Credits/Belly " + std::to_string(i)));

    GameObject* balloon = Place("Balloon Dudad", world->transform(), {-760, -120, 0});
    SpriteObject("Balloon Picture", balloon->transform(), "Textures/Credits/Balloon Dudad", -40);
    auto* balloonAnimator = balloon->AddComponent<engine::Animator>();
    engine::AnimationClip rise;
    rise.name = "Rise";
    rise.length = 12;
    rise.wrapMode = engine::WrapMode::ClampForever;
    // The empty path means the animated object itself. The curve starts at -120, the height the
    // balloon is placed at, and ends at 700, above the view's top edge at 540; ClampForever then
    // holds it there.
    rise.SetCurve("", AnimatedProperty::LocalPositionY, AnimationCurve::EaseInOut(0, -120, 12, 700));
    balloonAnimator->AddState("Rise", rise);
    // Keeps the balloon still until the controller enables the animator during its sequence.
    balloonAnimator->setEnabled(false);

    GameObject* musicObject = GameObject::Create("Credits Music");
    auto* music = musicObject->AddComponent<engine::AudioSource>();
    // The length of this clip also sets how long the names scroll, so another piece of music
    // changes the speed of the roll.
    music->setClip(engine::Resources::Load<engine::AudioClip>("Sounds/Music/Credits"));

    GameObject* canvas = SceneUI::Canvas("Credits Canvas");
    // The names roll up the right side of the screen, from its bottom edge out at its top.
    GameObject* area = SceneUI::Node("Text Area", canvas->transform(), {0, 0, 900, 0});
    engine::RectTransform* areaRect = area->rectTransform();
    // The area is stretched from the bottom to the top of the canvas, so its height of 0 adds
    // nothing to the canvas height. It hangs from the right edge, 60 in from it.
    areaRect->setAnchorMin({1, 0});
    areaRect->setAnchorMax({1, 1});
    areaRect->setPivot({1, 0.5f});
    areaRect->setAnchoredPosition({-60, 0});
    area->AddComponent<engine::RectMask2D>();
    GameObject* content = SceneUI::Node("Text Content", area->transform(), {0, 0, 880, 2000});
    engine::RectTransform* contentRect = content->rectTransform();
    // Anchored at the area's bottom with the pivot at its own top, the text starts just below the
    // visible area, hidden by the mask. With a text 2000 high and an area 1080 high, a move up by
    // 3080 brings its bottom edge to the area's top.
    contentRect->setAnchorMin({0.5f, 0});
    contentRect->setAnchorMax({0.5f, 0});
    contentRect->setPivot({0.5f, 1});
    contentRect->setAnchoredPosition({0, 0});
    auto* text = content->AddComponent<engine::TextUGUI>();
    text->setAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Top);
    text->setRichText(true);
    text->raycastTarget = false;
    // The atlas has to be set for the inline pictures in the credits text to be found by name.
    text->settings().spriteAtlas = engine::Resources::Load<engine::SpriteAtlas>(CreditsGenerator::SpriteSetPath);
    text->SetDirty();
    // The text rolls through the area as through a scroll view that nobody drags.
    auto* roll = area->AddComponent<engine::ScrollRect>();
    roll->content = content->rectTransform();
    roll->horizontal = false;
    // Unrestricted movement keeps the scroll view from pulling the text back while it lies outside
    // the area, which is where the roll starts and ends.
    roll->movementType = engine::ScrollRect::MovementType::Unrestricted;
    roll->inertia = false;
    auto* generator = canvas->AddComponent<CreditsGenerator>();
    generator->textAreaTransform = area->rectTransform();
    generator->textContent = text;
    // Made last under the canvas, so it is drawn over the names. It starts opaque black and hides
    // the scene until the controller fades it out.
    auto* fader = SceneUI::AddImage(SceneUI::Stretched("Fader", canvas->transform()), "", {0, 0, 0, 1});

    GameObject* controllerObject = GameObject::Create("Credits");
    auto* controller = controllerObject->AddComponent<CreditsSceneController>();
    controller->FaderImage = fader;
    controller->DudadSwarmTransform = swarm->transform();
    controller->BalloonDudadAnimator = balloonAnimator;
    controller->TowerTransform = tower->transform();
    controller->LeftCloudTransform = leftCloud->transform();
    controller->RightCloudTransform = rightCloud->transform();
    controller->SkyTransform = sky->transform();
    controller->musicAudioSource = music;
    controller->creditsGenerator = generator;
}
}  // namespace

// Stores the two functions; no scene object is made until they are called.
void CreditsScene::Register() {
    engine::Templates::Register(VampieTemplate, &Vampie);
    SceneIdExtensions::Register(SceneId::Credits, BuildScene);
}

}  // namespace tovrik
