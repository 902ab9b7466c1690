/*
 * Plays short generated clips through the static SoundsPlayer calls and then looks into the pool
 * of audio sources to see what happened. One player component serves those calls, and each sound
 * occupies one pool entry with its source and id. The tests lean on the pool order: a new sound
 * takes the first idle entry, so Entry(0) is the first sound played and Entry(1) the second while
 * the first is busy. Time moves only when the host is stepped.
 */
#include "framework/audio/SoundsPlayer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

// A mono clip at a constant level of 0.5. Its length is cut to whole samples, so 0.5 s gives
// 24000.
engine::AudioClipPtr Beep(float seconds) {
    auto clip = engine::AudioClip::Create("beep", static_cast<int>(seconds * 48000), 1, 48000);
    std::vector<float> data(clip->samples(), 0.5f);
    clip->SetData(data.data(), data.size(), 0);
    return clip;
}

class SoundsPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { player = engine::GameObject::Create("Sounds")->AddComponent<SoundsPlayer>(); }
    int PoolSize() const { return static_cast<int>(player->AudioSources().size()); }
    int Playing() const {
        int n = 0;
        for (auto& s : player->AudioSources()) n += s->IsPlaying();
        return n;
    }
    // No range check: i must be below PoolSize().
    SoundsPlayer::AudioSourceWithID& Entry(int i) { return *player->AudioSources()[i]; }

    test::TestHost host;
    SoundsPlayer* player = nullptr;
};

TEST_F(SoundsPlayerTest, OnePlayerServesWithAPoolOfFour) {
    EXPECT_EQ(SoundsPlayer::instance(), player);
    EXPECT_EQ(PoolSize(), SoundsPlayer::StartingPoolSize);
    auto* second = engine::GameObject::Create("Sounds 2")->AddComponent<SoundsPlayer>();
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "Multiple instances of SoundsPlayer!"));
    EXPECT_EQ(SoundsPlayer::instance(), player);
    // The second component stays passive with an empty pool, so it cannot take sounds away from
    // the first.
    EXPECT_TRUE(second->AudioSources().empty());

    // Destroyed immediately, because the next line expects the instance to be gone without a frame
    // in between.
    engine::Object::DestroyImmediate(player->gameObject());
    EXPECT_EQ(SoundsPlayer::instance(), nullptr);
    SoundsPlayer::PlaySound(Beep(0.1f));  // no player: nothing, no crash
}

// A sound nobody could hear must not occupy an entry: a null clip and a volume of zero or below
// are dropped before the pool is touched.
TEST_F(SoundsPlayerTest, SilentOrMissingSoundsTakeNoSource) {
    SoundsPlayer::PlaySound(nullptr);
    SoundsPlayer::PlaySound(Beep(0.5f), 0.0f);
    SoundsPlayer::PlaySound(Beep(0.5f), -1.0f);
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(PoolSize(), 4);
}

TEST_F(SoundsPlayerTest, PoolGrowsForOverlapsAndReusesIdleSourcesInOrder) {
    // After the clip come volume, delay, pitch, loop, unstoppable and id. The fifth sound finds
    // all four sources busy, so the pool grows by one.
    for (int i = 0; i < 5; ++i) SoundsPlayer::PlaySound(Beep(0.2f), 1.0f, 0.0f, 1.0f, false, false, "s" + std::to_string(i));
    EXPECT_EQ(PoolSize(), 5);
    EXPECT_EQ(Playing(), 5);
    host.StepSeconds(0.5);
    EXPECT_EQ(Playing(), 0);
    // All five are idle again, so the first is reused. Volume, pitch, loop and id must all be
    // overwritten, or the sound would inherit them from "s0".
    SoundsPlayer::PlaySound(Beep(0.2f), 0.7f, 0.0f, 1.5f, true, false, "sixth");
    EXPECT_EQ(PoolSize(), 5);
    EXPECT_TRUE(Entry(0).IsPlaying());
    EXPECT_EQ(Entry(0).ID, "sixth");
    EXPECT_FLOAT_EQ(Entry(0).AudioSource->volume(), 0.7f);
    EXPECT_FLOAT_EQ(Entry(0).AudioSource->pitch(), 1.5f);
    EXPECT_TRUE(Entry(0).AudioSource->loop());
}

