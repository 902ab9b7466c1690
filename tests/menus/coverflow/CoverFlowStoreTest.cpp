// The pack browser as the song selection builds it, against a content store on 127.0.0.1
// (packs "p1" and "p10" of tests/data/packs/store): the download watcher and its texts, the
// connection report, the update button, the details' animations with blocker and back
// button, opening and closing the browser, the return from a pack song, the welcome and the
// cover titles on a language change. Every control is clicked through the event system.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/input/InputContextManager.h"
#include "framework/input/PointerInput.h"
#include "framework/localization/Language.h"
#include "menus/coverflow/CoverDetails.h"
#include "menus/coverflow/CoverFlow.h"
#include "menus/coverflow/CoverFlowTemplates.h"
#include "menus/coverflow/CoverObject.h"
#include "menus/coverflow/WelcomeCoverFlowDialog.h"
#include "menus/songselection/MusicSelectionScene.h"
#include "menus/songselection/MusicSelectionSceneController.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "tests/support/GameState.h"
#include "tests/support/PackStoreFixture.h"

namespace tovrik::test {
namespace {

using engine::GameObject;

// Root of the browser in the scene; the helpers below add "/" and a relative path. It depends on
// SetUp naming the canvas object "Canvas".
constexpr const char* kFlow = "Canvas/Cover Flow";

// Brings an angle above 180 into the negative range so that turns to either side can be compared
// directly: 330 becomes -30, while 20 stays 20.
float Yaw(engine::Transform* t) {
    const float y = t->localEulerAngles().y;
    return y > 180 ? y - 360 : y;
}

// Takes the request and leaves it without an answer, which keeps a download under way until the
// client gives up waiting.
testnet::LoopbackServer::Handler Quiet() {
    return [](const testnet::SeenRequest&, testnet::Connection& c) { c.Stall(); };
}

// Builds a scene with event system, input and canvas by hand and drives it in frames. Tests call
// Show first, act through Click or ClickAt, and let animations run with Seconds before they read
// the final values.
class CoverFlowStoreTest : public PackStoreTest {
protected:
    void SetUp() override {
        PackStoreTest::SetUp();
        // A skip in the base class returns only from the base SetUp, so it has to be asked for
        // here before the scene is built.
        if (IsSkipped()) return;
        engine::Screen::SetSize(1280, 720);
        test::ResetGameState();
        Language::Load(LanguageZone::en_gb, true);
        DialogTemplates::RegisterAll();
        MusicSelectionScene::RegisterTemplates();
        CoverFlowTemplates::RegisterAll();
        UserProfile::LoadDefault();
        UserProfile::Active()->Name = "Ada";
        // Cleared so that the welcome dialog does not appear in the other tests; the test about
        // the first visit sets it again before Show.
        UserProfile::Active()->IsFirstTimeOpenCoverFlow = false;

        GameObject* events = GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<PointerInput>();
        GameObject::Create("Input Context Manager")->AddComponent<InputContextManager>();
        canvas = GameObject::CreateUI("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
        scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1280, 720};
        // Matching the height alone gives a scale of 720 / 720 = 1 at the screen size set above,
        // so one canvas unit is one pixel.
        scaler->matchWidthOrHeight = 1;
        canvas->AddComponent<engine::GraphicRaycaster>();
        canvas->GetComponent<engine::Canvas>()->UpdateRootPlacement();
    }
    void TearDown() override {
        // This hook is static and would outlive the test, so it is cleared before the next one
        // starts.
        MusicSelectionSceneController::BuildPackBrowser = nullptr;
        test::ResetGameState();
        PackStoreTest::TearDown();
    }

