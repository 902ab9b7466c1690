// The family splash and page, run headless through the menus' fixture.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "online/showcase/QuillmereAppDialog.h"
#include "online/showcase/QuillmereController.h"
#include "online/showcase/QuillmereScenes.h"
#include "online/showcase/QuillmereSplashscreenController.h"
#include "tests/menus/startup/MenusFixture.h"
#include "tests/support/LoopbackServer.h"

namespace tovrik {
namespace {

// Opens the real scenes and steps them frame by frame. The website and thumbnail addresses point
// to a closed port, so the dialog opened from the page has to work without its trailer; both are
// static and are restored after each test.
class QuillmereScenesTest : public menustest::MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        QuillmereScenes::Register();
        // The trailer's requests go nowhere.
        const std::string nowhere = "http://127.0.0.1:" + std::to_string(testnet::LoopbackServer::ClosedPort());
        QuillmereApps::WebsiteAddress = nowhere + "/";
        QuillmereAppDialog::ThumbnailHost = nowhere;
    }
    void TearDown() override {
        QuillmereApps::WebsiteAddress = URLController::CorvalenWebsite;
        QuillmereAppDialog::ThumbnailHost = "https://img.youtube.com";
        MenusFixture::TearDown();
    }
    // Looks the controller up afresh at each call and gives null when its canvas is not found.
    // Callers that step across a scene change must ask again and not keep the pointer.
    static QuillmereSplashscreenController* Splash() {
        engine::GameObject* go = engine::GameObject::Find("Quillmere Splashscreen Canvas");
        return go ? go->GetComponent<QuillmereSplashscreenController>() : nullptr;
    }
};

TEST_F(QuillmereScenesTest, SplashWithoutProfileParadesOtherAppsThenOpensProfileChooser) {
    OpenScene(SceneId::QmrSplashscreen);
    QuillmereSplashscreenController* splash = Splash();
    ASSERT_NE(splash, nullptr);
    std::vector<int> shown;
    // White fade, wait, intro, six apps at 0.4 s, delay and final fade: about 7.9 s.
    ASSERT_TRUE(host.StepUntil(
        [&] {
            // The list is copied while the splash still exists, because its controller can no
            // longer be asked once the next scene is open.
            if (QuillmereSplashscreenController* s = Splash()) shown = s->shownApps;
            // The scene's name can already be the new one while the transition is still running,
            // so both are waited for.
            return ActiveScene() == "Profile Chooser" && !SceneLoader::IsTransitioning();
        },
        900));
    // Entry 3 is left out: the parade shows the other apps and skips this game's own place in the
    // list.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 4, 5, 6}));
    EXPECT_FALSE(Overlord::CameFromOpening);
}

TEST_F(QuillmereScenesTest, SplashWithActiveProfileOpensMainMenuSlowly) {
    MakeProfile("Ada", LanguageZone::en_gb);
    ASSERT_TRUE(UserProfile::Load("Ada"));
    OpenScene(SceneId::QmrSplashscreen);
    // The main menu takes the flag back once it has read it.
    bool cameFromOpening = false;
    ASSERT_TRUE(host.StepUntil(
        [&] {
            // The flag may be up for a few frames only, so it is sampled at every step and kept
            // once seen. Reading it after the wait would find it already taken back.
            cameFromOpening = cameFromOpening || Overlord::CameFromOpening;
            return ActiveScene() == "Main Menu" && !SceneLoader::IsTransitioning();
        },
        900))
        << ActiveScene();
    EXPECT_TRUE(cameFromOpening);
}

TEST_F(QuillmereScenesTest, TapSpeedsUpOnlyOnceAndShortensTheSplash) {
    OpenScene(SceneId::QmrSplashscreen);
    // Into the intro (white fade 0.5 s + wait 0.5 s), then tap twice.
    host.StepSeconds(1.2);
    QuillmereSplashscreenController* splash = Splash();
    ASSERT_NE(splash, nullptr);
    // Without running tweens the loop below would check nothing and pass.
    ASSERT_FALSE(splash->activeTweens.empty());
    splash->Accelerate();
    splash->Accelerate();
    // Two taps give 4, the speed of a single one; the second neither multiplies it again nor
    // returns it to 1.
    EXPECT_EQ(splash->speed, 4);
    for (auto& t : splash->activeTweens) EXPECT_FLOAT_EQ(t.timeScale(), 4);
    int frames = 0;
    ASSERT_TRUE(host.StepUntil(
        [&] {
            ++frames;
            return ActiveScene() != "Quillmere Splashscreen";
        },
        900));
    // At speed 1 the rest would take about 6.7 s; sped up, well under 6.
    EXPECT_LT(frames, 6 * 60);
}