TEST_F(SoundsPlayerTest, DelayedSoundStartsLater) {
    SoundsPlayer::PlaySound(Beep(1.0f), 1.0f, 0.5f);
    // Halfway through the 0.5 s delay the play position is still 0. At 0.75 s it must have moved.
    host.StepSeconds(0.25);
    EXPECT_EQ(Entry(0).AudioSource->timeSamples(), 0);
    host.StepSeconds(0.5);
    EXPECT_GT(Entry(0).AudioSource->timeSamples(), 0);
}

// Entry 0 is unstoppable, entry 1 is not but shares its id, and entry 2 has no id. Each stop or
// pause below is checked against these three.
TEST_F(SoundsPlayerTest, UnstoppableSoundsSurviveStopsButNotPauses) {
    SoundsPlayer::PlaySound(Beep(2.0f), 1.0f, 0.0f, 1.0f, false, true, "music");
    SoundsPlayer::PlaySound(Beep(2.0f), 1.0f, 0.0f, 1.0f, false, false, "music");
    SoundsPlayer::PlaySound(Beep(2.0f), 1.0f, 0.0f, 1.0f, false, false, std::nullopt);
    host.Step(2);
    SoundsPlayer::StopSoundsWithId("music");
    EXPECT_TRUE(Entry(0).IsPlaying());
    EXPECT_FALSE(Entry(1).IsPlaying());
    EXPECT_TRUE(Entry(2).IsPlaying()) << "only the same id is stopped";

    SoundsPlayer::PauseSoundsWithID("music");
    EXPECT_FALSE(Entry(0).IsPlaying());
    const int at = Entry(0).AudioSource->timeSamples();
    SoundsPlayer::PlaySound(Beep(0.1f));
    // A paused entry reports that it is not playing, yet it must not count as idle, or the new
    // sound would overwrite it and the unpause would find nothing.
    EXPECT_EQ(Entry(0).ID, "music") << "a paused sound keeps its source";
    host.Step(5);
    EXPECT_EQ(Entry(0).AudioSource->timeSamples(), at);
    SoundsPlayer::UnPauseSoundsWithID("music");
    host.Step(5);
    EXPECT_GT(Entry(0).AudioSource->timeSamples(), at);

    SoundsPlayer::StopSoundsWithId(std::nullopt);
    EXPECT_FALSE(Entry(2).IsPlaying()) << "a missing id matches sounds without one";
    // Even the call for all sounds spares the unstoppable one.
    SoundsPlayer::StopAllSounds();
    EXPECT_TRUE(Entry(0).IsPlaying());
}

TEST_F(SoundsPlayerTest, SetLoopOnMatchingSounds) {
    SoundsPlayer::PlaySound(Beep(1.0f), 1.0f, 0.0f, 1.0f, false, false, "a");
    SoundsPlayer::PlaySound(Beep(1.0f), 1.0f, 0.0f, 1.0f, false, false, "b");
    SoundsPlayer::SetLoopOnSoundsWithID("a", true);
    EXPECT_TRUE(Entry(0).AudioSource->loop());
    EXPECT_FALSE(Entry(1).AudioSource->loop());
}

