/*
 * Connects the mixer to the system's sound output through SDL. Open starts the audio subsystem,
 * opens a device and tells the mixer the rate it got; from then on SDL pulls sound through
 * Callback until Close.
 */
#include "engine/audio/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Open(int requestedRate) {
    // Reopening starts from a clean state, so no earlier device or subsystem reference is leaked.
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("Could not start SDL audio: ") + SDL_GetError());
        return false;
    }
    subsystemUp_ = true;
    SDL_AudioSpec want{};
    want.freq = requestedRate;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kOutputChannels;
    want.samples = 512;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the rate may differ from the request; SDL converts any other difference, so the
    // callback still gets stereo floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        Log::Error(std::string("Could not open the audio output: ") + SDL_GetError());
        Close();
        return false;
    }
    Mixer::Instance().setSampleRate(have.freq);
    Log::Info("Audio output " + std::to_string(have.freq) + " Hz through SDL (" +
              (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + ")");
    // SDL opens devices paused, so the first callback comes after the mixer knows the real rate.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioDevice::Close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    // Tracked apart from the device, because Open can fail after the subsystem has started.
    if (subsystemUp_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemUp_ = false;
    }
}

void SdlAudioDevice::Callback(void*, uint8_t* stream, int length) {
    // The length is in bytes: 4096 bytes at 8 per stereo float frame are 512 frames.
    const int frames = length / static_cast<int>(sizeof(float) * Mixer::kOutputChannels);
    Mixer::Instance().Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
