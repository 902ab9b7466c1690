/*
 * Opens the game's dialogs in a simulated host and checks their whole life, from the open
 * animation through an answer by mouse, key or call to the close animation and destruction. Every
 * open dialog takes one input priority and one camera depth from static stacks, and many tests
 * watch that these come back when it closes. Creating a dialog only shows it; it accepts answers
 * after the first frame, so most tests step once before they act. Other tests cover labels,
 * titles, layout and the hooks through which other systems ask for a confirmation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/Toggle.h"
#include "engine/tween/DOTween.h"
#include "framework/dialogs/DialogAnimation.h"
#include "framework/dialogs/DialogClickBlocker.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/input/InputContextComponent.h"
#include "framework/input/InputContextManager.h"
#include "framework/audio/MicrophoneManager.h"
#include "framework/localization/Language.h"
#include "framework/widgets/URLController.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::GameObject;
using engine::Ref;

// The dialog stacks, input contexts and language are static, so they are reset both before and
// after each test. Otherwise a dialog left open by one test would shift the priorities and depths
// that the next one expects.
struct Dialogs : ::testing::Test {
    test::TestHost host;
    std::vector<std::string> events;

    void SetUp() override {
        engine::Screen::SetSize(1280, 720);
        Dialog::ResetStacks();
        InputContextManager::Reset();
        Language::ResetForTests();
        auto* manager = GameObject::Create("[Input]");
        manager->AddComponent<InputContextManager>();
        auto* es = GameObject::Create("EventSystem");
        es->AddComponent<engine::EventSystem>();
        es->AddComponent<engine::StandaloneInputModule>();
        DialogTemplates::RegisterAll();
        // These come after RegisterAll, which installs the game's label providers. Cleared, a
        // button without a given text has an empty label and the tests need no language table.
        InformationDialog::GetDefaultConfirmText = nullptr;
        ConfirmationDialog::GetDefaultConfirmText = nullptr;
        ConfirmationDialog::GetDefaultCancelText = nullptr;
    }
    void TearDown() override {
        Dialog::ResetStacks();
        InputContextManager::Reset();
        Language::ResetForTests();
    }

    // Records every event of the dialog as its name.
    void Record(Dialog* d) {
        auto add = [this](engine::Event<>& e, const char* name) {
            // Only the pointer to the name is captured, which is enough because Record passes
            // string literals.
            e.Add([this, name] { events.emplace_back(name); });
        };
        add(d->OnOpen, "open");
        add(d->OnClose, "close");
        add(d->OnEndOpenAnimation, "endOpen");
        add(d->OnBeforeDestroy, "beforeDestroy");
        add(d->OnConfirm, "confirm");
        add(d->OnCancel, "cancel");
        add(d->OnEndAnimationAfterConfirm, "afterConfirm");
        add(d->OnEndAnimationAfterCancel, "afterCancel");
    }
    static int PriorityOf(Dialog* d) { return d->inputContext->Context()->Priority(); }
};

// The stacks start at 10000 for priorities and 50 for depths. A new dialog gets the highest entry
// plus one, so the newest one is on top for both input and drawing.
TEST_F(Dialogs, StacksHandOutPrioritiesAndDepthsAboveEveryOpenDialog) {
    auto* a = ConfirmationDialog::Create("a");
    auto* b = ConfirmationDialog::Create("b");
    EXPECT_EQ(PriorityOf(a), 10001);
    EXPECT_EQ(PriorityOf(b), 10002);
    EXPECT_EQ(a->dialogCamera->depth, 51);
    EXPECT_EQ(b->dialogCamera->depth, 52);
    host.Step();
    EXPECT_TRUE(InputContextManager::IsLive(b->inputContext->Context().get()));

    a->Close();
    // The entry of a is gone as soon as Close is called, not when its animation ends. b still
    // holds 10002, so the next dialog gets 10003 and the freed 10001 is not handed out below an
    // open dialog.
    EXPECT_EQ(Dialog::GlobalContextPriority, 10002);
    EXPECT_EQ(Dialog::GlobalCameraDepth, 52);
    auto* c = ConfirmationDialog::Create("c");
    EXPECT_EQ(PriorityOf(c), 10003);
    EXPECT_EQ(c->dialogCamera->depth, 53);
    EXPECT_EQ(Dialog::GlobalContextPriorities, (std::vector<int>{10000, 10002, 10003}));
    EXPECT_EQ(Dialog::GlobalCameraDepths, (std::vector<float>{50, 52, 53}));

    b->Close(true);
    c->Close(true);
    EXPECT_EQ(Dialog::GlobalContextPriorities, (std::vector<int>{10000}));
    EXPECT_EQ(Dialog::GlobalCameraDepths, (std::vector<float>{50}));
    EXPECT_EQ(Dialog::GlobalContextPriority, 10000);
    EXPECT_EQ(Dialog::GlobalCameraDepth, 50);
}

TEST_F(Dialogs, ExtraCamerasKeepTheirOrderAboveTheStack) {
    engine::Templates::Register("Dialogs/Test Cameras", [](engine::Transform* parent) {
        auto* d = DialogTemplates::BuildFrame<Dialog>("Cameras", parent, {400, 300});
        // The list order is the reverse of the depth order, so the checks can tell which of the
        // two decides the new depths.
        for (float depth : {5.0f, 3.0f}) {
            auto* cam = GameObject::Create("Extra", d->transform())->AddComponent<engine::Camera>();
            cam->depth = depth;
            d->extraCameras.emplace_back(cam);
        }
        return d->gameObject();
    });
    Dialog* d = Dialog::Create("Dialogs/Test Cameras");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->dialogCamera->depth, 51);
    EXPECT_EQ(d->extraCameras[1]->depth, 52);  // was 3
    EXPECT_EQ(d->extraCameras[0]->depth, 53);  // was 5
    // Only the highest camera is recorded, one entry per dialog. The next dialog would start at
    // 54, above the extra cameras too, and a single release at the close clears it.
    EXPECT_EQ(Dialog::GlobalCameraDepths, (std::vector<float>{50, 53}));
    d->Close();
    EXPECT_EQ(Dialog::GlobalCameraDepths, (std::vector<float>{50}));
    EXPECT_EQ(Dialog::GlobalCameraDepth, 50);
}

TEST_F(Dialogs, ConfirmByButtonRaisesEventsInOrderAndEndsAfterTheCloseAnimation) {
    auto* d = ConfirmationDialog::Create("Sure?");
    // The reference turns empty when the dialog is destroyed. The raw pointer d would not show
    // that and must not be used afterwards.
    Ref<Dialog> ref(d);
    Record(d);
    // A dialog that has just been created is visible but ignores answers until the next frame.
    EXPECT_FALSE(d->IsInteractive());
    host.Step();
    EXPECT_TRUE(d->IsInteractive());
    EXPECT_EQ(events, (std::vector<std::string>{"open"}));
    host.StepSeconds(0.5);
    EXPECT_EQ(events.back(), "endOpen");
    EXPECT_NEAR(d->DialogTransform->localScale().x, 1.0f, 1e-5f);

    events.clear();
    ASSERT_TRUE(host.Click("Confirmation Dialog/Panel/Confirm Button"));
    host.Step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"close", "confirm"}));
    EXPECT_EQ(Dialog::GlobalContextPriorities, (std::vector<int>{10000}));
    // The full close takes 0.0875 s, a little over five frames at 60 per second. Two frames after
    // the click the dialog is closing but still exists, so d can be read here.
    EXPECT_NEAR(d->dialogAnimation->LastCloseFadeDuration(), 0.075f, 1e-5f);
    EXPECT_NEAR(d->dialogAnimation->LastCloseScaleDuration(), 0.0875f, 1e-5f);
    ASSERT_TRUE(host.StepUntil([&] { return !ref; }, 30));
    // The destruction and the "after" event wait for the animation, while confirm itself is raised
    // at once.
    EXPECT_EQ(events, (std::vector<std::string>{"close", "confirm", "beforeDestroy", "afterConfirm"}));
}

TEST_F(Dialogs, ClicksBeforeTheOpenOrAfterTheFirstAreIgnored) {
    int confirms = 0;
    auto* d = ConfirmationDialog::Create("Sure?", [&] { ++confirms; });
    d->Confirm();  // not interactive yet
    EXPECT_EQ(confirms, 0);
    EXPECT_TRUE(d->IsShowing());
    host.Step();
    d->Confirm();
    // The first answer settles the dialog. A double click or a late cancel must neither run the
    // callback again nor change the recorded reason.
    d->Confirm();
    d->Cancel();
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(d->CompletionReason(), DialogCompletionReason::Confirm);
}

TEST_F(Dialogs, InstantCloseEndsInsideCloseBeforeOnClose) {
    auto* d = InformationDialog::Create("Hello");
    Record(d);
    host.Step();
    events.clear();
    d->Close(true);
    // The reverse of the animated close, where "close" comes first. Code listening to OnClose must
    // expect the dialog to have ended already.
    EXPECT_EQ(events, (std::vector<std::string>{"beforeDestroy", "close"}));
}

TEST_F(Dialogs, HiddenDialogCanOpenAgain) {
    auto* d = InformationDialog::Create("Hello");
    // Without this the end of the close would destroy the dialog, and d could not be opened again.
    d->SetDestroyOnEnd(false);
    host.Step();
    d->Close(true);
    EXPECT_FALSE(d->gameObject()->activeSelf());
    d->Open(0, true);
    EXPECT_TRUE(d->gameObject()->activeSelf());
    EXPECT_TRUE(d->IsInteractive());
    // The close gave the old priority back, so reopening takes a fresh entry and gets 10001 again,
    // not 10002.
    EXPECT_EQ(PriorityOf(d), 10001);
    // The instant open skips the animation, so scale and background opacity must be at their final
    // values without a frame in between.
    EXPECT_NEAR(d->DialogTransform->localScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(d->dialogAnimation->BackgroundImage->color().a, 0.6f, 1e-5f);
}

TEST_F(Dialogs, BlockerCancelsAndRunsOnConfirmWhenNoCancelIsGiven) {
    int calls = 0;
    // The callback is the one for confirm. An information dialog has nothing to refuse, so
    // dismissing it with a click outside runs the same callback, while the events still report a
    // cancel.
    auto* d = InformationDialog::Create("Hello", std::nullopt, [&] { ++calls; });
    d->OnEndAnimationAfterCancel.Add([&] { events.emplace_back("afterCancel"); });
    host.Step();
    // A corner of the screen: outside the panel, on the blocker.
    host.MouseMove({20, 20});
    // Press and release go into separate frames, so the input module sees both halves of the
    // click.
    host.MouseButton(0, true);
    host.Step();
    host.MouseButton(0, false);
    host.Step();
    EXPECT_EQ(calls, 1);
    host.Step(10);
    EXPECT_EQ(events, (std::vector<std::string>{"afterCancel"}));
}

TEST_F(Dialogs, LabelsComeFromTheGivenTextTheProviderOrStayEmpty) {
    auto* none = ConfirmationDialog::Create("q");
    EXPECT_EQ(none->confirmLabel->text(), "");
    EXPECT_EQ(none->cancelLabel->text(), "");
    auto* given = ConfirmationDialog::Create("q", nullptr, nullptr, std::string("Yes"), std::string("No"));
    EXPECT_EQ(given->confirmLabel->text(), "Yes");
    EXPECT_EQ(given->cancelLabel->text(), "No");

    // The provider is asked when a dialog is created, so it must be installed and the language
    // loaded before the next Create.
    DialogTemplates::RegisterAll();  // the game's providers: the table's "ok" and "cancel"
    Language::Load(LanguageZone::de_de);
    auto* table = ConfirmationDialog::Create("q");
    EXPECT_EQ(table->confirmLabel->text(), "OK");
    EXPECT_EQ(table->cancelLabel->text(), "Abbrechen");
    auto* info = InformationDialog::Create("i", std::nullopt, nullptr, nullptr, true);
    EXPECT_EQ(info->confirmLabel->text(), "OK");
    // The buttons are hidden by the last argument, but the label is filled in all the same.
    EXPECT_FALSE(info->buttonsParent->activeSelf());
    EXPECT_EQ(info->Text(), "i");
}

TEST_F(Dialogs, ALongMessageStaysInsideTheFrameAndAboveTheButtons) {
    const std::string text =
        "No microphone found. Please connect a microphone and check that the game may use it.\n\n"
        "Do you want to try again?";
    // One row for each kind of dialog, so the same layout rules run over all five. An empty list
    // means that the message has nothing below it but the frame.
    struct Case {
        const char* kind;
        Dialog* dialog;
        engine::TextUGUI* message;
        std::vector<engine::GameObject*> below;  // what the message must stay above
    };
    auto* info = InformationDialog::Create(text);
    auto* confirm = ConfirmationDialog::Create(text);
    auto* error = ErrorDialog::Create(text);
    auto* loading = LoadingDialog::Create(text);
    auto* quiet = InformationDialog_WithoutInteraction::Create(text);
    const Case cases[] = {
        {"information", info, info->dialogText.get(), {info->ConfirmButton->gameObject()}},
        {"confirmation", confirm, confirm->questionText.get(),
         {confirm->ConfirmButton->gameObject(), confirm->CancelButton->gameObject()}},
        {"error", error, error->Text.get(), {error->ConfirmButton->gameObject()}},
        {"loading", loading, loading->dialogText.get(), {loading->loadingSymbol->gameObject()}},
        {"without interaction", quiet, quiet->dialogText.get(), {}},
    };
    // The texts and boxes need some frames to settle before they are measured.
    host.Step(3);
    // World corners start at the bottom left and go clockwise, so 0 holds the bottom edge and 2
    // the top one.
    auto box = [](engine::GameObject* go) {
        engine::Vector3 c[4];
        go->rectTransform()->GetWorldCorners(c);
        return std::pair{c[0].y, c[2].y};  // bottom, top
    };
    for (const Case& c : cases) {
        engine::RectTransform* panel = c.dialog->DialogTransform.get();
        // World size of one panel unit. The rim is given in panel units: at a scale of 0.5 its 30
        // units are 15 in the world.
        const float unit = panel->lossyScale().y;
        const auto [panelBottom, panelTop] = box(panel->gameObject());
        const auto [bottom, top] = box(c.message->gameObject());
        EXPECT_LE(top, panelTop - 30 * unit + 0.01f) << c.kind << ": over the frame's rim";
        EXPECT_EQ(c.dialog->DialogTransform->gameObject()->GetComponent<engine::Image>()->sprite(),
                  engine::Resources::Load<engine::Sprite>("Textures/Menus/Dialog Panel Plain"))
            << c.kind << ": no title, so no title band";
        EXPECT_GE(bottom, panelBottom - 0.01f) << c.kind;
        for (engine::GameObject* b : c.below) EXPECT_GE(bottom, box(b).second - 0.01f) << c.kind << ": over " << b->name();
        EXPECT_FALSE(c.message->textInfo().overflows) << c.kind << ": the text shrinks to its box";
    }
}

// The keys alone answer a dialog: Return confirms, Escape cancels, and the arrows choose a
// button (the first press the confirm button) that Return then presses.
TEST_F(Dialogs, TheKeysChooseAButtonAndAnswer) {
    using engine::KeyCode;
    struct Case {
        std::vector<KeyCode> keys;
        int confirms, cancels;
    };
    // In the last case the selection goes from confirm to cancel and back, so Return confirms.
    const Case cases[] = {
        {{KeyCode::Return}, 1, 0},
        {{KeyCode::Escape}, 0, 1},
        {{KeyCode::DownArrow, KeyCode::Return}, 1, 0},
        {{KeyCode::RightArrow, KeyCode::RightArrow, KeyCode::Return}, 0, 1},
        {{KeyCode::RightArrow, KeyCode::RightArrow, KeyCode::LeftArrow, KeyCode::Return}, 1, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        int confirms = 0, cancels = 0;
        // The callbacks hold this round's counters by reference, so the dialog has to be gone
        // before the round ends. It would also take the keys meant for the next one.
        Ref<Dialog> d(ConfirmationDialog::Create("Sure?", [&] { ++confirms; }, [&] { ++cancels; }));
        ASSERT_TRUE(host.StepUntil([&] { return d && d->IsInteractive(); }, 30));
        for (KeyCode k : cases[i].keys) {
            host.PressKey(k);
            // A frame for the press and one more to let it go, so that two equal arrows in a row
            // count as two presses.
            host.Step(2);
        }
        EXPECT_TRUE(host.StepUntil([&] { return !d; }, 60)) << "case " << i << " ended the dialog";
        EXPECT_EQ(confirms, cases[i].confirms) << "case " << i;
        EXPECT_EQ(cancels, cases[i].cancels) << "case " << i;
    }
}

// A title brings the frame's band and sits in it, in the player's language.
TEST_F(Dialogs, ATitleSitsInTheBandAndFollowsTheLanguage) {
    Language::Load(LanguageZone::en_gb);
    auto* info = InformationDialog::Create("A message of a few words under its title.");
    // The second argument is a key of the language table, not the text itself. That is how the
    // title can follow a later change of language.
    engine::TextUGUI* title = DialogTemplates::SetTitle(*info, "cancel");
    ASSERT_NE(title, nullptr);
    host.Step(3);
    EXPECT_EQ(title->text(), Language::Get("cancel"));
    engine::RectTransform* panel = info->DialogTransform.get();
    const float unit = panel->lossyScale().y;
    auto box = [](engine::GameObject* go) {
        engine::Vector3 c[4];
        go->rectTransform()->GetWorldCorners(c);
        return std::pair{c[0].y, c[2].y};  // bottom, top
    };
    const auto [panelBottom, panelTop] = box(panel->gameObject());
    const auto [bottom, top] = box(title->gameObject());
    EXPECT_LE(top, panelTop + 0.01f);
    // The band is the top 105 units of the panel, and the 0.01 allows for rounding.
    EXPECT_GE(bottom, panelTop - 105 * unit - 0.01f) << "below the band";
    EXPECT_LE(box(info->dialogText->gameObject()).second, bottom) << "the message under the title";
    EXPECT_FALSE(title->textInfo().overflows);

    Language::Load(LanguageZone::de_de);
    // The title picks up the new language within a frame, without another SetTitle.
    host.Step();
    EXPECT_EQ(title->text(), "Abbrechen");
    // Another key changes the one title.
    EXPECT_EQ(DialogTemplates::SetTitle(*info, "ok"), title);
    EXPECT_EQ(title->text(), "OK");
    EXPECT_FALSE(host.Logged(engine::LogLevel::Warning, "undefined"));
}

TEST_F(Dialogs, LoadingDialogShowsItsCancelButtonOnlyAfterTheTimeout) {
    auto* early = LoadingDialog::Create("Loading");
    auto* late = LoadingDialog::Create("Loading");
    // Held by reference because closing the early dialog may destroy its button. The late dialog
    // stays open, so a plain pointer will do for its button.
    Ref<GameObject> earlyButton(early->CancelButton->gameObject());
    GameObject* lateButton = late->CancelButton->gameObject();
    EXPECT_FALSE(lateButton->activeSelf());
    float startAngle = late->loadingSymbol->localEulerAngles().z;
    host.StepSeconds(2.0);
    early->Close();
    EXPECT_NE(late->loadingSymbol->localEulerAngles().z, startAngle);
    // 2.0 s and 3.1 s make 5.1 s since the creation, after which the button must be showing. The
    // early dialog was closed at 2.0 s, and its timer must not bring the button back.
    host.StepSeconds(3.1);
    EXPECT_TRUE(!earlyButton || !earlyButton->activeSelf());
    EXPECT_TRUE(lateButton->activeSelf());
    EXPECT_TRUE(engine::DOTween::IsTweening(late));  // popping in
    // Long enough for the pop-in to finish at full size.
    host.StepSeconds(0.5);
    EXPECT_NEAR(late->buttonImage->transform()->localScale().x, 1.0f, 1e-5f);
}

TEST_F(Dialogs, AcceptDialogConfirmWaitsForTheToggle) {
    engine::Templates::Register("Dialogs/Test Accept", [](engine::Transform* parent) {
        auto* d = DialogTemplates::BuildFrame<AcceptDialog>("Accept", parent, {900, 500});
        engine::Transform* panel = d->DialogTransform.get();
        d->titleText = DialogTemplates::AddText(panel, "Title", {0, 150, 800, 80}, 40);
        d->acceptText = DialogTemplates::AddText(panel, "Accept", {0, 50, 800, 80}, 30);
        d->linkText = DialogTemplates::AddText(panel, "Link", {0, -20, 800, 60}, 30);
        auto* tgo = GameObject::CreateUI("Toggle", panel);
        auto* toggle = tgo->AddComponent<engine::Toggle>();
        // The template starts with the toggle on, so the checks after Create prove that the dialog
        // itself switches it off. Nobody should accept terms by a default.
        toggle->SetIsOnWithoutNotify(true);
        d->toggle = toggle;
        d->ConfirmButton = DialogTemplates::AddButton(panel, "Confirm Button", {0, -170, 300, 100},
                                                      "Textures/Menus/Button", nullptr);
        return d->gameObject();
    });
    int confirms = 0;
    auto* d = AcceptDialog::Create("Dialogs/Test Accept", "Terms", "I accept", std::string("terms.html"),
                                   [&] { ++confirms; });
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->toggle->isOn());
    EXPECT_FALSE(d->ConfirmButton->interactable());
    EXPECT_EQ(d->linkText->text(), "terms.html");
    d->toggle->setIsOn(true);
    // The button follows the toggle inside the same call, with no frame needed.
    EXPECT_TRUE(d->ConfirmButton->interactable());
    host.Step();
    d->Cancel();  // accept dialogs cannot be cancelled
    EXPECT_TRUE(d->IsShowing());
    d->Confirm();
    EXPECT_EQ(confirms, 1);
}

TEST_F(Dialogs, DestroyedWhileShowingReleasesItsEntriesOnce) {
    auto* a = InformationDialog::Create("a");
    auto* b = InformationDialog::Create("b");
    int beforeDestroy = 0;
    a->OnBeforeDestroy.Add([&] { ++beforeDestroy; });
    // Destroyed without Close, as when its scene goes away. The object goes in the next frame, and
    // its entries must still leave the stacks.
    engine::Object::Destroy(a->gameObject());
    host.Step();
    EXPECT_EQ(beforeDestroy, 1);
    EXPECT_EQ(Dialog::GlobalContextPriorities, (std::vector<int>{10000, 10002}));
    EXPECT_EQ(Dialog::GlobalCameraDepths, (std::vector<float>{50, 52}));
    auto* c = InformationDialog::Create("c");
    // b still holds 10002, so c goes above it and the gap at 10001 stays.
    EXPECT_EQ(PriorityOf(c), 10003);
    EXPECT_EQ(c->dialogCamera->depth, 53);
    (void)b;
}

TEST_F(Dialogs, DialogWithoutAnimationStillEnds) {
    engine::Templates::Register("Dialogs/Test Plain", [](engine::Transform* parent) {
        auto* d = DialogTemplates::BuildFrame<Dialog>("Plain", parent, {400, 300});
        // Removed at once, so the dialog never meets the component. The reference is then cleared
        // so that it does not point to a destroyed object.
        engine::Object::DestroyImmediate(d->dialogAnimation.get());
        d->dialogAnimation = nullptr;
        return d->gameObject();
    });
    Dialog* d = Dialog::Create("Dialogs/Test Plain");
    Ref<Dialog> ref(d);
    Record(d);
    host.Step();
    d->Cancel();
    ASSERT_TRUE(host.StepUntil([&] { return !ref; }, 5));
    // The order is the same as with an animation. The end still waits for a later frame instead of
    // happening inside Cancel, where it would come before "close" and "cancel".
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close", "cancel", "beforeDestroy", "afterCancel"}));
}

TEST_F(Dialogs, CloseDuringTheOpenShortensTheCloseAnimation) {
    auto* d = InformationDialog::Create("a");
    host.Step();  // open starts
    // The open is only partly done when Close comes, so there is less to undo: 0.05 s and 0.025 s
    // against 0.075 s and 0.0875 s for a dialog that is fully open. The tolerances leave room for
    // where the frames fall.
    host.StepSeconds(0.1);
    d->Close();
    EXPECT_NEAR(d->dialogAnimation->LastCloseFadeDuration(), 0.05f, 0.01f);
    EXPECT_NEAR(d->dialogAnimation->LastCloseScaleDuration(), 0.025f, 0.005f);
}

TEST_F(Dialogs, UnknownTemplateTakesNothingFromTheStacks) {
    EXPECT_EQ(Dialog::Create("Dialogs/Nope"), nullptr);
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "Dialogs/Nope"));
    // A failed Create must not leave a priority or depth behind, since no dialog would exist to
    // give it back.
    EXPECT_EQ(Dialog::GlobalContextPriority, 10000);
    EXPECT_EQ(Dialog::GlobalCameraDepths, (std::vector<float>{50}));
}

TEST_F(Dialogs, WithoutInteractionOnlyItsCreatorClosesIt) {
    auto* d = InformationDialog_WithoutInteraction::Create("Wait");
    // After this frame an ordinary dialog would take answers, so the refusals below cannot be put
    // down to calling too early.
    host.Step();
    d->Confirm();
    d->Cancel();
    // A click outside the panel is the third way to dismiss a dialog, next to the two calls above.
    d->ClickBlocker->OnClick.Invoke();
    EXPECT_TRUE(d->IsShowing());
    d->Close();
    EXPECT_FALSE(d->IsShowing());
}

TEST_F(Dialogs, ConfirmationHooksOpenConfirmationDialogs) {
    ASSERT_TRUE(URLController::ConfirmationHook);
    ASSERT_TRUE(MicrophoneManager::ShowConfirmation);
    int opened = 0, retried = 0, gaveUp = 0;
    URLController::ConfirmationHook("Open this page?", "Yes", "No", [&] { ++opened; });
    // Found by name, which is clear only while a single confirmation dialog exists.
    auto* link = engine::GameObject::Find("Confirmation Dialog")->GetComponent<ConfirmationDialog>();
    EXPECT_EQ(link->questionText->text(), "Open this page?");
    EXPECT_EQ(link->confirmLabel->text(), "Yes");
    EXPECT_EQ(link->cancelLabel->text(), "No");
    host.Step();
    // This hook has no callback for a refusal, so cancelling must simply leave the page unopened.
    link->Cancel();
    EXPECT_EQ(opened, 0);

    MicrophoneManager::ShowConfirmation("No microphone. Retry?", [&] { ++retried; }, [&] { ++gaveUp; });
    EXPECT_EQ(Dialog::GlobalContextPriority, 10001);  // the link dialog has closed
    // Gives the closed link dialog time to be destroyed, so that the search by name finds the
    // microphone dialog.
    host.Step(20);
    auto* mic = engine::GameObject::Find("Confirmation Dialog")->GetComponent<ConfirmationDialog>();
    ASSERT_NE(mic, nullptr);
    EXPECT_EQ(mic->questionText->text(), "No microphone. Retry?");
    mic->Confirm();
    // The answer reaches its callback inside Confirm, and the other callback stays untouched.
    EXPECT_EQ(retried, 1);
    EXPECT_EQ(gaveUp, 0);
}

}  // namespace
}  // namespace tovrik
