/*
 * Builds the Story scene in code. Register ties BuildScene to the scene's id; BuildScene then
 * creates the camera, a canvas with the illustrated sections, the hidden question panel with its
 * two answers, and last the StorySceneController. The controller receives references to these
 * objects and does the rest: it steps through the sections and then shows the question.
 */
#include "gameplay/scenes/StoryScene.h"

#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/localization/Language.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/scenes/SceneId.h"
#include "framework/localization/LocalizedText.h"
#include "framework/widgets/ButtonAddons.h"
#include "gameplay/scenes/SceneUI.h"
#include "gameplay/scenes/StorySceneController.h"

namespace tovrik {

namespace {
using engine::AnimatedProperty;
using engine::AnimationCurve;
using engine::GameObject;

// Makes an answer button whose label shrinks to fit. The label is inset from the given rectangle:
// a button of 460 × 130 leaves 390 × 94 for the text, set 4 units below the middle.
engine::Button* ChoiceButton(engine::Transform* parent, const std::string& name, engine::Rect rect,
                             const std::string& sprite, const std::string& labelKey) {
    GameObject* go = SceneUI::Node(name, parent, rect);
    auto* image = SceneUI::AddImage(go, sprite);
    // AddImage switches this off, but the button needs its image to be hit by the pointer.
    image->raycastTarget = true;
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;
    ButtonAddons::AddTo(go);
    engine::TextUGUI* label =
        SceneUI::AddText(go->transform(), "Label", {0, -4, rect.width - 70, rect.height - 36}, 40, engine::Color::white());
    label->settings().autoSize = true;
    label->settings().fontSizeMin = 24;
    label->settings().fontSizeMax = 40;
    // The sizes above were written straight into the settings, so the text has to be told to lay
    // itself out again.
    label->SetDirty();
    LocalizedText::AddTo(label->gameObject(), labelKey);
    return button;
}

void BuildScene(engine::Scene&) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->AddComponent<engine::Camera>();
    cameraObject->transform()->setLocalPosition({0, 0, -10});

    GameObject* canvas = SceneUI::Canvas("Story Canvas");
    // Later children of the canvas are drawn over earlier ones, so the order must stay background,
    // sections, question.
    SceneUI::AddImage(SceneUI::Stretched("Background", canvas->transform()), "", {0.1f, 0.07f, 0.12f, 1});

    GameObject* sections = SceneUI::Stretched("Sections", canvas->transform());
    // Counts from 1 because the number is part of the asset names: the first pass uses
    // "Textures/Story/Story 1" and the text "tovrik/story/section-1". A higher SectionCount needs
    // a picture and a text for each added number.
    for (int i = 1; i <= StoryScene::SectionCount; ++i) {
        const std::string n = std::to_string(i);
        GameObject* section = SceneUI::Stretched("Section " + n, sections->transform());
        // The group lets the picture and caption fade as one.
        section->AddComponent<engine::CanvasGroup>();
        GameObject* picture = SceneUI::Node("Picture", section->transform(), {0, 80, 1500, 844});
        SceneUI::AddImage(picture, "Textures/Story/Story " + n);
        LocalizedText::AddTo(
            SceneUI::AddText(section->transform(), "Caption", {0, -430, 1500, 180}, 46, {1, 0.96f, 0.86f, 1})
                ->gameObject(),
            "tovrik/story/section-" + n);
        // A slow push-in on the picture while the section is read.
        auto* animation = section->AddComponent<engine::Animation>();
        // The curves find their target by the child's name, so "Picture" here must match the node
        // made above. In 8 seconds the scale goes from 1 to 1.06, which widens the picture from
        // 1500 to 1590 units; ClampForever then holds it there for a slow reader.
        engine::AnimationClip push;
        push.name = "Push In";
        push.length = 8;
        push.wrapMode = engine::WrapMode::ClampForever;
        push.SetCurve("Picture", AnimatedProperty::LocalScaleX, AnimationCurve::EaseInOut(0, 1, 8, 1.06f));
        push.SetCurve("Picture", AnimatedProperty::LocalScaleY, AnimationCurve::EaseInOut(0, 1, 8, 1.06f));
        animation->AddClip(push);
        // Left to start by itself, the push-in of a later section could be over before that
        // section is shown.
        animation->playAutomatically = false;
    }

    GameObject* question = SceneUI::Stretched("Question", canvas->transform());
    auto* questionGroup = question->AddComponent<engine::CanvasGroup>();
    GameObject* panel = SceneUI::Node("Panel", question->transform(), {0, 0, 1200, 620});
    SceneUI::AddImage(panel, "Textures/Menus/Dialog Panel");
    // The question is the title, in the band; below it, that the answer can change later.
    engine::TextUGUI* heading = SceneUI::AddText(panel->transform(), "Question Text", {0, 222, 1050, 90}, 48);
    // The title stays on a single line, as the band has no room for a second one.
    heading->setEnableWordWrapping(false);
    DialogTemplates::FitText(heading, 28);
    LocalizedText::AddTo(heading->gameObject(), "tovrik/story/question");
    engine::TextUGUI* hint = SceneUI::AddText(panel->transform(), "Question Hint", {0, 40, 1050, 190}, 40);
    DialogTemplates::FitText(hint, 24);
    LocalizedText::AddTo(hint->gameObject(), "tovrik/story/question-hint");
    // The two answers mirror each other around the panel's centre: one ends at -40 and the other
    // begins at 40, leaving a gap of 80 units.
    auto* recorder = ChoiceButton(panel->transform(), "Recorder Choice Button", {-270, -170, 460, 130},
                                  "Textures/Menus/Button", "tovrik/story/recorder-choice");
    auto* noRecorder = ChoiceButton(panel->transform(), "No Recorder Choice Button", {270, -170, 460, 130},
                                    "Textures/Menus/Button Orange", "tovrik/story/no-recorder-choice");
    // Stays hidden while the sections are read; the controller's OnEnd activates it.
    question->SetActive(false);

    // The controller sits on an object of its own outside the canvas, so hiding the question does
    // not stop its updates. Its Start reads the references below, so they must all be set here,
    // before it runs.
    GameObject* controllerObject = GameObject::Create("Story");
    auto* controller = controllerObject->AddComponent<StorySceneController>();
    controller->sectionsParent = sections->transform();
    controller->uiParent = question;
    controller->uiCanvasGroup = questionGroup;
    controller->recorderChoiceButton = recorder;
    controller->noRecorderChoiceButton = noRecorder;
    controller->transitionType = StorySectionTransitionType::SwapFade;
}
}  // namespace

void StoryScene::Register() { SceneIdExtensions::Register(SceneId::Story, BuildScene); }

}  // namespace tovrik