TEST_F(SoundsPlayerTest, FadeToZeroLowersStepByStepAndStopsTheSound) {
    SoundsPlayer::PlaySound(Beep(5.0f), 1.0f, 0.0f, 1.0f, true, false, "fx");
    SoundsPlayer::FadeSoundsWithId("fx", 0.0f, 0.5f);
    host.Step(1);
    std::vector<float> volumes;
    // The fade covers 1.0 in 0.5 s, which is 30 frames at 60 per second and a drop of 1/30 in
    // each. The limit of 40 ends the loop if the sound is never stopped. As the sound loops, only
    // the fade can end it.
    for (int i = 0; i < 40 && Entry(0).IsPlaying(); ++i) {
        volumes.push_back(Entry(0).AudioSource->volume());
        host.Step(1);
    }
    ASSERT_GE(volumes.size(), 29u);
    for (size_t i = 1; i < volumes.size(); ++i) EXPECT_NEAR(volumes[i - 1] - volumes[i], 1.0f / 30.0f, 1e-4);
    EXPECT_LE(volumes.size(), 32u);
    EXPECT_FALSE(Entry(0).IsPlaying());
    EXPECT_FLOAT_EQ(Entry(0).AudioSource->volume(), 0.0f);
}

TEST_F(SoundsPlayerTest, FadeUpStopsAtItsTargetAndKeepsPlaying) {
    SoundsPlayer::PlaySound(Beep(5.0f), 0.2f, 0.0f, 1.0f, true, false, "fx");
    SoundsPlayer::FadeSoundsWithId("fx", 0.8f, 0.25f);
    host.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(Entry(0).AudioSource->volume(), 0.8f);
    EXPECT_TRUE(Entry(0).IsPlaying());
    // A target a source cannot reach ends at the nearest volume it can.
    SoundsPlayer::FadeSoundsWithId("fx", 3.0f, 0.1f);
    host.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(Entry(0).AudioSource->volume(), 1.0f);
    // A duration of zero must jump to the target in the next frame and not divide by it.
    SoundsPlayer::FadeSoundsWithId("fx", 0.5f, 0.0f);
    host.Step(1);
    EXPECT_FLOAT_EQ(Entry(0).AudioSource->volume(), 0.5f);
}

// The idle sources have no id, so a missing id would match them. A fade on one would lower the
// volume its next sound starts from.
TEST_F(SoundsPlayerTest, FadeOnAQuietSourceStartsNothing) {
    SoundsPlayer::FadeSoundsWithId(std::nullopt, 0.0f, 0.5f);
    host.Step(2);
    EXPECT_EQ(player->AudioSources()[0]->AudioSource->volume(), 1.0f);
}

TEST_F(SoundsPlayerTest, FadeEndsWhenItsSourceIsStoppedOrReused) {
    SoundsPlayer::PlaySound(Beep(5.0f), 1.0f, 0.0f, 1.0f, true, false, "fx");
    SoundsPlayer::FadeSoundsWithId("fx", 0.0f, 1.0f);
    host.Step(10);
    SoundsPlayer::StopSoundsWithId("fx");
    SoundsPlayer::PlaySound(Beep(5.0f), 0.9f, 0.0f, 1.0f, true, false, "next");
    ASSERT_EQ(Entry(0).ID, "next");
    // The fade would have run for another 50 frames. If it still held the source, the 0.9 of the
    // new sound would sink.
    host.Step(30);
    EXPECT_FLOAT_EQ(Entry(0).AudioSource->volume(), 0.9f);
    EXPECT_TRUE(Entry(0).IsPlaying());

    // A sound that ends on its own takes its fade with it, so the next sound is untouched.
    SoundsPlayer::PlaySound(Beep(0.1f), 1.0f, 0.0f, 1.0f, false, false, "short");
    ASSERT_EQ(Entry(1).ID, "short");
    SoundsPlayer::FadeSoundsWithId("short", 0.0f, 2.0f);
    host.StepSeconds(0.3);
    SoundsPlayer::PlaySound(Beep(5.0f), 1.0f, 0.0f, 1.0f, false, false, "after");
    ASSERT_EQ(Entry(1).ID, "after");
    const float v = Entry(1).AudioSource->volume();
    host.Step(20);
    EXPECT_FLOAT_EQ(Entry(1).AudioSource->volume(), v);
}

}  // namespace
}  // namespace tovrik
