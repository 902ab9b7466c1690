/*
 * Walks the story cut scene with key presses and button clicks, from its four sections through the
 * closing question about the input mode to the scene it leaves for. The fixture opens the scene
 * with a chosen section change and reads the state back from which sections and panels are active.
 * The profile is checked twice, in memory and as parsed from its file, so a choice that was set
 * but not saved is noticed. Presses must leave enough frames for a fade when the state after it
 * matters.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/platform/FileAccess.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogKinds.h"
#include "gameplay/scenes/StoryScene.h"
#include "gameplay/scenes/StorySceneController.h"
#include "tests/gameplay/scenes/CutSceneFixture.h"

namespace tovrik {
namespace {

using engine::KeyCode;

struct Story : test::CutSceneFixture {
    StorySceneController* controller = nullptr;

    void SetUp() override {
        CutSceneFixture::SetUp();
        StoryScene::Register();
    }
    // Opens the story with the given section change; the controller has not started yet.
    void OpenStory(StorySectionTransitionType type) {
        Open(StoryScene::SceneName);
        controller = Find<StorySceneController>();
        ASSERT_NE(controller, nullptr);
        // Must be written before the step below, which is the frame that starts the controller.
        controller->transitionType = type;
        host.Step(1);
    }
    // One flag for each section in child order; during a fade two of them can be true.
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (int i = 0; i < controller->sectionsParent->childCount(); ++i)
            out.push_back(controller->sectionsParent->GetChild(i)->gameObject()->activeSelf());
        return out;
    }
    // One frame is enough to see an instant change or the start of a fade; callers pass 40, about
    // 0.67 s, to let a fade finish.
    void Press(KeyCode key, int framesAfter = 1) {
        host.PressKey(key);
        host.Step(framesAfter);
    }
    bool QuestionShown() const { return controller->uiParent->activeSelf(); }
    // The stored profile as read back from its file, or null.
    static std::unique_ptr<UserProfile> Stored(const std::string& name) {
        const auto path = UserProfile::ProfilePath(name);
        if (!engine::FileAccess::Exists(path)) return nullptr;
        auto text = engine::FileAccess::ReadAllText(path);
        return text ? UserProfile::Parse(*text) : nullptr;
    }
    // Looks the dialog up by name on every call, so null means none is open and a pointer from an
    // earlier call is not reused after it closes.
    static ConfirmationDialog* OpenDialog() {
        auto* go = engine::GameObject::Find("Confirmation Dialog");
        return go ? go->GetComponent<ConfirmationDialog>() : nullptr;
    }
};

TEST_F(Story, SectionsStepForwardAndBackThenTheQuestionFadesIn) {
    using T = StorySectionTransitionType;
    for (T type : {T::Instant, T::SwapFade}) {
        SCOPED_TRACE(static_cast<int>(type));
        OpenStory(type);
        EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false}));
        Press(KeyCode::LeftArrow);  // at the start: section 0 again
        EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false}));

        Press(KeyCode::RightArrow);
        if (type == T::SwapFade) {
            // The new section fades in over the old one, which goes when the fade is done.
            EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false, false}));
            auto* group = controller->sectionsParent->GetChild(1)->gameObject()->GetComponent<engine::CanvasGroup>();
            EXPECT_GT(group->alpha(), 0.0f);
            EXPECT_LT(group->alpha(), 1.0f);
            // Waits a little over half a second, after which the fade must be complete and the old
            // section gone.
            host.StepSeconds(0.55);
            EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
        }
        EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false}));
        Press(KeyCode::LeftArrow);  // backward swaps at once
        EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false}));

        host.StepSeconds(3);  // no section moves on by itself
        EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false}));
        // Three different forward keys lead from section 0 to section 3. The 40 frames after each
        // let the fade end, or two sections would still be shown.
        for (KeyCode key : {KeyCode::Space, KeyCode::Return, KeyCode::KeypadEnter}) Press(key, 40);
        EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true}));
        EXPECT_FALSE(QuestionShown());

        // The fourth forward input, at the last section, brings up the question instead of another
        // section.
        Press(KeyCode::Mouse0);
        EXPECT_TRUE(QuestionShown());
        host.StepSeconds(0.55);
        EXPECT_FLOAT_EQ(controller->uiCanvasGroup->alpha(), 1.0f);
        // The last section stays behind the question with instant changes only.
        EXPECT_EQ(Shown()[3], type == T::Instant);
        // After the end the sequence ignores input: Escape no longer leaves.
        Press(KeyCode::Escape, 30);
        EXPECT_EQ(Active(), StoryScene::SceneName);
    }
}

TEST_F(Story, TheRecorderChoiceSetsAndSavesTheModeAndOpensTheSongSelection) {
    auto profile = MakeProfile("Ada");
    // Starting from the other mode makes the recorder choice a real change, which the counter
    // below can register.
    profile->SetGameInputType(GameInputType::Buttons);
    int changes = 0;
    // The comparison adds 1 for a change to the recorder and 0 for any other.
    profile->OnGameInputTypeChanged.Add([&](GameInputType t) { changes += t == GameInputType::Recorder; });
    OpenStory(StorySectionTransitionType::Instant);
    // Three presses walk from section 0 to section 3 and the fourth opens the question; instant
    // changes need no waiting between them.
    for (int i = 0; i < 4; ++i) Press(KeyCode::Space);
    ASSERT_TRUE(QuestionShown());

    controller->recorderChoiceButton->onClick.Invoke();
    controller->recorderChoiceButton->onClick.Invoke();  // a second click changes nothing more
    EXPECT_EQ(profile->GetGameInputType(), GameInputType::Recorder);
    EXPECT_EQ(changes, 1);
    // Read from the file rather than from the active profile, so this fails if the choice was not
    // saved.
    auto stored = Stored("Ada");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetGameInputType(), GameInputType::Recorder);
    ASSERT_TRUE(StepUntilActive("Music Selection", 120));
    EXPECT_EQ(unloads, (std::vector<std::string>{StoryScene::SceneName}));
}

TEST_F(Story, TheNoteButtonsNeedAConfirmationAndACancelLeavesTheQuestion) {
    auto profile = MakeProfile("Bo");
    OpenStory(StorySectionTransitionType::SwapFade);
    for (int i = 0; i < 4; ++i) Press(KeyCode::Space, 40);
    ASSERT_TRUE(QuestionShown());

    controller->noRecorderChoiceButton->onClick.Invoke();
    ConfirmationDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->questionText->text(), Language::Get("activate-no-recorder-mode"));
    // The dialog is answered once it reports that it takes input, which is not assumed in the
    // frame it opens.
    ASSERT_TRUE(host.StepUntil([&] { return dialog->IsInteractive(); }, 120));
    dialog->Cancel();
    // Gives the dialog time to close and be removed, so that the lookup by name finds nothing.
    host.StepSeconds(1);
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_TRUE(QuestionShown());
    EXPECT_EQ(profile->GetGameInputType(), GameInputType::Recorder);
    // No stored profile under this name shows that neither asking nor cancelling wrote one.
    EXPECT_EQ(Stored("Bo"), nullptr);
    EXPECT_EQ(Active(), StoryScene::SceneName);

    controller->noRecorderChoiceButton->onClick.Invoke();
    // A fresh lookup is needed, since the first dialog is gone and its pointer with it.
    dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(host.StepUntil([&] { return dialog->IsInteractive(); }, 120));
    dialog->Confirm();
    EXPECT_EQ(profile->GetGameInputType(), GameInputType::Buttons);
    auto stored = Stored("Bo");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetGameInputType(), GameInputType::Buttons);
    EXPECT_TRUE(StepUntilActive("Music Selection", 120));
}

TEST_F(Story, EscapeLeavesForTheMainMenuWithoutTouchingTheProfile) {
    // With 0 presses Escape comes on the untouched first section; with 2 it comes one frame after
    // the second press, while a section is still fading in.
    for (int forwardPresses : {0, 2}) {
        SCOPED_TRACE(forwardPresses);
        auto profile = MakeProfile("Cy");
        // A mode other than the recorder, so a leaving path that set the recorder would show
        // below.
        profile->SetGameInputType(GameInputType::Buttons);
        OpenStory(StorySectionTransitionType::SwapFade);
        for (int i = 0; i < forwardPresses; ++i) Press(KeyCode::RightArrow);
        Press(KeyCode::Escape);
        ASSERT_TRUE(StepUntilActive("Main Menu", 120));
        EXPECT_EQ(profile->GetGameInputType(), GameInputType::Buttons);
        EXPECT_EQ(Stored("Cy"), nullptr);
    }
}

}  // namespace
}  // namespace tovrik
