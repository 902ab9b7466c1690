#pragma once
// The frame story of a new profile: sections stepped through forward and backward, then the
// question whether the player plays with a recorder or with the note buttons. The answer is
// stored in the profile and the song selection opens; Escape leaves for the main menu and
// leaves the profile as it was.
#include <memory>

#include "engine/core/Component.h"
#include "gameplay/scenes/AnimatedVisualSequence.h"
#include "music/profiles/GameInputType.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Transform;
}  // namespace engine

namespace tovrik {

class VisualSequenceManager;

class StorySceneController : public engine::Component {
public:
    static constexpr float QuestionFadeDuration = 0.5f;
    static constexpr const char* NoRecorderQuestionKey = "activate-no-recorder-mode";

    // Set in the scene.
    engine::Ref<engine::Transform> sectionsParent;
    engine::Ref<engine::GameObject> uiParent;
    engine::Ref<engine::CanvasGroup> uiCanvasGroup;
    engine::Ref<engine::Button> recorderChoiceButton;
    engine::Ref<engine::Button> noRecorderChoiceButton;
    StorySectionTransitionType transitionType = StorySectionTransitionType::SwapFade;

    std::unique_ptr<VisualSequenceManager> sequenceManager;

    void OnRecorderChoice();
    void OnNoRecorderChoice();
    bool HasChosen() const { return chosen_; }

    StorySceneController();
    ~StorySceneController() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnEnd(bool wasForced);
    void Choose(GameInputType type);

    bool chosen_ = false;
    int recorderClickId_ = 0, noRecorderClickId_ = 0;
};

}  // namespace tovrik
