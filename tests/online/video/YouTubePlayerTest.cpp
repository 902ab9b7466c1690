// The direct video player on real decoded frames of the count video (each frame shows its
// number), from a clip and from the loopback server with stalls, cuts and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/ffmpeg/FfmpegVideo.h"
#include "online/video/YouTubePlayer.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestHost.h"
#include "tests/support/TestVideos.h"

namespace tovrik {
namespace {

using engine::VideoPlayer;

class YouTubePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FfmpegVideo::Install();
        host.emplace();
        engine::World::Get().BeginConstruction();
        engine::GameObject* go = engine::GameObject::Create("Trailer");
        video = go->AddComponent<VideoPlayer>();
        video->targetTexture = engine::Texture::Create(1, 1);
        player = go->AddComponent<YouTubePlayer>();
        player->videoPlayer = video;
        engine::World::Get().EndConstruction();
        player->OnVideoLoaded.Add([this] { ++loaded; });
        player->OnVideoFinished.Add([this] { ++finished; });
        player->OnError.Add([this](const YouTubePlayer::ErrorInfo& e) { errors.push_back(e); });
        player->OnBufferingStateChanged.Add([this](bool b) {
            buffering.push_back(b);
            if (b) {
                clockAtBuffering = video->clockTime();
                timeAtBuffering = video->time();
            }
        });
        video->seekCompleted.Add([this](VideoPlayer*) {
            ++seeks;
            landed.reset();
        });
        video->frameReady.Add([this](VideoPlayer*, int64_t f) {
            if (!landed) landed = f;
            clockAtLastFrame = video->clockTime();
        });
        clip = std::make_shared<engine::VideoClip>("count", test::TestVideoPath("count.mp4"));
    }
    void TearDown() override {
        YouTubePlayer::ActAsApplePlatform = false;
        VideoPlayer::HeadlessStallGrace = 2.0;
    }
    bool Load() {
        player->LoadVideo(clip);
        return host->StepUntil([&] { return loaded > 0; });
    }
    void Serve(test::VideoServing serving) {
        server.emplace();
        server->On("/count.mp4", test::ServeVideo(test::ReadFileBytes(test::TestVideoPath("count.mp4")), serving));
        VideoPlayer::HeadlessStallGrace = 0.5;
    }
    // Served with a stall halfway: plays until the player reports buffering.
    bool PlayUntilStalled() {
        test::VideoServing serving;
        serving.stallAt = MiddleOfFile();
        Serve(serving);
        if (!LoadServed()) return false;
        player->Play();
        return host->StepUntil([&] { return player->IsBuffering(); }, 600);
    }
    bool LoadServed() {
        player->LoadVideo(server->Url("/count.mp4"));
        return host->StepUntil([&] { return loaded > 0 || !errors.empty(); });
    }
    int Shown() const { return test::ShownFrameNumber(*video->targetTexture); }
    // The whole frames in a time at 30 fps, at least 2: where the player seeks to.
    static int64_t FrameOf(double seconds) {
        return std::max<int64_t>(2, int64_t(double(float(seconds)) / (1.0 / 30.0)));
    }
    bool StepUntilBufferingEnds(int frames = 600) {
        return host->StepUntil([&] { return !player->IsBuffering(); }, frames);
    }
    int64_t MiddleOfFile() const { return int64_t(test::ReadFileBytes(test::TestVideoPath("count.mp4")).size()) / 2; }

    std::optional<test::TestHost> host;
    std::optional<testnet::LoopbackServer> server;
    VideoPlayer* video = nullptr;
    YouTubePlayer* player = nullptr;
    std::shared_ptr<engine::VideoClip> clip;
    int loaded = 0, finished = 0, seeks = 0;
    std::vector<YouTubePlayer::ErrorInfo> errors;
    std::vector<bool> buffering;
    std::optional<int64_t> landed;  // the first frame shown after the latest seek
    double clockAtBuffering = 0, timeAtBuffering = 0, clockAtLastFrame = 0;
};

struct SeekCase {
    const char* name;
    float time;
    bool apple;
    bool playing;
    int64_t target;  // the frame that ends buffering
    int64_t set;     // the frame the video player is sent to
};

class YouTubePlayerSeekTest : public YouTubePlayerTest, public ::testing::WithParamInterface<SeekCase> {};

