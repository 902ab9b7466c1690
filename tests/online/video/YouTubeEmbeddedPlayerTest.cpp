// The video-page player against a scripted page: the script calls it evaluates, the messages
// it hears, its layout and its connection check.
#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/platform/FileAccess.h"
#include "engine/platform/Storage.h"
#include "engine/ui/Canvas.h"
#include "engine/webview/ScriptedWebPage.h"
#include "engine/webview/WebView.h"
#include "online/video/YouTubeEmbeddedPlayer.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::ScriptedWebPage;

// An empty component, there just to be handed to LoadVideo as its context.
class Host : public engine::Component {};

// A comma as the decimal separator, as German writes numbers.
struct CommaDecimals : std::numpunct<char> {
    // Streams and other locale-aware formatting take their decimal sign from here, so under this
    // locale 12.5 is written as 12,5, which a script would read as two arguments.
    char do_decimal_point() const override { return ','; }
};

// Drives the player through a page that records the scripts it is given and posts messages when a
// test tells it to. Load() starts a video and returns that page, Post() sends a message and steps
// one frame so the player hears it, and the handlers added in SetUp collect the events that the
// tests compare.
class YouTubeEmbeddedPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scripted backend has to be in place before a load creates the web view.
        ScriptedWebPage::Install();
        host.emplace();
        engine::Screen::SetSize(1280, 720);
        engine::GameObject* canvasGo = engine::GameObject::CreateUI("Canvas");
        canvasGo->AddComponent<engine::Canvas>()->UpdateRootPlacement();
        // 400 x 200 pixels with its bottom-left corner 100 px from the left, 200 px from the bottom.
        engine::GameObject* area = engine::GameObject::CreateUI("Video Area", canvasGo->transform());
        rect = area->rectTransform();
        // With anchors and pivot all at zero, the anchored position is the area's bottom-left
        // corner counted from that of the canvas, which keeps the margin sums below simple.
        rect->setAnchorMin({0, 0});
        rect->setAnchorMax({0, 0});
        rect->setPivot({0, 0});
        rect->setAnchoredPosition({100, 200});
        rect->setSizeDelta({400, 200});
        context = engine::GameObject::Create("Context")->AddComponent<Host>();
        YouTubeEmbeddedPlayer::VideoPageAddress = "https://content.example/tn-content/video.html";
        player.OnError.Add([this](const YouTubePlayer::ErrorInfo& e) { errors.push_back(e); });
        player.OnBufferingStateChanged.Add([this](bool b) { buffering.push_back(b); });
        player.OnConnectionFailure.Add([this] { ++failures; });
        player.OnVideoLoaded.Add([this] { ++loaded; });
    }
    void TearDown() override {
        // The player goes first, while the host, the context and the backend it uses are still
        // there. The static address, clock and backend are cleared after it, so they do not reach
        // the next test.
        player.Destroy();
        YouTubeEmbeddedPlayer::VideoPageAddress.clear();
        YouTubeEmbeddedPlayer::UtcNowMilliseconds = nullptr;
        engine::WebViewObject::SetBackendFactory(nullptr);
    }
    // Starts a load and runs one frame, but does not finish the page: a test that needs the setup
    // script must call FinishLoading() and step again.
    ScriptedWebPage* Load(const std::string& url = "https://video.example/watch?v=abc", float start = 0,
                          bool autoQuality = true, bool logPing = false) {
        player.LoadVideo(context, url, rect, nullptr, start, autoQuality, logPing);
        host->Step();
        return ScriptedWebPage::Latest();
    }
    // The page posts; the player hears it at the view's next update.
    void Post(ScriptedWebPage* page, const std::string& message) {
        page->Post(message);
        host->Step();
    }
    // Counts scripts equal to the whole text, so a call with other arguments is not included.
    static int Count(const std::vector<std::string>& scripts, const std::string& s) {
        return int(std::count(scripts.begin(), scripts.end(), s));
    }

    std::optional<test::TestHost> host;
    YouTubeEmbeddedPlayer player;
    engine::RectTransform* rect = nullptr;
    Host* context = nullptr;
    std::vector<YouTubePlayer::ErrorInfo> errors;
    std::vector<bool> buffering;
    int failures = 0, loaded = 0;
};

