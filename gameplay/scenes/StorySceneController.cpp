/*
 * Leads the player through the story and stores the answer to its closing question. Start connects
 * the answer buttons and wraps the sections in a visual sequence, which Update drives each frame.
 * When the sequence ends it calls OnEnd, which either leaves for the main menu or fades in the
 * question. Both answers finish in Choose, which saves the input mode and opens the song
 * selection.
 */
#include "gameplay/scenes/StorySceneController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/widgets/VisualSequenceManager.h"
#include "music/profiles/UserProfile.h"

namespace tovrik {

namespace {
void Load(SceneId id) {
    SceneLoader::LoadScene(id, false, SceneLoaderConfiguration::FadeOutSceneDuration,
                           SceneLoaderConfiguration::FadeInSceneDuration);
}
}  // namespace

// Constructor and destructor are defined here because the header only declares
// VisualSequenceManager, and the unique_ptr needs the complete type to delete it.
StorySceneController::StorySceneController() = default;
StorySceneController::~StorySceneController() = default;

void StorySceneController::Start() {
    if (recorderChoiceButton) recorderClickId_ = recorderChoiceButton->onClick.Add([this] { OnRecorderChoice(); });
    if (noRecorderChoiceButton)
        noRecorderClickId_ = noRecorderChoiceButton->onClick.Add([this] { OnNoRecorderChoice(); });

    // The sequence keeps this callback, so it holds a checked reference and does nothing once the
    // controller is gone.
    auto onEnd = [self = engine::Ref<StorySceneController>(this)](bool wasForced) {
        if (self) self->OnEnd(wasForced);
    };
    std::shared_ptr<VisualSequenceManager::VisualSequence> sequence;
    if (transitionType == StorySectionTransitionType::Instant)
        sequence = std::make_shared<InstantAnimatedVisualSequence>(sectionsParent.get(), onEnd);
    else
        sequence = std::make_shared<SwapFadeAnimatedVisualSequence>(sectionsParent.get(), onEnd);
    sequenceManager = std::make_unique<VisualSequenceManager>(std::move(sequence));
}

void StorySceneController::Update() {
    if (sequenceManager) sequenceManager->Update(true);
}

void StorySceneController::OnDestroy() {
    if (recorderChoiceButton) recorderChoiceButton->onClick.Remove(recorderClickId_);
    if (noRecorderChoiceButton) noRecorderChoiceButton->onClick.Remove(noRecorderClickId_);
}

void StorySceneController::OnEnd(bool wasForced) {
    if (wasForced) {
        Load(SceneId::MainMenu);
        return;
    }
    // The group is made transparent before the object is activated, so the question does not flash
    // up at full strength before the fade.
    if (uiCanvasGroup) uiCanvasGroup->setAlpha(0);
    if (uiParent) uiParent->SetActive(true);
    if (uiCanvasGroup) engine::DOFade(uiCanvasGroup.get(), 1.0f, QuestionFadeDuration);
    // The keys start on the first answer: the arrows change it, Return gives it.
    if (engine::EventSystem* es = engine::EventSystem::current(); es && recorderChoiceButton)
        es->SetSelectedGameObject(recorderChoiceButton->gameObject());
}

void StorySceneController::OnRecorderChoice() { Choose(GameInputType::Recorder); }

// This answer is confirmed in a dialog first, and only confirming reaches Choose. If the dialog is
// dismissed, chosen_ stays false and both answers remain open. The early return keeps the dialog
// from appearing once an answer has been given.
void StorySceneController::OnNoRecorderChoice() {
    if (chosen_) return;
    engine::Ref<StorySceneController> self(this);
    ConfirmationDialog::Create(Language::Get(NoRecorderQuestionKey), [self] {
        if (self) self->Choose(GameInputType::Buttons);
    });
}

void StorySceneController::Choose(GameInputType type) {
    // A second click while the song selection loads would save and load again.
    if (chosen_) return;
    chosen_ = true;
    if (auto profile = UserProfile::Active()) {
        // The mode must be set before the scores are loaded, since it decides which scores those
        // are.
        profile->SetGameInputType(type);
        UserProfile::Save();
        // Each mode keeps its own scores: the chosen mode's are the ones a win updates.
        profile->LoadScores();
    } else {
        engine::Log::Error("StorySceneController: no active profile to store the input mode in");
    }
    // Reached without a profile too: the error is logged, the answer is not stored, and the song
    // selection still opens.
    Load(SceneId::MusicSelection);
}

}  // namespace tovrik