// Buffering starts with the seek and ends when the target frame itself shows.
TEST_P(YouTubePlayerSeekTest, BufferingLastsUntilTheTargetFrameShows) {
    const SeekCase& c = GetParam();
    YouTubePlayer::ActAsApplePlatform = c.apple;
    ASSERT_TRUE(Load());
    if (c.playing) {
        player->Play();
        host->Step(6);
    }
    buffering.clear();
    const int before = seeks;
    player->Seek(c.time);
    ASSERT_TRUE(StepUntilBufferingEnds(300));
    EXPECT_EQ(buffering, (std::vector<bool>{true, false}));
    EXPECT_EQ(seeks, before + 1);
    ASSERT_TRUE(landed.has_value());
    EXPECT_EQ(*landed, c.set);
    EXPECT_EQ(video->frame(), c.target);
    EXPECT_EQ(Shown(), c.target);
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, YouTubePlayerSeekTest,
    ::testing::Values(SeekCase{"OneSecond", 1.0f, false, false, 30, 30}, SeekCase{"AtLeastFrameTwo", 0.05f, false, false, 2, 2},
                      SeekCase{"Start", 0.0f, false, false, 2, 2}, SeekCase{"PastAKeyFrame", 2.5f, false, false, 75, 75},
                      SeekCase{"WhilePlaying", 3.2f, false, true, 96, 96},
                      // Apple lands two frames early and ignores the frames before the target.
                      SeekCase{"AppleWhilePlaying", 1.0f, true, true, 30, 28}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(YouTubePlayerTest, SeekToTheShownFrameMovesNothingOffApple) {
    ASSERT_TRUE(Load());
    player->Seek(1.0f);
    ASSERT_TRUE(StepUntilBufferingEnds());
    buffering.clear();
    const int before = seeks;
    player->Seek(1.0f);
    host->Step(10);
    EXPECT_TRUE(buffering.empty());
    EXPECT_EQ(seeks, before);
    EXPECT_EQ(Shown(), 30);

    // On Apple it always seeks.
    YouTubePlayer::ActAsApplePlatform = true;
    player->Seek(1.0f);
    host->Step(10);
    EXPECT_EQ(seeks, before + 1);
    EXPECT_EQ(buffering, std::vector<bool>{true});
}

TEST_F(YouTubePlayerTest, NothingHappensBeforeTheFirstVideoIsPrepared) {
    player->Play();
    player->Pause();
    player->Seek(1.0f);
    host->Step(10);
    EXPECT_FALSE(video->isPlaying());
    EXPECT_FALSE(video->isPrepared());
    EXPECT_TRUE(buffering.empty());
    EXPECT_EQ(seeks, 0);
}

TEST_F(YouTubePlayerTest, SecondVideoRaisesNoSecondLoaded) {
    ASSERT_TRUE(Load());
    player->LoadVideo(clip);
    ASSERT_TRUE(host->StepUntil([&] { return video->isPrepared(); }));
    host->Step(5);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(player->IsVideoLoaded());
}

TEST_F(YouTubePlayerTest, PlaysToTheEndAndReportsFinishedOnce) {
    ASSERT_TRUE(Load());
    player->Play();
    ASSERT_TRUE(host->StepUntil([&] { return finished > 0; }, 400));
    host->Step(10);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(buffering.empty());
    EXPECT_EQ(Shown(), 119);
}

// The server stops sending halfway: the stall shows as buffering on the second frame on which
// the clock is more than three frame durations past the last frame; once bytes come again the
// player goes back to the frame it stalled on.
TEST_F(YouTubePlayerTest, StallBuffersAndResumesAtTheFrameItStalledOn) {
    ASSERT_TRUE(PlayUntilStalled());
    const double late = clockAtBuffering - clockAtLastFrame;
    EXPECT_GT(late, 0.1 + 1.0 / 60 - 1e-6);
    EXPECT_LE(late, 0.1 + 2.0 / 60 + 1e-6);
    const int64_t stalledOn = FrameOf(timeAtBuffering);
    EXPECT_GT(stalledOn, 10);
    host->Step(30);
    server->Release();
    ASSERT_TRUE(StepUntilBufferingEnds());
    EXPECT_EQ(buffering, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(video->frame(), stalledOn);
    EXPECT_EQ(Shown(), stalledOn);
    host->Step(30);
    EXPECT_GT(video->frame(), stalledOn + 10);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(finished, 0);
}

// The stall lasts until the clock has passed the video's length: the frames that come then are
// all too late, so the video's end comes while buffering, and the player starts again at the
// frame it stalled on instead of finishing.
TEST_F(YouTubePlayerTest, EndReachedWhileBufferingResumesInsteadOfFinishing) {
    ASSERT_TRUE(PlayUntilStalled());
    const int64_t stalledOn = FrameOf(timeAtBuffering);
    // The clock runs past the video's end before the bytes come again.
    host->StepSeconds(2.5);
    EXPECT_GT(video->clockTime(), video->length());
    server->Release();
    ASSERT_TRUE(StepUntilBufferingEnds());
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(Shown(), stalledOn);
    EXPECT_TRUE(video->isPlaying());
    EXPECT_TRUE(errors.empty());
}

// The stream breaks off (an error), then the first new attempt fails too: both are reported,
// and the first one's recovery runs once, when the video is prepared again.
TEST_F(YouTubePlayerTest, TwoErrorsInARowRecoverOnceAtTheLastFrame) {
    test::VideoServing serving;
    serving.cutAt = MiddleOfFile();
    serving.failAfterCut = 1;
    Serve(serving);
    ASSERT_TRUE(LoadServed());
    int64_t lastBeforeError = -1;
    double clockBeforeError = 0;
    video->frameReady.Add([&](VideoPlayer*, int64_t f) {
        if (!errors.empty()) return;
        lastBeforeError = f;
        clockBeforeError = video->clockTime();
    });
    player->Play();
    ASSERT_TRUE(host->StepUntil([&] { return errors.size() >= 2; }, 600));
    const int seeksAfterErrors = seeks;
    ASSERT_TRUE(StepUntilBufferingEnds());
    for (const auto& e : errors) EXPECT_EQ(e.ErrorType, YouTubePlayer::ErrorType::VideoPlaybackError);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(seeks, seeksAfterErrors + 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_GT(lastBeforeError, 10);
    EXPECT_EQ(Shown(), FrameOf(clockBeforeError));
    host->Step(20);
    EXPECT_GT(video->frame(), lastBeforeError);
}

}  // namespace
}  // namespace tovrik
