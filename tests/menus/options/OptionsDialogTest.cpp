/*
 * Works the options dialog through its controls, without a pointer, and checks what reaches the
 * active UserProfile in memory and the profile file on disk. The fixture swaps the microphone list
 * and the confirmation question for hooks, so a test fixes the devices and the player's answer
 * beforehand and has the reply within the same call. Values the dialog should start from are put
 * into the profile before it is opened; after that a test sets a control, reads the profile back
 * and, where saving or leaving matters, closes the dialog.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/platform/FileAccess.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/Toggle.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/localization/Language.h"
#include "framework/startup/Version.h"
#include "gameplay/endscreen/PauseMenuController.h"
#include "menus/mainmenu/MainMenuSceneController.h"
#include "menus/options/OptionsSceneController.h"
#include "music/packs/MusicDlcManager.h"
#include "music/profiles/UserProfile.h"
#include "music/profiles/VisitedPacksData.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using O = OptionsSceneController;

class OptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dialog::ResetStacks();
        Language::Load(LanguageZone::en_gb, true);
        DialogTemplates::RegisterAll();
        O::Register();
        // The list is copied from the fixture each time the hook is called, so a test that wants
        // other devices changes the member before opening the dialog.
        O::ListMicrophones = [this] { return devices; };
        // The question is recorded before it is answered, so asked also holds the ones that were
        // declined. The answer comes synchronously: its effects can be checked on the line after
        // the click. An empty callback is skipped.
        O::AskConfirmation = [this](const std::string& text, Dialog::Callback yes, Dialog::Callback no) {
            asked.push_back(text);
            if (answer) {
                if (yes) yes();
            } else if (no) {
                no();
            }
        };
        UserProfile::LoadDefault();
        UserProfile::Active()->Name = "Ana";
    }
    void TearDown() override {
        // The hooks are static and outlive the fixture, while two of the lambdas hold its this
        // pointer. They are cleared here so that no later call reaches a destroyed fixture or a
        // chooser set by another test.
        O::ListMicrophones = nullptr;
        O::AskConfirmation = nullptr;
        O::OpenLanguageChooser = nullptr;
        UserProfile::UnLoad();
    }
    // The frames run before the pointer is handed out, so tests read the controls after the dialog
    // has been stepped, not straight after creation.
    O* Open(bool inGame) {
        O* o = O::Create(inGame);
        host.Step(3);
        return o;
    }
    static UserProfile& P() { return *UserProfile::Active(); }
    // Parses the file afresh on each call, independently of the profile in memory, so it shows
    // what was really written. A missing or empty file gives null, which callers assert on before
    // using the result.
    std::shared_ptr<UserProfile> Saved() {
        std::ifstream in(host.storage() / UserProfile::ProfilePath("Ana"));
        std::string text((std::istreambuf_iterator<char>(in)), {});
        return text.empty() ? nullptr : std::shared_ptr<UserProfile>(UserProfile::Parse(text));
    }
    // Goes the way of the back button, so it may raise a question and leave the dialog open.
    // Callers that care hold an engine::Ref, which turns false once the object is gone.
    void Close(O* o) {
        o->OnBackButtonClick();
        host.Step(2);
    }

    test::TestHost host;
    std::vector<std::string> devices{"Mic A", "Mic B"};
    std::vector<std::string> asked;
    bool answer = true;
};

TEST_F(OptionsDialogTest, RoundingOfSliders) {
    struct Case { int in, delay, speed; };
    // Delay goes to tens and speed to fives. Positive values go to the nearest step, with a delay
    // ending in 5 going up: 45 gives 50. Negative values move towards zero: -799 has the remainder
    // -9 in tens and becomes -790, and the remainder -4 in fives and becomes -795. For speed, 51
    // falls to 50 but 52 already rises to 55.
    for (Case c : {Case{-800, -800, -800}, {-799, -790, -795}, {96, 100, 95}, {94, 90, 95}, {45, 50, 45},
                   {44, 40, 45}, {-245, -240, -245}, {-249, -240, -245}, {299, 300, 300}, {51, 50, 50},
                   {52, 52 / 10 * 10, 55}, {54, 50, 55}}) {
        EXPECT_EQ(O::RoundDelay(c.in), c.delay) << c.in;
        EXPECT_EQ(O::RoundSpeed(c.in), c.speed) << c.in;
    }
}

TEST_F(OptionsDialogTest, EveryControlWritesTheProfileAndClosingSavesIt) {
    O* o = Open(false);
    ASSERT_NE(o, nullptr);
    // The raw values lie off the steps on purpose: -799 has to arrive as -790, 299 as 300 and 76
    // as 75, in the label as well as in the profile.
    o->DelaySlider->setValue(-799);
    o->batSpeedSlider->setValue(299);
    o->musicSpeedSlider->setValue(76);
    o->DudadNameDisplayDropdown->setValue(2);
    // Entry 0 is the default device, so the devices start at 1 and entry 2 is the second one, "Mic
    // B".
    o->MicrophoneDropdown->setValue(2);
    o->AmbientCheckbox->setIsOn(false);
    o->SfxCheckbox->setIsOn(false);
    o->MelodyCheckbox->setIsOn(true);
    EXPECT_EQ(P().NoteDelay, -790);
    EXPECT_EQ(o->delayValueLabel->text(), "-790 ms");
    EXPECT_EQ(P().NoteSpeed, 300);
    EXPECT_EQ(P().MusicSpeed, 75);
    EXPECT_EQ(o->musicSpeedValueLabel->text(), "75%");
    EXPECT_EQ(P().DudadNameDisplay, DudadNameDisplayType::NameH);
    EXPECT_EQ(P().SelectedMicrophone, std::optional<std::string>("Mic B"));
    EXPECT_FALSE(P().UseAmbient);
    EXPECT_FALSE(P().UseSfx);
    EXPECT_TRUE(P().UseMelody);

    // Taken while the dialog is alive, because o itself must not be used after closing.
    engine::Ref<O> ref(o);
    Close(o);
    EXPECT_FALSE(ref);
    auto saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->NoteDelay, -790);
    EXPECT_EQ(saved->NoteSpeed, 300);
    EXPECT_EQ(saved->MusicSpeed, 75);
    EXPECT_EQ(saved->SelectedMicrophone, std::optional<std::string>("Mic B"));
    EXPECT_FALSE(saved->UseSfx);
}

TEST_F(OptionsDialogTest, ShowsTheProfileAndAMissingMicrophoneSelectsTheDefault) {
    P().NoteDelay = -120;
    // No such device is in the list. The dropdown falls back to entry 0, yet merely opening the
    // dialog must not overwrite the stored name, which may belong to a microphone that is
    // unplugged for now.
    P().SelectedMicrophone = "Gone";
    O* o = Open(false);
    EXPECT_EQ(o->DelaySlider->value(), -120);
    EXPECT_EQ(o->MicrophoneDropdown->value(), 0);
    // The default entry plus the two devices of the fixture.
    EXPECT_EQ(o->MicrophoneDropdown->options.size(), 3u);
    EXPECT_EQ(o->DudadNameDisplayDropdown->options.size(), 5u);
    EXPECT_EQ(P().SelectedMicrophone, std::optional<std::string>("Gone"));
    EXPECT_EQ(o->versionText->text(), Version::AsString());
}

TEST_F(OptionsDialogTest, BackingLocksTheMelodyAndRestoresTheLastChoice) {
    P().UseMelody = true;
    O* o = Open(false);
    // Melody depends on backing: switching backing off forces melody off and locks it. The choice
    // made before is remembered, so switching backing on again brings back true and not just an
    // unlocked, empty checkbox.
    o->BackingCheckbox->setIsOn(false);
    EXPECT_FALSE(P().UseMelody);
    EXPECT_FALSE(o->MelodyCheckbox->isOn());
    EXPECT_FALSE(o->MelodyCheckbox->interactable());
    o->BackingCheckbox->setIsOn(true);
    EXPECT_TRUE(P().UseMelody);
    EXPECT_TRUE(o->MelodyCheckbox->interactable());
}

TEST_F(OptionsDialogTest, RestartWarningInsideAGameOnly) {
    O* menu = Open(false);
    menu->batSpeedSlider->setValue(80);
    EXPECT_FALSE(menu->IsRestartWarningShown());
    EXPECT_TRUE(menu->blocker->activeSelf());
    Close(menu);

    // The first half left 80 in the profile. The warning compares with the values at opening, so
    // the start is set to a known 100 before the dialog opens again.
    P().NoteSpeed = 100;
    O* o = Open(true);
    EXPECT_FALSE(o->blocker->activeSelf());
    EXPECT_FALSE(o->IsRestartWarningShown());
    o->batSpeedSlider->setValue(80);
    EXPECT_TRUE(o->IsRestartWarningShown());
    // Returning to the starting value takes the warning away, so it follows the difference and not
    // the fact that something was touched. The microphone below behaves alike, with entry 0 as its
    // start.
    o->batSpeedSlider->setValue(100);
    EXPECT_FALSE(o->IsRestartWarningShown());
    o->MicrophoneDropdown->setValue(1);
    EXPECT_TRUE(o->IsRestartWarningShown());
    o->MicrophoneDropdown->setValue(0);
    EXPECT_FALSE(o->IsRestartWarningShown());
}

TEST_F(OptionsDialogTest, ResetRestoresDefaults) {
    P().NoteDelay = 50;
    P().NoteSpeed = 200;
    P().UseSfx = false;
    P().DudadNameDisplay = DudadNameDisplayType::Name;
    P().SelectedMicrophone = "Mic A";
    O* o = Open(false);
    o->OnResetButtonClick();
    // One question for the whole reset; the fixture's default answer is yes, so the values below
    // are already restored.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], Language::Get("tovrik/options-menu/defaults-confirmation"));
    EXPECT_EQ(P().NoteDelay, -240);
    EXPECT_EQ(P().NoteSpeed, 100);
    EXPECT_TRUE(P().UseSfx);
    EXPECT_EQ(P().DudadNameDisplay, DudadNameDisplayType::None);
    EXPECT_FALSE(P().SelectedMicrophone);
    // The controls have to follow as well, or the dialog would go on showing the old values.
    EXPECT_EQ(o->DelaySlider->value(), -240);
    EXPECT_TRUE(o->SfxCheckbox->isOn());
    EXPECT_EQ(o->MicrophoneDropdown->value(), 0);
}

TEST_F(OptionsDialogTest, DeleteAllEmptiesThePackFolderAndForgetsVisitedPacks) {
    ASSERT_TRUE(engine::FileAccess::CreateDirectory("Music/DLC/pack1"));
    ASSERT_TRUE(engine::FileAccess::WriteAllText("Music/DLC/pack1/song.xml", "x", true));
    VisitedPacksData::VisitPack("pack1");
    O* o = Open(false);
    // The same button is pressed twice: a no must leave the folder alone, a yes removes it
    // together with the record of the visit.
    answer = false;
    o->OnDeleteButtonClick();
    EXPECT_TRUE(engine::FileAccess::DirectoryExists("Music/DLC/pack1"));
    answer = true;
    o->OnDeleteButtonClick();
    EXPECT_FALSE(engine::FileAccess::DirectoryExists("Music/DLC/pack1"));
    EXPECT_FALSE(VisitedPacksData::HasVisitedPack("pack1"));
}

TEST_F(OptionsDialogTest, LanguageChangeRedrawsTheLists) {
    // Stands in for the chooser dialog. Profile and language are both switched before chosen runs,
    // since that callback redraws the texts in the current language.
    O::OpenLanguageChooser = [](Dialog::Callback chosen) {
        UserProfile::Active()->Language = LanguageZone::de_de;
        Language::Load(LanguageZone::de_de, true);
        chosen();
    };
    O* o = Open(false);
    EXPECT_EQ(o->languageText->text(), LanguageTypeExtensions::ToNativeName(LanguageZone::en_gb));
    o->OnLanguageButtonClick();
    EXPECT_EQ(Language::CurrentZone(), LanguageZone::de_de);
    EXPECT_EQ(o->languageText->text(), LanguageTypeExtensions::ToNativeName(LanguageZone::de_de));
    EXPECT_EQ(o->MicrophoneDropdown->options[0].text, Language::Get("default-device"));
    EXPECT_EQ(o->DudadNameDisplayDropdown->options[0].text,
              DudadNameDisplayTypeExtensions::ToReadableName(DudadNameDisplayType::None));
    Close(o);
    ASSERT_TRUE(Saved());
    EXPECT_EQ(Saved()->Language, LanguageZone::de_de);
}

TEST_F(OptionsDialogTest, CancellingTheInputModeChangeKeepsEverything) {
    O* o = Open(true);
    answer = false;
    o->noRecorderModeToggle->setIsOn(true);
    // The toggle had already flipped when the question came, so a no has to turn it back. That
    // also lets the second setIsOn(true) count as a change and ask again.
    EXPECT_FALSE(o->noRecorderModeToggle->isOn());
    EXPECT_EQ(P().GetGameInputType(), GameInputType::Recorder);
    answer = true;
    o->noRecorderModeToggle->setIsOn(true);
    EXPECT_TRUE(o->noRecorderModeToggle->isOn());
    EXPECT_EQ(P().GetGameInputType(), GameInputType::Buttons);
    EXPECT_FALSE(o->recorderModeObjects[0]->activeSelf());
    EXPECT_TRUE(o->noRecorderModeObjects[0]->activeSelf());
}

TEST_F(OptionsDialogTest, BackInsideAGameAfterAModeChangeAsksFirst) {
    O* o = Open(true);
    o->noRecorderModeToggle->setIsOn(true);
    // Drops the question about the mode change itself, so the count of one below belongs to
    // leaving alone.
    asked.clear();
    answer = false;
    engine::Ref<O> ref(o);
    Close(o);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], Language::Get("exit-because-game-input-type-changed"));
    // The no keeps the dialog alive, which is why o can be closed a second time.
    EXPECT_TRUE(ref);
    answer = true;
    Close(o);
    EXPECT_FALSE(ref);
}

TEST_F(OptionsDialogTest, OpenersFromBothMenus) {
    ASSERT_TRUE(MainMenuSceneController::OpenOptionsMenu);
    MainMenuSceneController::OpenOptionsMenu();
    host.Step(2);
    engine::GameObject* go = engine::GameObject::Find("Options Menu");
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(go->GetComponent<O>()->IsInsideGame());
    go->GetComponent<O>()->OnBackButtonClick();
    host.Step(2);

    // Captured by reference, so the dialog has to be closed before this variable goes out of
    // scope.
    bool exited = false;
    auto menu = PauseMenuController::OpenOptionsMenu(nullptr, [&] { exited = true; });
    ASSERT_TRUE(menu.object);
    O* o = menu.object->GetComponent<O>();
    EXPECT_TRUE(o->IsInsideGame());
    host.Step(2);
    Close(o);
    EXPECT_TRUE(exited);
}

}  // namespace
}  // namespace tovrik