    // The browser shown as the song selection shows it, its first watcher run ended.
    CoverFlow* Show() {
        // Building, Setup and opening run in this order. The wait afterwards covers both the first
        // watcher run and the opening animation, so callers start with a browser at rest.
        flow = CoverFlowTemplates::BuildCoverFlow(canvas->transform());
        flow->Setup();
        flow->AnimateOpenCoverFlow();
        EXPECT_TRUE(WatcherDone());
        Seconds(0.6);
        return flow;
    }
    bool WatcherDone() {
        // Both conditions are needed: the check of the list may have ended while a pack is still
        // being loaded. The limit of 60 * 60 = 3600 frames is one minute at 60 frames a second.
        return Run([&] { return !flow->IsCheckingDownloads() && MusicDlcManager::HasFinishedAllDownloads(); }, 60 * 60);
    }
    void Seconds(double s) {
        // Rounds to whole frames at 60 a second: 0.6 gives 36, 0.05 gives 3 and 0.02 gives 1. The
        // limit passed to Run is one higher, so the counter ends the wait before the limit does.
        const int frames = static_cast<int>(s * 60 + 0.5);
        int n = 0;
        Run([&] { return ++n >= frames; }, frames + 1);
    }
    bool Click(const std::string& relative) {
        // False means that the click could not be made; no time passes then. True says nothing
        // about whether the control reacted, which the tests check on their own.
        if (!host->Click(std::string(kFlow) + "/" + relative)) return false;
        Seconds(0.05);
        return true;
    }
    void ClickAt(engine::Vector2 pixel) {
        host->MouseMove(pixel);
        host->MouseButton(0, true);
        // One frame passes between press and release, so the two arrive in different frames.
        Seconds(0.02);
        host->MouseButton(0, false);
        Seconds(0.05);
    }
    template <typename T>
    T* Part(const std::string& relative) const {
        // Gives null both when no object has this path and when the object lacks the component, so
        // callers check the result before use.
        GameObject* go = GameObject::Find(std::string(kFlow) + "/" + relative);
        return go ? go->GetComponent<T>() : nullptr;
    }
    bool Shown(const std::string& relative) const {
        GameObject* go = GameObject::Find(std::string(kFlow) + "/" + relative);
        // False for an object that does not exist as well as for one that is inactive itself or
        // under an inactive parent.
        return go && go->activeInHierarchy();
    }
    std::string FrontCoverImage() const {
        // Index 0 gives "Stage/Covers/0/View/Cover Image". The path holds only while the details
        // are closed, because an open cover is moved from "Covers" to "Stage".
        return "Stage/Covers/" + std::to_string(flow->SelectedCoverIndex()) + "/View/Cover Image";
    }
    static std::string InformationShown() {
        // The dialog is looked up by its bare name, not below the browser. An empty string means
        // that no such dialog is up.
        GameObject* go = GameObject::Find("Information Dialog");
        auto* d = go ? go->GetComponent<InformationDialog>() : nullptr;
        return d ? d->Text() : std::string();
    }

