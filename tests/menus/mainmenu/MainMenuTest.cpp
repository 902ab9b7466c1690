#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/input/KeyCode.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "framework/audio/SoundsPlayer.h"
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
    const Case cases[] = {
        {"Start Button", false, SceneId::MusicSelection}, {"Start Button", true, SceneId::Story},
        {"Tutorial Button", false, SceneId::FingerTutorial}, {"Tutorial Button", true, SceneId::Story},
        {"Www Button", false, SceneId::QmrScene},
    };
    for (const Case& c : cases) {
        Enter(c.firstTime);
        ASSERT_TRUE(host.Click(std::string("Main Menu Canvas/Menu Buttons/") + c.button)) << c.button;
        EXPECT_TRUE(StepUntilScene(c.target, 120)) << c.button << " first time " << c.firstTime;
        UserProfile::UnLoad();
    }
}

TEST_F(MainMenu, ProfileAndEndingButtonsMarkTheWayBack) {
    Enter(false, 10);
    ASSERT_TRUE(engine::GameObject::Find("Main Menu Canvas/Ending Button")->activeSelf());
    ASSERT_TRUE(host.Click("Main Menu Canvas/Ending Button"));
    ASSERT_TRUE(StepUntilScene(SceneId::GameCompleted, 120));
    EXPECT_TRUE(Overlord::CameFromMainMenu);

    Overlord::CameFromMainMenu = false;
    Enter(false);
    EXPECT_FALSE(menu->EndingButtonImage->gameObject()->activeSelf()) << "level 1: no ending";
    ASSERT_TRUE(host.Click("Main Menu Canvas/Choose Profile Button"));
    ASSERT_TRUE(StepUntilScene(SceneId::ProfileChooser, 120));
    EXPECT_TRUE(Overlord::CameFromMainMenu);
}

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
    host.Step(30);
    EXPECT_FALSE(engine::Application::QuitRequested());
    EXPECT_EQ(ActiveScene(), "Main Menu");
}

TEST_F(MainMenu, GreetingNamesTheProfileOrTheMakerForTheTestProfile) {
    Enter(false);
    auto* area = engine::GameObject::Find("Main Menu Canvas/Profile Area");
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->activeSelf());
    EXPECT_EQ(area->GetComponent<ProfileAreaAnimator>()->profileNameText->text(), "Hello, Ada!");
    UserProfile::Active()->Name = UserProfile::HackzUserName;
    EXPECT_EQ(ProfileAreaAnimator::Greeting(), "Hello, Corvalen!");
}

TEST_F(MainMenu, AfterTheOpeningTheMenuWaitsForTheIntro) {
    MakeProfile("Ada", LanguageZone::en_gb);
    ASSERT_TRUE(UserProfile::Load("Ada"));
    Overlord::CameFromOpening = true;
    OpenScene(SceneId::MainMenu);
    menu = engine::GameObject::Find("Main Menu Canvas")->GetComponent<MainMenuSceneController>();
    host.StepSeconds(3.5);
    EXPECT_FALSE(menu->hasEnabledObjects());
    EXPECT_FALSE(Overlord::CameFromOpening);
    host.PressKey(engine::KeyCode::DownArrow);  // ignored during the intro
    host.Step(2);
    EXPECT_EQ(menu->selector().SelectedIndex(), -1);
    host.StepSeconds(1.0);
    EXPECT_TRUE(menu->hasEnabledObjects());
}

// The button sounds that are sounding now, by clip name.
std::multiset<std::string> SoundingClips() {
    std::multiset<std::string> names;
    if (SoundsPlayer* player = SoundsPlayer::instance())
        for (const auto& s : player->AudioSources())
            if (s->IsPlaying() && s->AudioSource->clip()) names.insert(s->AudioSource->clip()->name());
    return names;
}

TEST_F(MainMenu, DialogButtonsSoundUnlessTheProfileSilencesEffects) {
    for (bool sfx : {true, false}) {
        Enter(false);
        UserProfile::Active()->UseSfx = sfx;
        ASSERT_TRUE(host.Click("Main Menu Canvas/Menu Buttons/Exit Button"));
        ASSERT_NE(WaitForDialog<ConfirmationDialog>("Confirmation Dialog"), nullptr);
        ASSERT_TRUE(host.Click("Confirmation Dialog/Panel/Cancel Button"));
        host.Step(2);  // pressed, then released
        const std::multiset<std::string> expected =
            sfx ? std::multiset<std::string>{"Click", "Down", "Up"} : std::multiset<std::string>{};
        EXPECT_EQ(SoundingClips(), expected) << "sound effects " << sfx;
        host.Step(30);
        UserProfile::UnLoad();
    }
}

}  // namespace
}  // namespace tovrik::menustest