TEST_F(YouTubeEmbeddedPlayerTest, LoadsThePageAndSetsThePlayerUpOnceItHasLoaded) {
    ScriptedWebPage* page = Load();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->loads, std::vector<std::string>{"https://content.example/tn-content/video.html"});
    EXPECT_TRUE(page->visible);
    EXPECT_FALSE(page->settings.transparent);
    EXPECT_TRUE(page->settings.zoom);
    // The load leaves a copy of the page in storage under the last part of its address. It stays
    // there until CleanupFiles() is called.
    EXPECT_TRUE(engine::FileAccess::Exists(engine::Storage::Root() / "video.html"));
    page->FinishLoading();
    host->Step();
    // The whole list is compared, so this also shows that no script was sent before the page had
    // loaded. The arguments are the video's id, the start time and the automatic quality, the last
    // as the word True or False.
    EXPECT_EQ(page->scripts, std::vector<std::string>{"setupYoutubePlayer('abc', '0', 'True');"});
    // The field after ready is the video's length in seconds.
    Post(page, "ready|12.5");
    EXPECT_TRUE(player.IsVideoLoaded);
    EXPECT_FLOAT_EQ(player.VideoDuration, 12.5f);
    EXPECT_EQ(loaded, 1);
    player.CleanupFiles();
    EXPECT_FALSE(engine::FileAccess::Exists(engine::Storage::Root() / "video.html"));
}

TEST_F(YouTubeEmbeddedPlayerTest, ScriptCallsWriteNumbersWithAPointInEveryLanguage) {
    ScriptedWebPage* page = Load("https://video.example/watch?v=abc", 7.25f, false);
    // Set before the page finishes loading, since the setup script with its start time of 7.25 is
    // written then. The locale owns the new facet and deletes it.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    page->FinishLoading();
    host->Step();
    // The player takes a volume from 0 to 1 and the page a percentage, so 0.5 becomes 50.
    player.SetVolume(0.5f);
    player.Seek(12.5f);
    player.SetSpeed(1.25f);
    player.Play();
    player.Pause();
    player.Stop();
    player.SetMute(true);
    player.SetMute(false);
    player.VideoDelayPing();
    // Restored before the comparison, so neither the failure text nor later tests are written with
    // commas.
    std::locale::global(saved);
    EXPECT_EQ(page->scripts, (std::vector<std::string>{"setupYoutubePlayer('abc', '7.25', 'False');", "setVolume(50)",
                                                       "seekTo(12.5)", "setPlaybackRate(1.25)", "playVideo()",
                                                       "pauseVideo()", "stop()", "setMute()", "setUnMute()",
                                                       "videoDelayPing()"}));
}

TEST_F(YouTubeEmbeddedPlayerTest, VideoIdIsBetweenTheFirstTwoEqualsSigns) {
    // The cut is made at equals signs alone. In v=abc&t=5 the second one follows the t, so the id
    // is abc&t; with a single sign it runs to the end of the text, and with none it is empty.
    const std::pair<const char*, const char*> cases[] = {
        {"https://video.example/watch?v=abc", "abc"}, {"v=abc&t=5", "abc&t"}, {"a=b=c=d", "b"}, {"no id here", ""}};
    for (const auto& [url, id] : cases) EXPECT_EQ(YouTubeEmbeddedPlayer::VideoIdOf(url), id) << url;
}

// The page's load count tells the two outcomes apart. The first 150 takes it from 1 to 2 with no
// event, the second raises the event and leaves it at 2, and so does the 100 after it. The code
// arrives as text in Message.
TEST_F(YouTubeEmbeddedPlayerTest, FirstError150ReloadsThePageOnceThenErrorsAreReported) {
    ScriptedWebPage* page = Load();
    Post(page, "error|150");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(page->loads.size(), 2u);
    Post(page, "error|150");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ErrorType, YouTubePlayer::ErrorType::VideoUnavailable);
    EXPECT_EQ(errors[0].Message, "150");
    Post(page, "error|100");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].Message, "100");
    EXPECT_EQ(page->loads.size(), 2u);
}

// A failure of the web view itself takes another way than an error message posted by the page, and
// so gets another type.
TEST_F(YouTubeEmbeddedPlayerTest, WebViewErrorIsAnInternalError) {
    ScriptedWebPage* page = Load();
    page->Fail("the page crashed");
    host->Step();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ErrorType, YouTubePlayer::ErrorType::InternalError);
    EXPECT_EQ(errors[0].Message, "the page crashed");
}

// State 3 starts the ten-second wait and state 1 ends it. The first round plays after 5 s and then
// runs 11 s more, long enough for a wait that had not been cancelled to fail.
TEST_F(YouTubeEmbeddedPlayerTest, BufferingWithoutPlayingWithinTenSecondsIsAConnectionFailure) {
    ScriptedWebPage* page = Load();
    Post(page, "state|3");
    host->StepSeconds(5);
    Post(page, "state|1");
    host->StepSeconds(11);
    EXPECT_EQ(buffering, (std::vector<bool>{true, false}));
    EXPECT_EQ(failures, 0);

    Post(page, "state|3");
    // Stops just short of the limit; the 0.2 s that follow carry the wait to about 10.1 s and over
    // it.
    host->StepSeconds(9.9);
    EXPECT_EQ(failures, 0);
    host->StepSeconds(0.2);
    EXPECT_EQ(failures, 1);
    // A further 11 s of silence must not report the same wait a second time.
    host->StepSeconds(11);
    EXPECT_EQ(failures, 1);
}

