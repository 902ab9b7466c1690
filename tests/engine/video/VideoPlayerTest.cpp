// The video player on real decoded frames: a count video whose every frame shows its number.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/ffmpeg/FfmpegVideo.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestHost.h"
#include "tests/support/TestVideos.h"

namespace tovrik {
namespace {

using engine::VideoPlayer;

// One entry for each frameReady event. It keeps the reported frame, the number read from the
// picture and the clock side by side, so a test can tell a wrong picture from a wrong time.
struct Shown {
    int64_t frame;
    int number;  // what the picture itself shows
    double clock;
};

class VideoPlayerTest : public ::testing::Test {
protected:
    // Called by each test instead of SetUp, because the length of a game frame differs between
    // tests and has to be known before the host is built. The player has no source yet; the test
    // sets one afterwards.
    void Start(double dt = 1.0 / 60.0) {
        engine::FfmpegVideo::Install();
        test::TestHost::Config config;
        config.dt = dt;
        host.emplace(config);
        engine::GameObject* go = engine::GameObject::Create("Video");
        player = go->AddComponent<VideoPlayer>();
        player->targetTexture = engine::Texture::Create(1, 1);
        player->sendFrameReadyEvents = true;
        // The picture and the clock are read inside the event, while they still belong to frame f.
        // Reading them after the step could pair the frame with a later clock.
        player->frameReady.Add([this](VideoPlayer* p, int64_t f) {
            shown.push_back({f, test::ShownFrameNumber(*p->targetTexture), p->clockTime()});
        });
        // Errors are collected and not failed on here, since some tests expect exactly one.
        player->errorReceived.Add([this](VideoPlayer*, const std::string& e) { errors.push_back(e); });
        player->loopPointReached.Add([this](VideoPlayer*) { ++ends; });
        player->seekCompleted.Add([this](VideoPlayer*) { ++seeks; });
    }
    void UseClip() {
        player->source = engine::VideoSource::VideoClip;
        player->clip = std::make_shared<engine::VideoClip>("count", test::TestVideoPath("count.mp4"));
    }
    // Waits for whichever comes first, readiness or an error, so a clip that fails to open does
    // not use up the whole wait. Callers look at errors themselves.
    bool Prepare() {
        player->Prepare();
        return host->StepUntil([&] { return player->isPrepared() || !errors.empty(); });
    }