    GameObject* canvas = nullptr;
    CoverFlow* flow = nullptr;
};

TEST_F(CoverFlowStoreTest, WithoutTheStoreTheBrowserSaysSoAndReportsTheSecondFailedRun) {
    // Replaces only the list request, so the watcher fails before there is any pack to show.
    Override("dlclist", testnet::LoopbackServer::Reply(503, "Unavailable", "down"));
    Show();
    ASSERT_NE(flow->BackgroundInfoText(), nullptr);
    EXPECT_EQ(flow->BackgroundInfoText()->text(), Language::Get("additional-gallery-pack-download-failed"));
    EXPECT_TRUE(flow->Covers().empty());
    EXPECT_TRUE(Shown("Update Packs")) << "the list is not fresh: the update is offered";
    EXPECT_EQ(InformationShown(), "") << "one failed run is not reported";

    ASSERT_TRUE(Click("Update Packs"));
    // The button is gone while the run it started is going, and comes back below once that run has
    // failed too.
    EXPECT_FALSE(Shown("Update Packs"));
    ASSERT_TRUE(WatcherDone());
    EXPECT_EQ(InformationShown(), Language::Get("server-connection-failed"));
    EXPECT_TRUE(Shown("Update Packs"));
    // Clears the reported dialog by hand, first from the stacks and then from the scene, before
    // the next click on the button.
    Dialog::ResetStacks();
    if (GameObject* d = GameObject::Find("Information Dialog")) engine::Object::DestroyImmediate(d);

    // The store is back: the next update brings the covers, and the text goes.
    ServeFile("dlclist");
    Seconds(0.1);
    ASSERT_TRUE(Click("Update Packs"));
    ASSERT_TRUE(WatcherDone());
    // The covers are waited for separately, since the end of the watcher run does not promise that
    // they are already built.
    ASSERT_TRUE(Run([&] { return flow->Covers().size() == 2; }));
    Seconds(0.1);
    EXPECT_EQ(flow->BackgroundInfoText(), nullptr);
    EXPECT_FALSE(Shown("Updating Store"));
    EXPECT_FALSE(Shown("Update Packs")) << "a fresh list, every pack a cover, nothing outdated";
}

TEST_F(CoverFlowStoreTest, AFreshListWithoutPacksSaysThatPacksAreComing) {
    // A successful but empty list differs from a failed one: it counts as fresh, so there is a
    // different text and no update button.
    Override("dlclist", testnet::LoopbackServer::Reply(200, "OK", R"({"LastUpdate": "2024-03-01T12:00:00", "AssetBundles": []})"));
    Show();
    ASSERT_NE(flow->BackgroundInfoText(), nullptr);
    EXPECT_EQ(flow->BackgroundInfoText()->text(), Language::Get("tovrik/main-menu/coming-soon"));
    EXPECT_FALSE(Shown("Update Packs"));
}

TEST_F(CoverFlowStoreTest, ADownloadingPackShowsOnItsCoverSpinsTheIndicatorAndCannotBeOpened) {
    Show();
    ASSERT_EQ(flow->Covers().size(), 2u);
    EXPECT_FALSE(Shown("Downloading Indicator"));
    // Set after Show, so that the list and the covers arrive normally and only this one content
    // request hangs.
    Override("Android/p1/s1/content", Quiet());
    ASSERT_TRUE(Click(FrontCoverImage()));
    Seconds(0.6);
    ASSERT_TRUE(Click("Cover Details/Download"));
    EXPECT_FALSE(flow->AreCoverDetailsOpen()) << "a started download closes the panel";
    CoverObject* cover = flow->Covers()[0].get();
    // The progress text appears some frames after the click, so it is polled for instead of read
    // at once.
    ASSERT_TRUE(Run([&] { return cover->downloadProgress->gameObject()->activeSelf(); }));
    // Searched for within the text rather than compared, as the progress text may hold more than
    // this word.
    EXPECT_NE(cover->downloadProgress->text().find(Language::Get("downloading")), std::string::npos);
    EXPECT_TRUE(cover->CoverImageDark->gameObject()->activeSelf());
    EXPECT_EQ(cover->InformationText->text(), Language::Get("additional-gallery-pack-state-downloading"));
    ASSERT_TRUE(Shown("Downloading Indicator"));
    engine::Transform* indicator = GameObject::Find(std::string(kFlow) + "/Downloading Indicator")->transform();
    const float z0 = indicator->localEulerAngles().z;
    Seconds(0.25);
    // The angle falls as the indicator turns, and adding 360 before fmod keeps the difference
    // positive across the wrap: from 10 to 345 gives 10 - 345 + 360 = 25. A quarter of a second at
    // 100 degrees a second is also 25.
    const float turned = std::fmod(z0 - indicator->localEulerAngles().z + 360.0f, 360.0f);
    EXPECT_NEAR(turned, 100.0f * 0.25f, 2.0f) << "turns at -100 degrees a second of frame time";
    engine::Time::setTimeScale(4.0f);  // the stall time-out runs on scaled time

    // The click itself must succeed here; it is the cover that refuses to open.
    ASSERT_TRUE(Click(FrontCoverImage()));
    EXPECT_FALSE(flow->AreCoverDetailsOpen()) << "a downloading pack does not open";

    // The store stays quiet: the download fails, the cover says so in red, the indicator stops.
    ASSERT_TRUE(WatcherDone());
    // The held request is let go only after the watcher has ended, so the failure checked below
    // comes from the client's own waiting and not from a closed connection.
    server.Release();
    Seconds(0.1);
    EXPECT_EQ(cover->downloadProgress->text(), Language::Get("additional-gallery-pack-download-failed"));
    EXPECT_EQ(cover->downloadProgress->color(), engine::Color(1, 0, 0, 1));
    EXPECT_FALSE(Shown("Downloading Indicator"));
}

TEST_F(CoverFlowStoreTest, DetailsOpenAndCloseWithTheBlockerAndTheBackButton) {
    Show();
    ASSERT_EQ(flow->Covers().size(), 2u);
    int entered = 0, left = 0;
    flow->OnEnterCoverDetails.Add([&] { ++entered; });
    flow->OnExitCoverDetails.Add([&] { ++left; });
    // anchoredPosition belongs to RectTransform, hence the cast; a null result is caught by the
    // assertion below.
    auto* details = dynamic_cast<engine::RectTransform*>(flow->CoverDetailsTransform());
    auto* blocker = Part<engine::Image>("Stage/Blocker");
    auto* tint = Part<engine::Image>("Background Tint");
    ASSERT_TRUE(details && blocker && tint);
    // Closed details are parked outside the screen at scale 0. The values are compared exactly
    // because they are set directly and are not the end of an animation.
    EXPECT_EQ(details->anchoredPosition().x, CoverFlow::coverDetailsOutsideScreenX);
    EXPECT_EQ(details->localScale().x, 0);
    const float restX = 185;  // the panel's place in the template

    // The second pass uses the other way of closing and starts from what the first one left, so it
    // also fails if closing does not restore everything.
    for (const char* way : {"blocker", "back button"}) {
        SCOPED_TRACE(way);
        CoverObject* cover = flow->Covers()[0].get();
        ASSERT_TRUE(Click(FrontCoverImage()));
        // The open state changes with the click, while clicks stay locked until the animation has
        // ended.
        EXPECT_TRUE(flow->AreCoverDetailsOpen());
        EXPECT_FALSE(flow->CanClick()) << "no clicks while the panel comes in";
        Seconds(0.6);
        EXPECT_TRUE(flow->CanClick());
        EXPECT_FALSE(flow->CanDragCovers());
        EXPECT_NEAR(details->anchoredPosition().x, restX, 0.01f);
        EXPECT_NEAR(details->localScale().x, 1, 1e-4f);
        // The darkening changes places: the blocker takes on the tint's alpha and the tint goes to
        // 0. Closing swaps them back.
        EXPECT_NEAR(blocker->color().a, CoverFlow::backgroundTintAlpha, 1e-4f);
        EXPECT_NEAR(tint->color().a, 0, 1e-4f) << "the tint moved in front of the covers";
        // The blocker catches clicks only while the details are open; otherwise it would take
        // those meant for the covers.
        EXPECT_TRUE(blocker->raycastTarget);
        ASSERT_TRUE(Shown("Back Button"));
        EXPECT_NEAR(Part<engine::Image>("Back Button")->color().a, 1, 1e-4f);
        // The cover leaves its siblings for "Stage" while open and has to be returned to "Covers"
        // on closing.
        EXPECT_EQ(cover->transform()->parent()->gameObject()->name(), "Stage");
        EXPECT_NEAR(cover->transform()->localPosition().x, CoverFlow::openCoverX, 0.01f);
        EXPECT_NEAR(Yaw(cover->transform()), -30, 0.01f);
        EXPECT_NEAR(cover->CoverNameText->color().a, 0, 1e-4f);
        EXPECT_FALSE(flow->UpdatePacksButton->interactable());
        // Keys and wheel belong to the panel now.
        host->PressKey(engine::KeyCode::RightArrow);
        Seconds(0.4);
        EXPECT_EQ(flow->SelectedCoverIndex(), 0);

        // The blocker is hit by position, at a pixel near the screen's edge, while the back button
        // is clicked by its path.
        if (std::string(way) == "blocker") ClickAt({60, 60});
        else ASSERT_TRUE(Click("Back Button"));
        EXPECT_FALSE(flow->AreCoverDetailsOpen());
        Seconds(0.4);
        EXPECT_TRUE(flow->CanClick());
        EXPECT_TRUE(flow->CanDragCovers());
        EXPECT_FALSE(Shown("Cover Details"));
        EXPECT_FALSE(Shown("Back Button"));
        EXPECT_EQ(details->anchoredPosition().x, CoverFlow::coverDetailsOutsideScreenX);
        EXPECT_NEAR(blocker->color().a, 0, 1e-4f);
        EXPECT_NEAR(tint->color().a, CoverFlow::backgroundTintAlpha, 1e-4f);
        EXPECT_FALSE(blocker->raycastTarget);
        engine::Transform* covers = cover->transform()->parent();
        EXPECT_EQ(covers->gameObject()->name(), "Covers");
        // UI siblings are drawn in order, so the last child lies on top of the others.
        EXPECT_EQ(covers->GetChild(covers->childCount() - 1), cover->transform()) << "back in front";
        EXPECT_NEAR(cover->transform()->localPosition().x, 0, 0.01f);
        EXPECT_NEAR(cover->transform()->localScale().x, 1, 1e-4f);
        EXPECT_NEAR(cover->CoverNameText->color().a, 1, 1e-4f);
    }
    // Two passes give one enter and one exit event each; a repeated event would show up as a
    // higher count.
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(left, 2);
}

TEST_F(CoverFlowStoreTest, ClosingPutsTheCoversBackUnseenAndOpeningMovesThemOutFromTheMiddle) {
    Show();
    ASSERT_EQ(flow->Covers().size(), 2u);
    engine::Transform* side = flow->Covers()[1]->transform();
    const float x = side->localPosition().x;
    // The rest place of the first side cover. The later comparisons use it as the value to return
    // to.
    ASSERT_NEAR(x, 400, 0.01f);
    bool closed = false;
    flow->AnimateCloseCoverFlow().OnComplete([&] { closed = true; });
    EXPECT_FALSE(flow->CanClick());
    // Read in the middle of the movement; together with the later 0.4 seconds the closing gets
    // 0.65 seconds to end.
    Seconds(0.25);
    EXPECT_GT(side->localPosition().x, 0.0f);
    EXPECT_LT(side->localPosition().x, x) << "on its way to the middle";
    Seconds(0.4);
    EXPECT_TRUE(closed);
    // The covers gather in the middle while the browser fades, then go back to 400 once the alpha
    // is 0. Their rest places are thus intact for the next opening.
    EXPECT_NEAR(side->localPosition().x, x, 0.01f);
    EXPECT_NEAR(Yaw(side), 20, 0.01f);
    EXPECT_NEAR(flow->CanvasGroup()->alpha(), 0, 1e-4f);

    bool opened = false;
    flow->AnimateOpenCoverFlow().OnComplete([&] { opened = true; });
    // No frame has passed since the call, so opening must move the covers to the middle at once
    // and not with its first update.
    EXPECT_NEAR(side->localPosition().x, 0, 0.01f) << "it starts from the middle";
    Seconds(0.6);
    EXPECT_TRUE(opened);
    EXPECT_NEAR(side->localPosition().x, x, 0.01f);
    EXPECT_NEAR(Yaw(side), 20, 0.01f);
    EXPECT_NEAR(flow->CanvasGroup()->alpha(), 1, 1e-4f);
    EXPECT_TRUE(flow->CanClick());
}

TEST_F(CoverFlowStoreTest, ReturningFromAPackSongReopensItsDetails) {
    Show();
    ASSERT_EQ(flow->Covers().size(), 2u);
    flow->Cleanup();
    // Marks the second pack as the one the player comes back from. It is set between Cleanup and
    // Setup because Setup reads it.
    Overlord::PackInfo = flow->Covers()[1]->PackInfo;
    flow->Setup();
    EXPECT_TRUE(flow->AreCoverDetailsOpen());
    EXPECT_EQ(flow->SelectedCoverIndex(), 1);
    // Setup uses the value up; left in place, it would open the details again at the next Setup.
    EXPECT_FALSE(Overlord::PackInfo);
    Seconds(0.6);
    EXPECT_EQ(Part<CoverDetails>("Cover Details")->Pack()->Id, "p10");
}

TEST_F(CoverFlowStoreTest, AFirstVisitIsWelcomedOnceAndCoverTitlesFollowTheLanguage) {
    // Set before Show, since the dialog comes up while the browser is being set up and opened.
    UserProfile::Active()->IsFirstTimeOpenCoverFlow = true;
    Show();
    GameObject* welcome = GameObject::Find("Welcome CoverFlow Dialog");
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->GetComponent<WelcomeCoverFlowDialog>()->Text->text(), CoverFlow::WelcomeText());
    EXPECT_FALSE(UserProfile::Active()->IsFirstTimeOpenCoverFlow);
    // Unloading and loading the profile again makes the next check read the stored flag and not
    // the one in memory.
    UserProfile::UnLoad();
    ASSERT_TRUE(UserProfile::Load("Ada"));
    EXPECT_FALSE(UserProfile::Active()->IsFirstTimeOpenCoverFlow) << "saved with the flag cleared";
    // Removed at once, because the search after the second Setup goes by name and would find this
    // old dialog.
    engine::Object::DestroyImmediate(welcome);
    Dialog::ResetStacks();
    flow->Cleanup();
    // A second visit within the same test: with the flag cleared, Setup must not bring the dialog
    // back.
    flow->Setup();
    Seconds(0.1);
    EXPECT_EQ(GameObject::Find("Welcome CoverFlow Dialog"), nullptr);

    CoverObject* cover = flow->Covers()[0].get();
    EXPECT_EQ(cover->CoverNameText->text(), "First Pack");
    // No frame is stepped before the title is read, so loading a language must update existing
    // covers directly. Loading the first language again shows that the title is not fixed after
    // one change.
    Language::Load(LanguageZone::de_de, true);
    EXPECT_EQ(cover->CoverNameText->text(), "Erstes Paket");
    Language::Load(LanguageZone::en_gb, true);
    EXPECT_EQ(cover->CoverNameText->text(), "First Pack");
}

}  // namespace
}  // namespace tovrik::test
