/*
 * Ties a source's playback to the life of the object that carries it. The tests attach a source to
 * an object, switch the object off and on or destroy it, and then look at the playing state and at
 * the samples recorded by the null device.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace engine {
namespace {

class AudioSourceTest : public testing::NullAudioTest {};

TEST_F(AudioSourceTest, SourceOnAnObjectPlaysUntilTheObjectIsDeactivatedOrDestroyed) {
    GameObject* speaker = GameObject::Create("Speaker");
    auto* source = speaker->AddComponent<AudioSource>();
    source->setClip(testing::ConstantClip(0.5f, kRate));
    source->setLoop(true);
    source->Play();
    RunFrames(3);
    EXPECT_TRUE(source->isPlaying());
    // Three frames of 1/60 s make 0.05 s of playback.
    EXPECT_NEAR(source->time(), 0.05f, 1e-4);
    EXPECT_EQ(Left().back(), 0.5f);

    speaker->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    speaker->SetActive(true);  // plays on enable: it has a clip
    EXPECT_TRUE(source->isPlaying());

    Object::DestroyImmediate(speaker);
    // Dropping the earlier recording leaves only samples rendered after the destruction, so any
    // sound found now would come from a leftover voice.
    device_->ClearRecorded();
    RunFrames(2);  // its voice left the mixer with it
    EXPECT_EQ(testing::Rms(Left()), 0.0);
}

TEST_F(AudioSourceTest, SourceWithoutPlayOnAwakeWaitsForPlay) {
    GameObject* speaker = GameObject::Create("Speaker");
    auto* source = speaker->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->setClip(testing::ConstantClip(0.5f, kRate));
    // Switching off and on would start a source that has playOnAwake set, so the silence
    // afterwards is due to that flag alone.
    speaker->SetActive(false);
    speaker->SetActive(true);
    EXPECT_FALSE(source->isPlaying());
    Object::DestroyImmediate(speaker);
}

}  // namespace
}  // namespace engine
