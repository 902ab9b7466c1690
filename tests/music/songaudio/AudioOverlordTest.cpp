/*
 * Checks the shared mute flags for melody, backing, ambient and effects that AudioOverlord holds
 * and passes on to listeners. The tests drive them through static calls, from the active user
 * profile, and through channel components that mute the AudioSource beside them. An overlord has
 * to be created before the flags are used, and the first one created stays the instance behind the
 * static calls.
 */
#include "music/songaudio/AudioOverlord.h"

#include <gtest/gtest.h>

#include "music/profiles/UserProfile.h"
#include "music/songaudio/AudioChannelInstances.h"
#include "tests/music/songaudio/SongAudioTestSupport.h"

namespace tovrik::test {
namespace {

class AudioOverlordTest : public ::testing::Test {
protected:
    // The active profile is static state, so it is dropped here to keep one test's settings out of
    // the next.
    void TearDown() override { UserProfile::UnLoad(); }

    AudioOverlord* MakeOverlord() { return engine::GameObject::Create("Audio")->AddComponent<AudioOverlord>(); }

    SongAudioHost env;
};

TEST_F(AudioOverlordTest, EqualValueRaisesNothing) {
    MakeOverlord();
    std::vector<bool> seen;
    AudioOverlord::RegisterOnSetMuteSfx([&](bool m) { seen.push_back(m); });
    // The flag starts out false, so this call is a change; the repeat below is not, and the call
    // with false is one again.
    AudioOverlord::SetMuteSfx(true);
    AudioOverlord::SetMuteSfx(true);
    AudioOverlord::SetMuteSfx(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(AudioOverlordTest, MuteStatesFollowTheActiveProfileAndAllPlayWithoutOne) {
    UserProfile::LoadDefault();
    auto profile = UserProfile::Active();
    // The profile stores what is used and the overlord what is muted, so the values are inverted:
    // UseMelody false gives MuteMelody true.
    profile->UseMelody = false;
    profile->UseBacking = true;
    profile->UseAmbient = false;
    profile->UseSfx = true;
    MakeOverlord();
    EXPECT_TRUE(AudioOverlord::MuteMelody());
    EXPECT_FALSE(AudioOverlord::MuteBacking());
    EXPECT_TRUE(AudioOverlord::MuteAmbient());
    EXPECT_FALSE(AudioOverlord::MuteSfx());

    // The options dialog changes the profile; the next call follows it.
    profile->UseMelody = true;
    profile->UseSfx = false;
    AudioOverlord::SetMuteStatesFromProfile();
    EXPECT_FALSE(AudioOverlord::MuteMelody());
    EXPECT_TRUE(AudioOverlord::MuteSfx());

    // MuteSfx is true at this point, so the check below shows that a missing profile resets the
    // flags instead of leaving the last ones.
    UserProfile::UnLoad();
    AudioOverlord::SetMuteStatesFromProfile();
    EXPECT_FALSE(AudioOverlord::MuteMelody() || AudioOverlord::MuteBacking() || AudioOverlord::MuteAmbient() ||
                 AudioOverlord::MuteSfx());
}

TEST_F(AudioOverlordTest, SecondOverlordStaysInert) {
    auto* first = MakeOverlord();
    AudioOverlord::SetMuteBacking(true);
    auto* second = MakeOverlord();
    EXPECT_EQ(AudioOverlord::instance(), first);
    // Read from the second object's own field: the call made before it existed did not reach it,
    // while the static getter still answers from the first.
    EXPECT_FALSE(second->muteBacking);
    EXPECT_TRUE(AudioOverlord::MuteBacking());
}

TEST_F(AudioOverlordTest, ChannelComponentMutesItsSourceFromStartUntilDestroyed) {
    MakeOverlord();
    AudioOverlord::SetMuteMelody(true);
    auto* melody = MakeSource("Melody");
    melody->gameObject()->AddComponent<MelodyAudioInstance>();
    auto* sfx = MakeSource("Sfx");
    sfx->gameObject()->AddComponent<SfxAudioInstance>();
    // The melody flag was set before the component existed, so no later event announces it; the
    // component has to read it when it starts in this frame.
    env.host.Step(1);
    EXPECT_TRUE(melody->mute());  // the flag as it was at start
    EXPECT_FALSE(sfx->mute());

    AudioOverlord::SetMuteMelody(false);
    AudioOverlord::SetMuteSfx(true);
    EXPECT_FALSE(melody->mute());
    EXPECT_TRUE(sfx->mute());

    engine::Object::DestroyImmediate(melody->gameObject());
    EXPECT_EQ(AudioOverlord::instance()->onSetMuteMelody.Count(), 0u);
    AudioOverlord::SetMuteMelody(true);  // no handler left on a dead object
}

}  // namespace
}  // namespace tovrik::test
