/*
 * Drives the main menu as a player would, with pointer, keyboard and passing time, and checks
 * where its buttons lead, what it displays and how its intro, greeting, tooltips and sounds
 * behave. Most tests call Enter, which creates and loads a profile, opens the menu scene and waits
 * until the menu accepts input. Static state links the scenes: the active profile, the current
 * language and the Overlord flags that tell where the player came from. Tests that enter the menu
 * more than once therefore unload the profile or reset a flag in between.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "engine/input/KeyCode.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/anim/Animation.h"
#include "engine/core/InputScript.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UICamera.h"
#include "framework/audio/SoundsPlayer.h"
#include "framework/widgets/TooltipsManager.h"
#include "menus/startup/LanguageChooserDialog.h"
#include "framework/dialogs/DialogKinds.h"
#include "menus/mainmenu/ProfileAreaAnimator.h"
#include "tests/menus/startup/MenusFixture.h"

namespace tovrik::menustest {
namespace {

class MainMenu : public MenusFixture {
protected:
    MainMenuSceneController* menu = nullptr;

    void SetUp() override {
        MenusFixture::SetUp();
        for (SceneId id : {SceneId::Story, SceneId::MusicSelection, SceneId::FingerTutorial, SceneId::GameCompleted,
                           SceneId::QmrScene})
            RegisterStandIn(id);
    }
    // Profile first, scene second: the menu takes its greeting, ending button and button targets
    // from the loaded profile. The last check holds because CameFromOpening is not set on this way
    // in; a test of the intro has to open the scene itself.
    void Enter(bool firstTime, int level = 1, const std::string& name = "Ada") {
        MakeProfile(name, LanguageZone::en_gb, firstTime, level);
        ASSERT_TRUE(UserProfile::Load(name));
        OpenScene(SceneId::MainMenu);
        menu = engine::GameObject::Find("Main Menu Canvas")->GetComponent<MainMenuSceneController>();
        ASSERT_NE(menu, nullptr);
        host.Step(3);
        ASSERT_TRUE(menu->hasEnabledObjects()) << "without the opening the menu is ready at once";
    }
};

TEST_F(MainMenu, ButtonsLeadToTheirScenes) {
    struct Case {
        const char* button;
        bool firstTime;
        SceneId target;
    };
    // A first-time profile is sent to the story by both the start and the tutorial button;
    // otherwise each button leads to its own scene.
    const Case cases[] = {
        {"Start Button", false, SceneId::MusicSelection}, {"Start Button", true, SceneId::Story},
        {"Tutorial Button", false, SceneId::FingerTutorial}, {"Tutorial Button", true, SceneId::Story},
        {"Www Button", false, SceneId::QmrScene},
    };
    for (const Case& c : cases) {
        Enter(c.firstTime);
        ASSERT_TRUE(host.Click(std::string("Main Menu Canvas/Menu Buttons/") + c.button)) << c.button;
        EXPECT_TRUE(StepUntilScene(c.target, 120)) << c.button << " first time " << c.firstTime;
        // Drops the profile so that the next round loads one with its own first-time flag.
        UserProfile::UnLoad();
    }
}

TEST_F(MainMenu, ProfileAndEndingButtonsMarkTheWayBack) {
    // Level 10 is high enough for the ending button to show; the second half of the test uses
    // level 1, where it is hidden.
    Enter(false, 10);
    ASSERT_TRUE(engine::GameObject::Find("Main Menu Canvas/Ending Button")->activeSelf());
    ASSERT_TRUE(host.Click("Main Menu Canvas/Ending Button"));
    ASSERT_TRUE(StepUntilScene(SceneId::GameCompleted, 120));
    EXPECT_TRUE(Overlord::CameFromMainMenu);

    // Cleared so that the second check proves that the profile button sets the flag itself and
    // does not inherit it from the ending button.
    Overlord::CameFromMainMenu = false;
    Enter(false);
    EXPECT_FALSE(menu->EndingButtonImage->gameObject()->activeSelf()) << "level 1: no ending";
    ASSERT_TRUE(host.Click("Main Menu Canvas/Choose Profile Button"));
    ASSERT_TRUE(StepUntilScene(SceneId::ProfileChooser, 120));
    EXPECT_TRUE(Overlord::CameFromMainMenu);
}

// Opening a scene that nobody registered must log an error and keep the current scene, so the
// player is not left without one.
TEST_F(MainMenu, SceneNotBuiltYetLeavesTheMenuAsItIs) {
    Enter(false);
    ASSERT_TRUE(host.Click("Main Menu Canvas/Menu Buttons/Credits Button"));
    host.Step(30);
    EXPECT_EQ(ActiveScene(), "Main Menu");
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "\"Credits\" is not known"));
}

TEST_F(MainMenu, KeyboardSelectsAndSubmitsMenuButtons) {
    Enter(false);
    host.PressKey(engine::KeyCode::Return);  // nothing selected: not consumed, nothing happens
    host.Step(10);
    EXPECT_EQ(ActiveScene(), "Main Menu");
    host.PressKey(engine::KeyCode::DownArrow);  // highlights the first button
    host.Step(2);
    // Index 0 is the start button: the profile is not a first-time one, so Return leads to the
    // music selection.
    EXPECT_EQ(menu->selector().SelectedIndex(), 0);
    host.PressKey(engine::KeyCode::Return);
    EXPECT_TRUE(StepUntilScene(SceneId::MusicSelection, 120));
}

TEST_F(MainMenu, ExitAsksFirstAndCancelKeepsTheMenu) {
    Enter(false);
    ASSERT_TRUE(host.Click("Main Menu Canvas/Menu Buttons/Exit Button"));
    auto* confirm = WaitForDialog<ConfirmationDialog>("Confirmation Dialog");
    ASSERT_NE(confirm, nullptr);
    EXPECT_NE(confirm->questionText->text().find(Language::Get("app-name")), std::string::npos);
    ASSERT_TRUE(host.Click("Confirmation Dialog/Panel/Cancel Button"));
    // Thirty steps give a wrongly started quit or scene change time to show before the checks.
    host.Step(30);
    EXPECT_FALSE(engine::Application::QuitRequested());
    EXPECT_EQ(ActiveScene(), "Main Menu");
}

TEST_F(MainMenu, GreetingNamesTheProfileOrTheMakerForTheTestProfile) {
    Enter(false);
    auto* area = engine::GameObject::Find("Main Menu Canvas/Profile Area Holder/Profile Area");
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->activeSelf());
    EXPECT_EQ(area->GetComponent<ProfileAreaAnimator>()->profileNameText->text(), "Hello, Ada!");
    UserProfile::Active()->Name = UserProfile::HackzUserName;
    // Asks for the greeting directly, because the label was filled on entry, before the name
    // changed.
    EXPECT_EQ(ProfileAreaAnimator::Greeting(), "Hello, Corvalen!");
}

// Enter cannot be used here, since it demands a menu that is ready at once. The flag has to be set
// before the scene opens, and the menu clears it while starting, so a later return skips the
// intro.
TEST_F(MainMenu, AfterTheOpeningTheMenuWaitsForTheIntro) {
    MakeProfile("Ada", LanguageZone::en_gb);
    ASSERT_TRUE(UserProfile::Load("Ada"));
    Overlord::CameFromOpening = true;
    OpenScene(SceneId::MainMenu);
    menu = engine::GameObject::Find("Main Menu Canvas")->GetComponent<MainMenuSceneController>();
    // The menu is still locked after 3.5 s and must be open after one more second, so the intro
    // ends between about 3.5 and 4.5 s.
    host.StepSeconds(3.5);
    EXPECT_FALSE(menu->hasEnabledObjects());
    EXPECT_FALSE(Overlord::CameFromOpening);
    host.PressKey(engine::KeyCode::DownArrow);  // ignored during the intro
    host.Step(2);
    // -1 means that nothing is selected; the key pressed during the intro was dropped and not kept
    // for later.
    EXPECT_EQ(menu->selector().SelectedIndex(), -1);
    host.StepSeconds(1.0);
    EXPECT_TRUE(menu->hasEnabledObjects());
}

// The tooltip box, when one shows: its text and its corners on the screen.
struct ShownTooltip {
    std::string text;
    engine::Rect screen;
};
// Returns nothing when there is no manager or no tooltip is showing, so tests can check for
// absence and content with the same call.
std::optional<ShownTooltip> Tooltip() {
    TooltipsManager* m = TooltipsManager::instance();
    if (!m || !m->isShowingTooltip()) return std::nullopt;
    engine::RectTransform* box = m->tooltipRectTransform.get();
    engine::Vector3 corners[4];
    box->GetWorldCorners(corners);
    engine::Camera* cam = m->canvas->worldCamera.get();
    // Corners 0 and 2 lie opposite each other, so together they span the box. They go through the
    // canvas camera to become pixels, which can then be compared with the 1280 by 720 screen.
    engine::Vector3 lo = engine::uicamera::WorldToScreenPoint(cam, corners[0]);
    engine::Vector3 hi = engine::uicamera::WorldToScreenPoint(cam, corners[2]);
    return ShownTooltip{m->tooltipText->text(), engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y)};
}

TEST_F(MainMenu, RestingOnAnIconButtonNamesItInTheTooltipInsideTheScreen) {
    Enter(false);
    struct Case {
        const char* path;
        const char* key;
    };
    const Case cases[] = {
        {"Main Menu Canvas/Menu Buttons/Options Button", "tovrik/main-menu/tooltip-options"},
        {"Main Menu Canvas/Menu Buttons/Exit Button", "tovrik/main-menu/tooltip-exit"},  // at the right end
        {"Main Menu Canvas/Language Button", "tovrik/main-menu/tooltip-language"},      // in the corner
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(host.Hover(c.path)) << c.path;
        // The pointer has rested for 0.3 s here and for 0.9 s after the next wait, on either side
        // of the half-second delay.
        host.StepSeconds(0.3);
        EXPECT_FALSE(Tooltip()) << c.path << ": not before half a second";
        host.StepSeconds(0.6);
        auto tip = Tooltip();
        ASSERT_TRUE(tip) << c.path;
        EXPECT_EQ(tip->text, Language::Get(c.key));
        // A missing key would pass the comparison above, because both sides could hold the same
        // placeholder; this rejects the placeholder itself.
        EXPECT_EQ(tip->text.find("[undefined"), std::string::npos) << c.key;
        EXPECT_GE(tip->screen.xMin(), -0.5f) << c.path;
        EXPECT_LE(tip->screen.xMax(), 1280.5f) << c.path;
        EXPECT_GE(tip->screen.yMin(), -0.5f) << c.path;
        EXPECT_LE(tip->screen.yMax(), 720.5f) << c.path;
        // Leaving hides the tooltip and also clears the way for the next case, which must again
        // start with none showing.
        host.MouseMove({640, 360});  // off every button
        host.StepSeconds(0.3);
        EXPECT_FALSE(Tooltip()) << c.path;
    }
}

// The x position tells the state: 0 is fully in, minus the area's own width is fully out. On entry
// it is in at 0.7 s and out by 5.2 s. Hovering for 5 s outlasts that whole cycle, yet it stays.
// After the pointer leaves, the 2 s hold starts anew: still in at 1.5 s, out by 3.0 s.
TEST_F(MainMenu, ThePlayerButtonBringsTheGreetingBackWhileThePointerRestsOnIt) {
    Enter(false);
    engine::RectTransform* area =
        engine::GameObject::Find("Main Menu Canvas/Profile Area Holder/Profile Area")->rectTransform();
    host.StepSeconds(0.7);
    EXPECT_NEAR(area->anchoredPosition().x, 0, 0.5f) << "slid in, flush with its holder";
    host.StepSeconds(4.5);
    EXPECT_NEAR(area->anchoredPosition().x, -area->rect().width, 0.5f) << "slid out after the hold";
    ASSERT_TRUE(host.Hover("Main Menu Canvas/Choose Profile Button"));
    host.StepSeconds(5.0);
    EXPECT_NEAR(area->anchoredPosition().x, 0, 0.5f) << "stays while the pointer rests on the button";
    host.MouseMove({640, 360});
    host.StepSeconds(1.5);
    EXPECT_NEAR(area->anchoredPosition().x, 0, 0.5f) << "a new hold of 2 s";
    host.StepSeconds(1.5);
    EXPECT_NEAR(area->anchoredPosition().x, -area->rect().width, 0.5f);
}

TEST_F(MainMenu, TheFlagShowsTheLanguageAndChoosingAnotherRedrawsTheMenuAndKeepsIt) {
    Enter(false);
    auto* flag = engine::GameObject::Find("Main Menu Canvas/Language Button");
    ASSERT_NE(flag, nullptr);
    // Reads the image anew on each call, because the sprite changes once another language is
    // chosen.
    auto sprite = [flag] { return flag->GetComponent<engine::Image>()->sprite(); };
    auto* button = flag->GetComponent<engine::Button>();
    EXPECT_EQ(sprite(), engine::Resources::Load<engine::Sprite>("Textures/Flags/Language en-GB Up"));
    EXPECT_EQ(button->spriteState.pressedSprite, engine::Resources::Load<engine::Sprite>("Textures/Flags/Language en-GB Down"));

    ASSERT_TRUE(host.Click("Main Menu Canvas/Language Button"));
    auto* chooser = WaitForDialog<LanguageChooserDialog>("Languages Menu Dialog");
    ASSERT_NE(chooser, nullptr);
    // The row is found by its language zone and not by name or position, so the order of the list
    // does not matter. Each child must carry a LanguageItem, as the lookup is used unchecked.
    engine::Transform* rows = chooser->LanguagesParent.get();
    engine::GameObject* german = nullptr;
    for (int i = 0; i < rows->childCount(); ++i)
        if (rows->GetChild(i)->gameObject()->GetComponent<LanguageItem>()->Zone == LanguageZone::de_de)
            german = rows->GetChild(i)->gameObject();
    ASSERT_NE(german, nullptr);
    // Press and release fall in different frames, with a step between them, so that the button
    // sees a full click.
    host.MouseMove(engine::InputScript::ScreenPointOf(german));
    host.MouseButton(0, true);
    host.Step();
    host.MouseButton(0, false);
    ASSERT_TRUE(host.StepUntil([] { return engine::GameObject::Find("Languages Menu Dialog") == nullptr; }, 240));

    EXPECT_EQ(Language::CurrentZone(), LanguageZone::de_de);
    EXPECT_EQ(sprite(), engine::Resources::Load<engine::Sprite>("Textures/Flags/Language de-DE Up"));
    EXPECT_EQ(menu->ProfileArea->GetComponent<ProfileAreaAnimator>()->profileNameText->text(), "Hallo, Ada!");
    // Loading the profile again makes the value come from storage; the check on the active one
    // alone would pass even if nothing had been saved.
    UserProfile::UnLoad();
    ASSERT_TRUE(UserProfile::Load("Ada"));
    EXPECT_EQ(UserProfile::Active()->Language, LanguageZone::de_de) << "the choice is saved";
}

TEST_F(MainMenu, TheIntroIsSkippedOnAReturnAndGoesOnceTheBlurredPictureCoversIt) {
    Enter(false);
    engine::Image* blurred = menu->BlurredBackgroundImage.get();
    ASSERT_NE(blurred->sprite(), nullptr) << "a picture, not a flat colour";
    ASSERT_TRUE(menu->AnimatedParent);
    auto* intro = menu->AnimatedParent->GetComponent<engine::Animation>();
    // Without the opening, the animation states already stand at their end after the few steps in
    // Enter, so the intro is not played.
    for (engine::AnimationState* state : intro->states()) EXPECT_FLOAT_EQ(state->normalizedTime(), 1.0f);
    host.StepSeconds(1.7);
    EXPECT_FLOAT_EQ(blurred->color().a, 1.0f);
    // The reference turns false once the object is destroyed. That must not happen before the
    // blurred picture is opaque, or the removal would be visible.
    EXPECT_FALSE(menu->AnimatedParent) << "the intro is gone under the blurred picture";
    const engine::Color c = blurred->color();
    // The tint multiplies the picture, so a sum close to 3, the value for white, means that its
    // colours are kept.
    EXPECT_GT(c.r + c.g + c.b, 2.9f) << "the picture is shown as it is, not darkened";
}

TEST_F(MainMenu, ScaleUpLogoBringsTheLogoBackToItsPlace) {
    Enter(false);
    engine::Transform* logo = menu->LogoImage->transform();
    // Puts the logo into a small, shifted state by hand, so that the test covers the way back
    // without playing what leads to it.
    logo->setLocalScale({0.4f, 0.4f, 1});
    logo->setLocalPosition({0, 365, 0});
    menu->ScaleUpLogo();
    host.StepSeconds(1.1);
    EXPECT_NEAR(logo->localScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(logo->localPosition().y, MainMenuSceneController::kLogoY, 1e-3f);
}

// The button sounds that are sounding now, by clip name.
std::multiset<std::string> SoundingClips() {
    // A multiset keeps duplicates, so a clip that sounds twice at once is counted twice. Without a
    // player the result is empty.
    std::multiset<std::string> names;
    if (SoundsPlayer* player = SoundsPlayer::instance())
        for (const auto& s : player->AudioSources())
            if (s->IsPlaying() && s->AudioSource->clip()) names.insert(s->AudioSource->clip()->name());
    return names;
}

TEST_F(MainMenu, DialogButtonsSoundUnlessTheProfileSilencesEffects) {
    for (bool sfx : {true, false}) {
        Enter(false);
        // Set after Enter, because Enter loads the profile; the setting therefore has to be
        // respected when a sound is due and not just when the scene starts.
        UserProfile::Active()->UseSfx = sfx;
        ASSERT_TRUE(host.Click("Main Menu Canvas/Menu Buttons/Exit Button"));
        ASSERT_NE(WaitForDialog<ConfirmationDialog>("Confirmation Dialog"), nullptr);
        ASSERT_TRUE(host.Click("Confirmation Dialog/Panel/Cancel Button"));
        host.Step(2);  // pressed, then released
        // One press of Cancel gives one clip each for down, up and click. The exact comparison
        // also fails if one of them sounds twice.
        const std::multiset<std::string> expected =
            sfx ? std::multiset<std::string>{"Click", "Down", "Up"} : std::multiset<std::string>{};
        EXPECT_EQ(SoundingClips(), expected) << "sound effects " << sfx;
        // Lets the dialog close before the next round opens the menu again.
        host.Step(30);
        UserProfile::UnLoad();
    }
}

}  // namespace
}  // namespace tovrik::menustest