    // Empty until Start builds it with the chosen frame time.
    std::optional<test::TestHost> host;
    VideoPlayer* player = nullptr;
    std::vector<Shown> shown;
    std::vector<std::string> errors;
    int ends = 0, seeks = 0;
};

// The parameter is the length of a game frame in seconds.
class VideoPlaybackTest : public VideoPlayerTest, public ::testing::WithParamInterface<double> {};

// At 60 game frames per second each picture shows once; at 20 the player skips the ones it
// cannot show in time. Either way the picture shown is the one the clock has reached.
TEST_P(VideoPlaybackTest, ShowsThePictureTheClockHasReachedUntilTheEnd) {
    Start(GetParam());
    UseClip();
    ASSERT_TRUE(Prepare());
    EXPECT_FLOAT_EQ(player->frameRate(), 30.0f);
    EXPECT_EQ(player->frameCount(), 120u);
    EXPECT_NEAR(player->length(), 4.0, 0.01);
    EXPECT_EQ(player->audioTrackCount(), 1);
    player->Play();
    ASSERT_TRUE(host->StepUntil([&] { return ends > 0; }, 400));
    ASSERT_FALSE(shown.empty());
    for (const Shown& s : shown) {
        EXPECT_EQ(s.number, s.frame);
        // A clock of 0.75 s gives 22.5, so frame 22 must be showing. The small addition keeps a
        // clock that rounding left just under a frame boundary from counting as the frame before.
        // At the full 4 s the product is 120, one past the last frame, hence the cap at 119.
        EXPECT_EQ(s.frame, std::min<int64_t>(119, int64_t(std::floor(s.clock * 30 + 1e-6)))) << "clock " << s.clock;
    }
    EXPECT_EQ(shown.front().frame, 0);
    EXPECT_EQ(shown.back().frame, 119);
    // Pictures that pass in one game frame: 0.5 at 1/60 s, so all 120 can be shown, and 1.5 at
    // 1/20 s, so some have to be left out.
    const double perFrame = GetParam() * 30;
    if (perFrame <= 1) EXPECT_EQ(shown.size(), 120u);
    else EXPECT_LT(shown.size(), 120u);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, VideoPlaybackTest, ::testing::Values(1.0 / 60.0, 1.0 / 20.0));

TEST_F(VideoPlayerTest, SeeksShowTheExactFrameAcrossKeyFrames) {
    Start();
    UseClip();
    ASSERT_TRUE(Prepare());
    // Key frames every 30 frames: each target but 0, 30, 60 and 90 is decoded up from one.
    for (int64_t target : {45, 0, 1, 29, 30, 31, 59, 119, 2, 200}) {
        // Emptied before each seek so that the size check below proves the seek showed one
        // picture, and none of those decoded on the way to it.
        shown.clear();
        const int before = seeks;
        player->setFrame(target);
        ASSERT_TRUE(host->StepUntil([&] { return seeks > before; }, 120)) << target;
        // The target 200 lies past the end and must land on the last frame, 119.
        const int64_t expected = std::min<int64_t>(target, 119);
        ASSERT_EQ(shown.size(), 1u) << target;
        EXPECT_EQ(player->frame(), expected);
        EXPECT_EQ(shown[0].number, expected);
        EXPECT_NEAR(player->time(), expected / 30.0, 1e-6);
        EXPECT_NEAR(player->clockTime(), expected / 30.0, 1e-6);
    }
    // From a seek while playing, playback runs on from the new frame.
    shown.clear();
    player->setFrame(60);
    player->Play();
    // Sixty steps of 1/60 s are one second, about 30 pictures; asking for 20 leaves room for a
    // slow start.
    host->Step(60);
    ASSERT_GE(shown.size(), 20u);
    EXPECT_EQ(shown[0].number, 60);
    // Each picture must follow the one before by exactly one, so neither a repeat nor a gap
    // passes.
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i].number, shown[i - 1].number + 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(VideoPlayerTest, SoundGoesToTheTargetSourceAndStopsWithThePicture) {
    Start();
    UseClip();
    auto* source = player->gameObject()->AddComponent<engine::AudioSource>();
    player->audioOutputMode = engine::VideoAudioOutputMode::AudioSource;
    player->SetTargetAudioSource(0, source);
    player->Play();
    host->StepSeconds(1.0);
    ASSERT_TRUE(source->isPlaying());
    std::vector<float> out(1024);
    source->GetOutputData(out.data(), int(out.size()), 0);
    double energy = 0;
    int crossings = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        energy += out[i] * out[i];
        // A crossing is a change of sign between neighbours; the first sample has none before it.
        if (i && (out[i - 1] < 0) != (out[i] < 0)) ++crossings;
    }
    // The root mean square shows that there is real sound and not just a source marked as playing.
    EXPECT_GT(std::sqrt(energy / out.size()), 0.05);
    // 1024 samples of 440 Hz at 48 kHz cross zero about 19 times.
    EXPECT_NEAR(crossings, 19, 3);
    player->Pause();
    host->Step(2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(VideoPlayerTest, AddressStallsWithoutPicturesWhileTheClockRunsThenResumes) {
    Start();
    const std::string bytes = test::ReadFileBytes(test::TestVideoPath("count.mp4"));
    testnet::LoopbackServer server;
    test::VideoServing serving;
    // The server holds back the second half of the file until Release is called.
    serving.stallAt = int64_t(bytes.size()) / 2;
    server.On("/count.mp4", test::ServeVideo(bytes, serving));
    VideoPlayer::HeadlessStallGrace = 0.5;
    player->source = engine::VideoSource::Url;
    player->url = server.Url("/count.mp4");
    player->Play();
    // Pictures come until the stall; then the clock runs on without them.
    ASSERT_TRUE(host->StepUntilAnswered([&] { return !shown.empty() && player->clockTime() > player->time() + 0.5; }));
    const int64_t stalledAt = player->frame();
    // Half the bytes need not mean half the frames, so the bounds only rule out a stall at either
    // end of the 120.
    EXPECT_GT(stalledAt, 10);
    EXPECT_LT(stalledAt, 110);
    // Ten more steps must not bring a new picture while the bytes are held back.
    host->Step(10);
    EXPECT_EQ(player->frame(), stalledAt);
    // Paused while the bytes come again; played, it waits for them as it did before the stall.
    player->Pause();
    server.Release();
    player->Play();
    ASSERT_TRUE(host->StepUntilAnswered([&] { return player->frame() > stalledAt; }));
    // The clock ran ahead, so the player skips to where it is.
    EXPECT_EQ(shown.back().number, shown.back().frame);
    // The wait above let the clock get more than 0.5 s ahead, which is 15 frames at 30 per second,
    // so resuming at the next picture would fail here.
    EXPECT_GT(player->frame(), stalledAt + 10);
    // The grace is static and outlives this player, so it is set again for the tests that follow.
    VideoPlayer::HeadlessStallGrace = 2.0;
    EXPECT_TRUE(errors.empty());
}

struct ErrorCase {
    const char* name;
    const char* address;  // served path, or a whole address when it has no leading "/"
    bool installed = true;
};

class VideoErrorTest : public VideoPlayerTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(VideoErrorTest, ReportsOneErrorAndNeverPrepares) {
    const ErrorCase& c = GetParam();
    Start();
    // Has to come after Start, which installs the factory.
    if (!c.installed) engine::SetVideoStreamFactory(nullptr);
    testnet::LoopbackServer server;
    server.On("/page.mp4", testnet::LoopbackServer::Reply(200, "OK", "<html>not a video</html>"));
    player->source = engine::VideoSource::Url;
    player->url = c.address[0] == '/' ? server.Url(c.address) : c.address;
    int prepared = 0;
    player->prepareCompleted.Add([&](VideoPlayer*) { ++prepared; });
    player->Play();
    ASSERT_TRUE(host->StepUntilAnswered([&] { return !errors.empty(); }));
    // A few more steps give a second error or a late preparation the chance to show up.
    host->Step(5);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(prepared, 0);
    EXPECT_FALSE(player->isPlaying());
    // The factory is shared by the whole process, so it is put back for later tests after the case
    // that removed it.
    engine::FfmpegVideo::Install();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VideoErrorTest,
    ::testing::Values(ErrorCase{"missing", "/missing.mp4"}, ErrorCase{"notAVideo", "/page.mp4"},
                      ErrorCase{"localFile", "file:///etc/passwd"}, ErrorCase{"otherScheme", "ftp://127.0.0.1/a.mp4"},
                      ErrorCase{"noAddress", ""}, ErrorCase{"noDecoder", "/page.mp4", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovrik
