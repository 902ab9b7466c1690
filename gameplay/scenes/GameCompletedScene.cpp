/*
 * Builds the ending scene: a book and a certificate lying on the same spot, an animator that swaps
 * them, a fader and two sound sources. The animator waits in a resting state until the controller
 * sets its trigger, then plays the opening once asked. The controller gets its texts, sources and
 * clips here and fills or plays them itself when the scene starts, so the text objects are created
 * without content.
 */
#include "gameplay/scenes/GameCompletedScene.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/scenes/SceneId.h"
#include "gameplay/scenes/GameCompletedSceneController.h"
#include "gameplay/scenes/SceneUI.h"

namespace tovrik {

namespace {
using engine::AnimatedProperty;
using engine::AnimationCurve;
using engine::GameObject;

// Shared by the clip's length and its last keys, so the swap and the widening end with the clip.
constexpr float kOpenDuration = 0.6f;

void BuildScene(engine::Scene&) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->AddComponent<engine::Camera>();
    cameraObject->transform()->setLocalPosition({0, 0, -10});

    GameObject* canvas = SceneUI::Canvas("Ending Canvas");
    SceneUI::AddImage(SceneUI::Stretched("Background", canvas->transform()), "", {0.16f, 0.1f, 0.07f, 1});

    GameObject* pages = SceneUI::Stretched("Pages", canvas->transform());
    GameObject* book = SceneUI::Node("Book", pages->transform(), {0, 0, 1560, 780});
    SceneUI::AddImage(book, "Textures/Game Completed/Book Open");
    // The right page, inside its curved edges.
    auto* bookText = SceneUI::AddText(book->transform(), "Picture Text", {360, -10, 560, 460}, 44);
    // The text comes from the language tables and varies in length, so its size may shrink from 44
    // down to 26 to fit the page.
    bookText->settings().autoSize = true;
    bookText->settings().fontSizeMin = 26;
    bookText->settings().fontSizeMax = 44;
    bookText->SetDirty();

    GameObject* certificate = SceneUI::Node("Certificate", pages->transform(), {0, 0, 1300, 950});
    SceneUI::AddImage(certificate, "Textures/Game Completed/Certificate");
    auto* congratulations =
        SceneUI::AddText(certificate->transform(), "Congratulations Text", {0, 170, 1000, 260}, 64);
    // Between the certificate's lines and its seal.
    auto* finished = SceneUI::AddText(certificate->transform(), "Game Finished Text", {0, -62, 1000, 120}, 46);
    finished->settings().autoSize = true;
    finished->settings().fontSizeMin = 28;
    finished->settings().fontSizeMax = 46;
    finished->SetDirty();
    // Hidden until the "Open" clip switches it on through its Active curve, which finds it by the
    // name "Certificate".
    certificate->SetActive(false);

    // The book's open page swaps to the certificate halfway through the opening.
    auto* animator = pages->AddComponent<engine::Animator>();
    // A state without curves: it changes nothing and leaves the book as built while the animator
    // waits for the trigger.
    engine::AnimationClip closed;
    closed.name = "Book";
    closed.wrapMode = engine::WrapMode::Loop;
    animator->AddState("Book", closed);
    engine::AnimationClip open;
    open.name = "Open";
    open.length = kOpenDuration;
    // The two Active lines cross at 0.5 after 0.3 seconds, one falling and one rising, which makes
    // the swap. The eased width is then halfway between 0.2 and 1, so the certificate appears at
    // 0.6 of its width and opens out to the full width by 0.6 seconds.
    open.SetCurve("Book", AnimatedProperty::Active, AnimationCurve::Linear(0, 1, kOpenDuration, 0));
    open.SetCurve("Certificate", AnimatedProperty::Active, AnimationCurve::Linear(0, 0, kOpenDuration, 1));
    open.SetCurve("Certificate", AnimatedProperty::LocalScaleX, AnimationCurve::EaseInOut(0, 0.2f, kOpenDuration, 1));
    animator->AddState("Open", open);
    // The trigger's name has to match the one the controller sets in Skip.
    animator->AddTransition("Book", "Open", "OnClick");

    // Last under the canvas, so it covers the pages when the controller fades it in; until then it
    // is fully transparent.
    GameObject* fader = SceneUI::Stretched("Fader", canvas->transform());
    auto* faderImage = SceneUI::AddImage(fader, "", {0, 0, 0, 0});

    GameObject* controllerObject = GameObject::Create("Game Completed");
    // Makes a silent source under the controller's object. It has no clip yet, as the controller
    // assigns one each time it plays something.
    auto source = [&](const char* name) {
        GameObject* go = GameObject::Create(name, controllerObject->transform());
        auto* s = go->AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
        return s;
    };
    auto* soundSource = source("Sounds");
    auto* themeSource = source("Themes");
    auto* controller = controllerObject->AddComponent<GameCompletedSceneController>();
    controller->SceneAnimator = animator;
    controller->FaderImage = faderImage;
    controller->bookText = bookText;
    controller->certificateCongratulationsText = congratulations;
    controller->certificateGameFinishedText = finished;
    controller->soundSource = soundSource;
    controller->themeSource = themeSource;
    auto clip = [](const char* path) { return engine::Resources::Load<engine::AudioClip>(path); };
    // The first two clips are played at the start and the other two after the book has opened.
    // PlayOn skips a null clip, so one that did not load costs its sound and nothing else.
    controller->OpeningBookSound = clip("Sounds/Buttons/Up");
    controller->OpeningBookThemeSound = clip("Sounds/Music/Menu");
    controller->CertificateSound = clip("Sounds/Unlock");
    controller->CertificateThemeSound = clip("Sounds/Music/Credits");
}
}  // namespace

void GameCompletedScene::Register() { SceneIdExtensions::Register(SceneId::GameCompleted, BuildScene); }

}  // namespace tovrik