TEST_F(YouTubeEmbeddedPlayerTest, MessagesWithoutTheirFieldsAreIgnored) {
    ScriptedWebPage* page = Load();
    // These lack a field, as ping does its time stamp, or have an unknown name; names are matched
    // by case, so State is not state.
    for (const char* m : {"state", "error", "ping|10", "hello|1", "State|3"}) Post(page, m);
    // Had State|3 been taken for buffering, its ten-second wait would have run out by now.
    host->StepSeconds(11);
    EXPECT_TRUE(buffering.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(failures, 0);
}

TEST_F(YouTubeEmbeddedPlayerTest, FirstLayoutIsOffScreenAndLaterOnesPlaceTheViewAndResizeThePage) {
    ScriptedWebPage* page = Load();
    // Left 100, top 720 - 400, right 1280 - 500, bottom 200; first 5000 px to the right.
    EXPECT_EQ(page->margins, (engine::WebViewObject::Margins{5100, 320, -4220, 200}));
    EXPECT_EQ(Count(page->scripts, "setSize()"), 0);
    Post(page, "visible");
    // The message moves the view into place but leaves it hidden; it appears with
    // SetVisibility(true) at the end of the test.
    EXPECT_FALSE(page->visible);
    EXPECT_EQ(page->margins, (engine::WebViewObject::Margins{100, 320, 780, 200}));
    host->Step(30);
    // One call comes with the layout and one on each of the next 20 frames, after which they stop
    // although 30 frames are stepped.
    EXPECT_EQ(Count(page->scripts, "setSize()"), 21);
    // A new layout cancels the calls the last one has left.
    page->scripts.clear();
    player.SetSize();
    host->Step(5);
    player.SetSize();
    host->Step(30);
    // The first layout got out its immediate call and five more, 6 in all, before the second
    // replaced it and ran its full 21. Without the cancelling there would be 42.
    EXPECT_EQ(Count(page->scripts, "setSize()"), 6 + 21);
    player.SetVisibility(true);
    EXPECT_TRUE(page->visible);
    EXPECT_TRUE(player.IsVisible);
}

TEST_F(YouTubeEmbeddedPlayerTest, PingReportsTheVideoTimeLessTheDelay) {
    const int64_t now = 1'700'000'000'000;
    // A fixed clock makes the delay exact, whatever time the test itself takes.
    YouTubeEmbeddedPlayer::UtcNowMilliseconds = [now] { return now; };
    ScriptedWebPage* page = Load("https://video.example/watch?v=abc", 0, true, true);
    std::vector<float> pings;
    std::vector<std::string> texts;
    player.OnPlayPingValueChanged.Add([&](float t) { pings.push_back(t); });
    player.OnPrintTestPing.Add([&](const std::string& t) { texts.push_back(t); });
    // The page's stamp lies 250 ms before the fixed clock, so the reported time is 10 - 0.25 =
    // 9.75 s. The .9 is a fraction of a millisecond and is dropped, as the whole number in the
    // printed text shows.
    Post(page, "ping|10|" + std::to_string(now - 250) + ".9");
    ASSERT_EQ(pings.size(), 1u);
    EXPECT_FLOAT_EQ(pings[0], 9.75f);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "PRINT\nJS pageSideMillisecondsSinceEpoch long:   1699999999750"
                        "\nJS videoTime beforeParse:                 10"
                        "\nJS videoTime afterParse:                  10"
                        "\nJS videoTime cultural afterParse:         10");
}

TEST_F(YouTubeEmbeddedPlayerTest, WithoutAWebEngineTheLoadReportsWhy) {
    // Takes away the backend that SetUp installed, so the load finds no engine to create a view
    // with.
    engine::WebViewObject::SetBackendFactory(nullptr);
    player.LoadVideo(context, "https://video.example/watch?v=abc", rect, nullptr, 0, true, false);
    host->Step(2);
    // At least one error is asked for, not exactly one, and the first must give the reason.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].ErrorType, YouTubePlayer::ErrorType::InternalError);
    EXPECT_NE(errors[0].Message.find("no web view"), std::string::npos);
}

}  // namespace
}  // namespace tovrik