TEST_F(QuillmereScenesTest, ParadeStopsAfterTheEntryBeforeThisGameWhenItIsLast) {
    OpenScene(SceneId::QmrSplashscreen);
    QuillmereSplashscreenController* splash = Splash();
    ASSERT_NE(splash, nullptr);
    // Puts this game in the last place, where skipping its entry leaves nothing to go on to.
    splash->currentApp = QuillmereApps::Count - 1;
    splash->Restart();
    // Count calls for Count - 1 other apps leave one to spare, so a parade that failed to stop
    // could show up as a last entry beyond Count - 2.
    for (int i = 0; i < QuillmereApps::Count; ++i) splash->AdvanceAnimation();
    ASSERT_FALSE(splash->shownApps.empty());
    EXPECT_EQ(splash->shownApps.front(), 0);
    EXPECT_EQ(splash->shownApps.back(), QuillmereApps::Count - 2);
}

TEST_F(QuillmereScenesTest, FamilyPageBackButtonReturnsToMainMenu) {
    OpenScene(SceneId::QmrScene);
    host.Step(3);
    ASSERT_TRUE(host.Click("Back Button"));
    EXPECT_TRUE(StepUntilScene(SceneId::MainMenu));
}

TEST_F(QuillmereScenesTest, FamilyPageIconOpensTheAppsDialog) {
    OpenScene(SceneId::QmrScene);
    engine::GameObject* page = engine::GameObject::Find("Quillmere Canvas");
    ASSERT_NE(page, nullptr);
    auto* controller = page->GetComponent<QuillmereController>();
    ASSERT_NE(controller, nullptr);
    host.Step(3);
    ASSERT_TRUE(host.Click("Button PD Icon"));
    auto* dialog = WaitForDialog<QuillmereAppDialog>("Quillmere App Dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->appName, AppNames::Pandolo);
    EXPECT_EQ(dialog->agesText->text(), "2+");
    EXPECT_EQ(dialog->appNameText->text(), Language::Get("qmr-pd-title"));
    // The link is built from WebsiteAddress at run time, so here it leads to the closed port and
    // the trailer cannot be resolved.
    EXPECT_EQ(dialog->redirectLinkAndroid, QuillmereApps::WebsiteAddress + "redirect/product-trailer-pandolo");
    // No trailer to be had: its picture stays transparent, the store button works regardless.
    host.Step(10);
    EXPECT_FLOAT_EQ(dialog->thumbnailImage->color().a, 0.0f);
    // activeSelf asks for the button's own switch, so a hidden parent cannot make this pass. The
    // store button below is checked with activeInHierarchy, which needs its parents to be active
    // as well.
    EXPECT_FALSE(dialog->playVideoButton->gameObject()->activeSelf());
    EXPECT_TRUE(dialog->getItNowButton->gameObject()->activeInHierarchy());
}

TEST_F(QuillmereScenesTest, HidingPDandMRKeepsTheirIconButtons) {
    OpenScene(SceneId::QmrScene);
    auto* controller = engine::GameObject::Find("Quillmere Canvas")->GetComponent<QuillmereController>();
    ASSERT_NE(controller, nullptr);
    // A second binding pass on a fresh flag, as a template that sets it would.
    controller->ShouldHidePDandMR = true;
    // Opening the scene has already bound the page once, so this second pass also has to cope with
    // objects that are set up.
    controller->SetupScene();
    EXPECT_FALSE(controller->buttonPD->gameObject()->activeSelf());
    EXPECT_FALSE(controller->buttonMR->gameObject()->activeSelf());
    // The flag hides the PD and MR buttons themselves; the separate icon button for PD and another
    // app's button must stay.
    EXPECT_TRUE(controller->buttonPDIcon->gameObject()->activeSelf());
    EXPECT_TRUE(controller->buttonYB->gameObject()->activeSelf());
}

}  // namespace
}  // namespace tovrik
