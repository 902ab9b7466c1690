/*
 * Plays through the profile chooser and checks what it leaves behind: the active profile, the
 * stored files, the rows and the scene on show. A scene test sets up its profiles, then calls
 * Open(), which loads the scene and keeps its controller. After that, input goes in through the
 * host or straight into the controller, and frames are stepped so that dialogs, scrolling and
 * scene changes can take place. Names needed after leaving the scene are copied first, because the
 * rows belong to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/InputScript.h"
#include "engine/core/Screen.h"
#include "engine/input/KeyCode.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogKinds.h"
#include "menus/profiles/UsernameObject.h"
#include "tests/menus/startup/MenusFixture.h"

namespace tovrik::menustest {
namespace {

using engine::FileAccess;

class ProfileChooser : public MenusFixture {
protected:
    // Null until Open() has found it, and a raw pointer into the loaded scene, so it must not be
    // used once a test has moved on to the main menu.
    ProfileChooserSceneController* controller = nullptr;

    // Profiles have to be made before this call to appear as rows. The ASSERT macros leave through
    // a plain return, which is why the helper returns void.
    void Open() {
        OpenScene(SceneId::ProfileChooser);
        engine::GameObject* canvas = engine::GameObject::Find("Profile Chooser Canvas");
        ASSERT_NE(canvas, nullptr);
        controller = canvas->GetComponent<ProfileChooserSceneController>();
        ASSERT_NE(controller, nullptr);
        host.Step();
    }
    std::vector<std::string> RowNames() const {
        std::vector<std::string> names;
        engine::Transform* rows = controller->UsernamesParent.get();
        for (int i = 0; i < rows->childCount(); ++i)
            names.push_back(rows->GetChild(i)->gameObject()->GetComponent<UsernameObject>()->Name);
        // Sorted so that a test can compare against an alphabetical list without relying on the
        // order in which the scene lays out its rows.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Looks for the profile's own file; whether the folder around it is gone is a separate
    // question, which the deletion test asks on its own.
    static bool ProfileExists(const std::string& name) { return FileAccess::Exists(UserProfile::ProfilePath(name)); }
};

TEST_F(ProfileChooser, NameTypedIntoTheDialogCreatesAndEntersTheProfile) {
    Open();
    auto* dialog = WaitForDialog<UsernameInputDialog>("Username Input Dialog");
    ASSERT_NE(dialog, nullptr) << "no profile yet: the dialog opens at once";
    // setText fills the field without key events, so this test covers confirming alone. The blanks
    // around the name must be gone from the file, the last-user entry and the active profile.
    dialog->InputField->setText("  Bea  ");
    ASSERT_TRUE(host.Click("Username Input Dialog/Panel/Confirm Button"));
    // The scene does not change within the click itself. The wait has a limit, so a confirmation
    // that leads nowhere fails here instead of hanging.
    ASSERT_TRUE(StepUntilScene(SceneId::MainMenu, 120));
    EXPECT_TRUE(ProfileExists("Bea"));
    EXPECT_EQ(ReadFile(AppStartup::LastUserFilePath), "Bea");
    ASSERT_NE(UserProfile::Active(), nullptr);
    EXPECT_EQ(UserProfile::Active()->Name, "Bea");
    EXPECT_TRUE(UserProfile::Active()->IsFirstTime);
}

// The empty dialog shows its hint and a caret in the focused field; OK waits for a name,
// typed through the pointer and the keys as a player does.
TEST_F(ProfileChooser, OkWaitsForATypedNameAndTheEmptyFieldShowsItsHint) {
    Open();
    auto* dialog = WaitForDialog<UsernameInputDialog>("Username Input Dialog");
    ASSERT_NE(dialog, nullptr);
    engine::InputField* field = dialog->InputField.get();
    ASSERT_NE(field->placeholder.get(), nullptr);
    // The placeholder is held as a more general graphic; the cast is needed to read its text.
    auto* hint = dynamic_cast<engine::TextUGUI*>(field->placeholder.get());
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), Language::Get("tovrik/opening/name-placeholder"));
    EXPECT_TRUE(hint->enabled());
    EXPECT_TRUE(field->isFocused()) << "the field takes the keys as soon as the dialog is open";
    ASSERT_NE(field->caret(), nullptr);
    EXPECT_FALSE(dialog->ConfirmButton->interactable());

    // A click on the disabled OK does nothing; Return neither.
    ASSERT_TRUE(host.Click("Username Input Dialog/Panel/Confirm Button"));
    host.PressKey(engine::KeyCode::Return);
    // Gives a wrongly accepted answer time to close the dialog; checked at once, the dialog would
    // still be found either way.
    host.Step(30);
    EXPECT_NE(FindDialog<UsernameInputDialog>("Username Input Dialog"), nullptr);

    // The click on the button and the Return may have moved the focus, so the field is clicked
    // again before typing.
    ASSERT_TRUE(host.Click("Username Input Dialog/Panel/Input Field"));
    host.Step(2);
    // These blanks stay in the field, which then holds them followed by "Cy". The profile is still
    // found as "Cy" at the end, so confirming trims typed text too.
    host.TypeText("   ");
    host.Step();
    EXPECT_FALSE(dialog->ConfirmButton->interactable()) << "blanks are no name";
    host.TypeText("Cy");
    host.Step();
    EXPECT_TRUE(dialog->ConfirmButton->interactable());
    EXPECT_FALSE(hint->enabled());
    ASSERT_TRUE(host.Click("Username Input Dialog/Panel/Confirm Button"));
    ASSERT_TRUE(StepUntilScene(SceneId::MainMenu, 120));
    EXPECT_TRUE(ProfileExists("Cy"));
}

// A newcomer types as soon as the dialog shows, without a click or an arrow first: the name
// goes into the field as it pops up and Return takes it.
TEST_F(ProfileChooser, TypingGoesStraightIntoTheNameFieldAndReturnTakesIt) {
    Open();
    UsernameInputDialog* dialog = nullptr;
    // Waits just until the dialog takes input, which is before it has opened fully. The lambda
    // stores what it finds in the outer pointer, so dialog is set once the wait succeeds.
    ASSERT_TRUE(host.StepUntil([&] {
        dialog = FindDialog<UsernameInputDialog>("Username Input Dialog");
        return dialog && dialog->IsInteractive();
    }));
    // Typed in two parts with a frame between them: if the opening dialog focused the field anew
    // and selected its text, the second part would replace the first and leave "a".
    host.TypeText("Ad");
    host.Step();
    host.TypeText("a");
    host.Step();
    auto* label = dialog->InputField->textComponent.get();
    EXPECT_EQ(label->text(), "Ada");
    EXPECT_FALSE(dialog->InputField->placeholder->enabled());
    EXPECT_TRUE(dialog->ConfirmButton->interactable());
    // The text is read a second time after the opening has ended, since a late reset of the field
    // would show only then.
    host.StepSeconds(0.6);  // opened all the way
    EXPECT_EQ(label->text(), "Ada");
    EXPECT_EQ(FindDialog<UsernameInputDialog>("Username Input Dialog"), dialog) << "typing answers nothing";
    host.PressKey(engine::KeyCode::Return);
    ASSERT_TRUE(StepUntilScene(SceneId::MainMenu, 120));
    ASSERT_NE(UserProfile::Active(), nullptr);
    EXPECT_EQ(UserProfile::Active()->Name, "Ada");
}

TEST_F(ProfileChooser, RefusedNamesCreateAndEnterNothing) {
    MakeProfile("Ada", LanguageZone::en_gb);
    Open();
    const std::vector<std::string> before = RowNames();
    // Blank names have nothing left after trimming, "Ada" and " Ada " both meet the existing
    // profile, ".." would point at the parent folder, and the last one holds a control character.
    // The escape \x01 ends at the n because that is no hex digit; a letter from a to f there would
    // be read as part of it.
    for (const char* typed : {"", "   \t", "Ada", " Ada ", "..", "bad\x01name"}) {
        controller->createUser(typed);
        EXPECT_EQ(UserProfile::Active(), nullptr) << "typed: " << typed;
    }
    // A scene change started by one of the calls would need some frames to show.
    host.Step(30);
    EXPECT_EQ(ActiveScene(), "Profile Chooser");
    EXPECT_EQ(RowNames(), before);
    // ReadFile answers "<missing>" when there is no such file, so a refused name must not be
    // remembered as the last user.
    EXPECT_EQ(ReadFile(AppStartup::LastUserFilePath), "<missing>");
    // Read from the storage itself, because a folder left behind by a refused name need not show
    // up among the rows.
    EXPECT_EQ(FileAccess::ListDirectories(UserProfile::UsersFolder), std::vector<std::string>{"Ada"});
}

TEST_F(ProfileChooser, SlashInATypedNameBecomesAnUnderscore) {
    // Trimming gives "a/b", and the slash, which would split the path into folders, is replaced to
    // give "a_b". A name with a slash is therefore changed, not refused.
    EXPECT_EQ(ProfileChooserSceneController::NameFromTyped(" a/b "), "a_b");
    EXPECT_EQ(ProfileChooserSceneController::NameFromTyped("  "), std::nullopt);
}

TEST_F(ProfileChooser, TestProfileStartsWithEverythingUnlocked) {
    MakeProfile("Ada", LanguageZone::en_gb);
    Open();
    controller->createUser(UserProfile::HackzUserName);
    // No frame is stepped in between: createUser has to set the active profile before it returns.
    auto p = UserProfile::Active();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->SongLevelProgress, 10);
    EXPECT_EQ(p->SongSublevelProgress, 0);
    EXPECT_EQ(p->GetLearnedNotes().size(), 27u);
    // One check for three flags: any of them being set makes the expression true and fails it.
    EXPECT_FALSE(p->IsFirstTime || p->IsFirstTimeOpenCoverFlow || p->IsFirstTimeBonusMusics);
}

TEST_F(ProfileChooser, ChoosingARowEntersThatProfileInItsLanguage) {
    // The two languages differ, so the zone checked at the end can only match if it was taken from
    // the chosen profile.
    MakeProfile("Ada", LanguageZone::en_gb);
    MakeProfile("Bo", LanguageZone::it_it);
    Open();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Ada", "Bo"}));
    // With profiles present the name dialog stays closed, unlike the first visit without any.
    EXPECT_EQ(FindDialog<UsernameInputDialog>("Username Input Dialog"), nullptr);
    engine::Transform* rows = controller->UsernamesParent.get();
    for (int i = 0; i < rows->childCount(); ++i) {
        auto* row = rows->GetChild(i)->gameObject()->GetComponent<UsernameObject>();
        // The row is found by name because its position is not assumed. The loop goes on after the
        // handler has run, so the rows must still be there until a later frame.
        if (row->Name == "Bo") row->OnUsernameButtonClick();
    }
    ASSERT_TRUE(StepUntilScene(SceneId::MainMenu, 120));
    EXPECT_EQ(UserProfile::Active()->Name, "Bo");
    EXPECT_EQ(Language::CurrentZone(), LanguageZone::it_it);
    EXPECT_EQ(ReadFile(AppStartup::LastUserFilePath), "Bo");
}

TEST_F(ProfileChooser, DeletingTheActiveProfileAfterConfirmationRemovesItsFolder) {
    MakeProfile("Ada", LanguageZone::en_gb);
    MakeProfile("Bo", LanguageZone::en_gb);
    ASSERT_TRUE(UserProfile::Load("Ada"));
    // Set so that the Escape check at the end depends on the missing profile alone; with the flag
    // false, Escape would be refused in any case.
    Overlord::CameFromMainMenu = true;
    Open();
    controller->onDeleteUser("Ada");
    auto* confirm = WaitForDialog<ConfirmationDialog>("Confirmation Dialog");
    ASSERT_NE(confirm, nullptr);
    // The question is localized, so only the part that carries the name is compared.
    EXPECT_NE(confirm->questionText->text().find("(Ada)"), std::string::npos);
    EXPECT_TRUE(ProfileExists("Ada")) << "nothing goes before the confirmation";
    ASSERT_TRUE(host.Click("Confirmation Dialog/Panel/Confirm Button"));
    // A few frames let the answer be handled and the deleted row leave the list before RowNames()
    // walks it.
    host.Step(3);
    // Checks the folder and not just the profile file, so nothing else of the user's may remain in
    // it.
    EXPECT_FALSE(FileAccess::DirectoryExists("Users/Ada"));
    EXPECT_TRUE(ProfileExists("Bo"));
    EXPECT_EQ(UserProfile::Active(), nullptr);
    EXPECT_EQ(RowNames(), std::vector<std::string>{"Bo"});

    // Without an active profile Escape no longer leaves.
    host.Step(30);
    host.PressKey(engine::KeyCode::Escape);
    host.Step(30);
    EXPECT_EQ(ActiveScene(), "Profile Chooser");
}

TEST_F(ProfileChooser, EscapeReturnsToTheMainMenuOnlyWhenCameFromThereWithAProfile) {
    MakeProfile("Ada", LanguageZone::en_gb);
    // The profile is active for both key presses below, which leaves the flag as their one
    // difference.
    ASSERT_TRUE(UserProfile::Load("Ada"));
    Open();
    host.PressKey(engine::KeyCode::Escape);
    host.Step(30);
    EXPECT_EQ(ActiveScene(), "Profile Chooser") << "arrived from the opening";

    // Changed while the scene is already open: the flag has to be read when the key is pressed,
    // not remembered from the start of the scene.
    Overlord::CameFromMainMenu = true;
    host.PressKey(engine::KeyCode::Escape);
    ASSERT_TRUE(StepUntilScene(SceneId::MainMenu, 120));
    EXPECT_FALSE(Overlord::CameFromMainMenu);
}

TEST_F(ProfileChooser, ArrowsLoopOverTheRowsAndReturnEntersTheSelectedOne) {
    // With three rows the index goes from none to 0, then up to 2 by wrapping, then down to 0
    // again.
    for (const char* n : {"Ada", "Bo", "Cy"}) MakeProfile(n, LanguageZone::en_gb);
    Open();
    host.PressKey(engine::KeyCode::Return);  // nothing selected yet
    host.Step(10);
    EXPECT_EQ(UserProfile::Active(), nullptr);
    host.PressKey(engine::KeyCode::UpArrow);
    host.Step(2);
    EXPECT_EQ(controller->selector().SelectedIndex(), 0) << "the first press only highlights";
    host.PressKey(engine::KeyCode::UpArrow);
    host.Step(2);
    EXPECT_EQ(controller->selector().SelectedIndex(), 2) << "up from the first row wraps to the last";
    host.PressKey(engine::KeyCode::DownArrow);
    host.Step(2);
    EXPECT_EQ(controller->selector().SelectedIndex(), 0);
    // Copied before Return is pressed, as the row goes away with the scene.
    const std::string first =
        controller->UsernamesParent->GetChild(0)->gameObject()->GetComponent<UsernameObject>()->Name;
    host.PressKey(engine::KeyCode::Return);
    ASSERT_TRUE(StepUntilScene(SceneId::MainMenu, 120));
    EXPECT_EQ(UserProfile::Active()->Name, first);
}

// Ten profiles: the rows scroll inside their view instead of running over the title and the
// create button. The last row cannot be clicked until the wheel brings it into view; the
// arrows scroll to the row they choose.
TEST_F(ProfileChooser, TenProfilesScrollInsteadOfOverlapping) {
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) names.push_back("Player " + std::to_string(i));
    for (const std::string& n : names) MakeProfile(n, LanguageZone::en_gb);
    Open();
    host.StepSeconds(1.5);  // the scroll unrolls
    ASSERT_EQ(RowNames().size(), 10u);
    EXPECT_TRUE(controller->ScrollBarHandle->activeSelf());

    engine::GameObject* view = engine::GameObject::Find("Profile Chooser Canvas/Papyrus/Mask/Usernames View");
    ASSERT_NE(view, nullptr);
    engine::Vector3 corners[4];
    // Measured once and used by inView to the end of the test. By their use here, corner 0 is
    // bottom left, 1 top left and 2 top right.
    view->rectTransform()->GetWorldCorners(corners);
    // A row counts as in view only when its whole height fits, give or take half a unit: with a
    // view from 0 to 100, a row starting at -0.4 is in and one at -0.6 is out.
    auto inView = [&](engine::GameObject* go) {
        engine::Vector3 c[4];
        go->rectTransform()->GetWorldCorners(c);
        return c[0].y >= corners[0].y - 0.5f && c[1].y <= corners[1].y + 0.5f;
    };
    auto row = [&](int i) { return controller->UsernamesParent->GetChild(i)->gameObject(); };
    // Rows share their name: clicked and hovered at their place on the screen.
    auto pointAt = [&](int i) {
        host.MouseMove(engine::InputScript::ScreenPointOf(row(i)->GetComponent<UsernameObject>()->UsernameButton.get()));
        host.Step();
    };
    // Press and release fall on separate frames, so that the event system sees both, and the
    // pointer is already in place when the button goes down.
    auto clickAt = [&](int i) {
        pointAt(i);
        host.MouseButton(0, true);
        host.Step();
        host.MouseButton(0, false);
        host.Step();
    };
    for (int i = 0; i + 1 < 10; ++i) {
        engine::Vector3 a[4], b[4];
        row(i)->rectTransform()->GetWorldCorners(a);
        row(i + 1)->rectTransform()->GetWorldCorners(b);
        // World y grows upwards, so the top of the lower row may at most touch the bottom of the
        // one above it.
        EXPECT_LE(b[1].y, a[0].y) << "row " << i + 1 << " runs into row " << i;
    }
    int shown = 0;
    for (int i = 0; i < 10; ++i) shown += inView(row(i)) ? 1 : 0;
    EXPECT_EQ(shown, ProfileChooserSceneController::kVisibleRows);
    EXPECT_FALSE(inView(row(9)));

    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
        engine::Screen::SetSize(w, h);
        host.Step(2);
        // Only the writing of the picture is checked, not its content. TOVRIK_SOURCE_DIR must be
        // defined by the build.
        EXPECT_TRUE(engine::Renderer::WriteScreenshot(std::string(TOVRIK_SOURCE_DIR) +
                                                      "/build/test-artifacts/profile-chooser-10-" + std::to_string(w) +
                                                      "x" + std::to_string(h) + ".png"));
    }
    // Pointer positions and the stored view corners are used from here on, so the screen is
    // settled on one size first.
    engine::Screen::SetSize(1280, 720);
    host.Step(2);

    // A click where the hidden last row would be does not enter it.
    clickAt(9);
    host.Step(10);
    EXPECT_EQ(ActiveScene(), "Profile Chooser");
    EXPECT_EQ(UserProfile::Active(), nullptr);

    // The arrows: up from nothing highlights the first row, up again wraps to the last, in view.
    host.PressKey(engine::KeyCode::UpArrow);
    host.Step(2);
    host.PressKey(engine::KeyCode::UpArrow);
    host.Step(2);
    EXPECT_EQ(controller->selector().SelectedIndex(), 9);
    EXPECT_TRUE(inView(row(9)));
    EXPECT_FALSE(inView(row(0)));
    host.PressKey(engine::KeyCode::DownArrow);
    host.Step(2);
    EXPECT_TRUE(inView(row(0))) << "wrapped back to the top";

    // The bar's handle stays inside its track at both ends and follows the view.
    engine::GameObject* bar = controller->ScrollBarHandle.get();
    ASSERT_NE(bar->GetComponent<engine::Slider>(), nullptr);
    // ScrollBarHandle holds the whole bar with its Slider and serves as the track below; the part
    // that moves is the slider's handleRect.
    engine::GameObject* handle = bar->GetComponent<engine::Slider>()->handleRect->gameObject();
    auto handleCentre = [&] { return engine::InputScript::ScreenPointOf(handle); };
    auto expectHandleInTrack = [&](const char* where) {
        engine::Vector3 t[4], h[4];
        bar->rectTransform()->GetWorldCorners(t);
        handle->rectTransform()->GetWorldCorners(h);
        constexpr float kSlack = 0.01f;  // world units: well under a pixel
        EXPECT_GE(h[0].y, t[0].y - kSlack) << where;
        EXPECT_LE(h[1].y, t[1].y + kSlack) << where;
        EXPECT_GE(h[0].x, t[0].x - kSlack) << where;
        EXPECT_LE(h[2].x, t[2].x + kSlack) << where;
    };
    expectHandleInTrack("at the top");
    // Pressed, moved in steps (past the drag threshold) and released through the event system.
    auto drag = [&](engine::Vector2 from, float dy) {
        host.MouseMove(from);
        host.Step();
        host.MouseButton(0, true);
        host.Step();
        for (int i = 1; i <= 10; ++i) {
            // Each offset is counted from the start point instead of being added up: a drag of -20
            // goes -2, -4 and so on, and the tenth move ends at -20.
            host.MouseMove({from.x, from.y + dy * static_cast<float>(i) / 10});
            host.Step();
        }
        host.MouseButton(0, false);
        host.Step(60);  // the view glides to a stop
    };

    // Dragging the list up by a row and a half scrolls it and enters nobody.
    const engine::Vector2 handleAtTop = handleCentre();
    // The distance between two neighbouring buttons in screen units. It is positive because screen
    // y grows upwards and row 0 lies above row 1.
    const float rowPitch = engine::InputScript::ScreenPointOf(row(0)->GetComponent<UsernameObject>()->UsernameButton.get()).y -
                           engine::InputScript::ScreenPointOf(row(1)->GetComponent<UsernameObject>()->UsernameButton.get()).y;
    ASSERT_GT(rowPitch, 0);
    // The drag begins on a row's button, so its release must not count as a click on that row.
    drag(engine::InputScript::ScreenPointOf(row(2)->GetComponent<UsernameObject>()->UsernameButton.get()), 1.5f * rowPitch);
    EXPECT_EQ(ActiveScene(), "Profile Chooser");
    EXPECT_EQ(UserProfile::Active(), nullptr);
    EXPECT_FALSE(inView(row(0)));
    EXPECT_TRUE(inView(row(4)));
    EXPECT_LT(handleCentre().y, handleAtTop.y) << "the handle follows the view down";
    expectHandleInTrack("after the list was dragged");

    // The handle dragged to the bottom of its track shows the last row; back to the top, the first.
    drag(handleCentre(), -1000);
    EXPECT_TRUE(inView(row(9)));
    EXPECT_FALSE(inView(row(5)));
    expectHandleInTrack("at the bottom");
    // 1000 is more than the height of the 720 high screen, so the pointer runs past the end of the
    // track and the handle has to stop there.
    drag(handleCentre(), 1000);
    EXPECT_TRUE(inView(row(0)));
    EXPECT_FALSE(inView(row(4)));
    EXPECT_NEAR(handleCentre().y, handleAtTop.y, 1.0f);
    // Taken off its middle, the handle moves only as far as the pointer does: no jump.
    const engine::Vector2 top = handleCentre();
    // The pointer goes from 10 above the middle to 10 below it. The handle must end 20 lower; had
    // it jumped to centre itself on the pointer, it would end only 10 lower.
    drag({top.x, top.y + 10}, -20);
    EXPECT_NEAR(handleCentre().y, top.y - 20, 1.0f);
    // Back to the top, so that the wheel has the whole way to scroll.
    drag(handleCentre(), 1000);
    EXPECT_EQ(ActiveScene(), "Profile Chooser");
    EXPECT_EQ(UserProfile::Active(), nullptr);

    // The wheel over the rows brings the last one into view; then it is clicked.
    pointAt(1);
    // The wheel acts on what lies under the pointer, hence the move onto row 1 before this. The
    // loop ends as soon as the last row is in view, or gives up after 20 notches.
    for (int i = 0; i < 20 && !inView(row(9)); ++i) {
        host.Scroll(-1);
        host.Step(2);
    }
    ASSERT_TRUE(inView(row(9)));
    const std::string last = row(9)->GetComponent<UsernameObject>()->Name;
    clickAt(9);
    ASSERT_TRUE(StepUntilScene(SceneId::MainMenu, 120));
    EXPECT_EQ(UserProfile::Active()->Name, last);
}

TEST(UsernamePrefill, DeviceNameIsUsedUnlessPlaceholderOrTaken) {
    const std::vector<std::string> existing = {"Ada", "mobile2"};
    EXPECT_EQ(UsernameInputDialog::Prefill(std::string("Kim"), existing), "Kim");
    EXPECT_EQ(UsernameInputDialog::Prefill(std::nullopt, existing), "");
    // Placeholder names are recognised in any mix of upper and lower case. The entry "mobile2" is
    // a different name and does not cause this refusal.
    EXPECT_EQ(UsernameInputDialog::Prefill(std::string("MoBiLe"), existing), "");
    EXPECT_EQ(UsernameInputDialog::Prefill(std::string("Unknown"), existing), "");
    EXPECT_EQ(UsernameInputDialog::Prefill(std::string("Ada"), existing), "");
    // The comparison with existing names does respect case, so "ada" is free although "Ada" is
    // taken.
    EXPECT_EQ(UsernameInputDialog::Prefill(std::string("ada"), existing), "ada");
}

}  // namespace
}  // namespace tovrik::menustest
