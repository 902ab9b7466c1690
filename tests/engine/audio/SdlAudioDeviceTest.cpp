#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/Skip.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioVoice.h"
#include "engine/platform/sdl/SdlBackends.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace engine {
namespace {

// SDL's dummy driver runs the real callback thread without a sound card: the
// mixer is driven off the main thread while the test talks to the source.
TEST(SdlAudioDeviceTest, CallbackThreadAdvancesClockAndSources) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    InstallSdlBackends();
    if (!Audio::Init(AudioBackend::Sdl, 48000)) {
        Audio::Shutdown();
        TOVRIK_SKIP_MISSING("SDL has no dummy audio driver here");
    }
    AudioVoice voice;
    voice.setClip(testing::ToneClip(440.0, 48000));
    voice.setLoop(true);
    voice.Play();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Audio::dspTime() < 0.2 && std::chrono::steady_clock::now() < deadline) {
        voice.setVolume(voice.volume() > 0.5f ? 0.4f : 0.9f);  // main-thread writes during mixing
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(Audio::dspTime(), 0.2);
    EXPECT_GT(voice.time(), 0.0f);
    EXPECT_TRUE(voice.isPlaying());
    Audio::Shutdown();
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace engine
