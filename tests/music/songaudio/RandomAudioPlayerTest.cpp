/*
 * Checks that RandomAudioPlayer keeps starting randomly chosen numbered clips with short pauses
 * between them. Each test builds a player over three resources numbered 1 to 3, steps the host
 * frame by frame and compares which numbers were started. Count is an exclusive upper bound, so
 * the tests vary it to leave three clips, one clip or none.
 */
#include "music/songaudio/RandomAudioPlayer.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/music/songaudio/SongAudioTestSupport.h"

namespace tovrik::test {
namespace {

class RandomAudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int n = 1; n <= 3; ++n) env.WriteResource("Sounds/Birds/Bird " + std::to_string(n), std::vector<float>(4800, 0.1f));
    }

    RandomAudioPlayer* MakePlayer(int count) {
        auto* source = MakeSource("Birds");
        auto* player = source->gameObject()->AddComponent<RandomAudioPlayer>();
        player->BaseResourcesPath = "Sounds/Birds/Bird ";
        // Numbers run from 1 to count - 1: 4 allows 1, 2 and 3, 2 allows only 1, and 1 allows
        // nothing.
        player->Count = count;
        player->MinInterval = 0.0f;
        player->MaxInterval = 0.05f;
        return player;
    }

    // The numbers played over the frames, one entry a clip start (each clip lasts 0.1 s).
    std::vector<int> Played(RandomAudioPlayer* player, int frames) {
        std::vector<int> played;
        bool wasPlaying = false;
        for (int i = 0; i < frames; ++i) {
            env.host.Step(1);
            const bool playing = player->audioSource()->isPlaying();
            // A start is seen as a change from stopped to playing between two frames, so
            // lastPlayed is read once for each clip and not on every frame it sounds.
            if (playing && !wasPlaying) played.push_back(player->lastPlayed);
            wasPlaying = playing;
        }
        return played;
    }

    SongAudioHost env;
};

TEST_F(RandomAudioPlayerTest, PlaysNumbersBelowCountNeverTwiceInARow) {
    // 900 frames are 15 s, and a clip with its pause takes about 0.15 s at most, so far more than
    // 20 starts fit.
    auto played = Played(MakePlayer(4), 900);
    ASSERT_GT(played.size(), 20u);
    std::set<int> numbers(played.begin(), played.end());
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3}));
    for (size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i], played[i - 1]) << "at " << i;
}

TEST_F(RandomAudioPlayerTest, SingleClipPlaysAgainInsteadOfDrawingForever) {
    // With one number to choose from, the rule against repeats has to give way, or no further clip
    // could ever be picked.
    auto played = Played(MakePlayer(2), 300);
    ASSERT_GT(played.size(), 2u);
    for (int n : played) EXPECT_EQ(n, 1);
}

TEST_F(RandomAudioPlayerTest, NoClipsIsAnError) {
    auto* player = MakePlayer(1);
    env.host.Step(60);
    EXPECT_EQ(player->audioSource()->clip(), nullptr);
    EXPECT_TRUE(env.host.Logged(engine::LogLevel::Error, "leaves no clip to play"));
}

}  // namespace
}  // namespace tovrik::test
