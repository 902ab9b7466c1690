/*
 * Opens an SDL capture device whose audio thread writes mono float blocks into the ring. The audio
 * subsystem is started on first need and stays up until destruction. ring_ is shared with the
 * callback thread, so it is set before the device opens and released only after the device is
 * closed.
 */
#include "engine/mic/sdl/SdlCaptureDevice.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

// The device has to be closed before the subsystem under it is shut down.
SdlCaptureDevice::~SdlCaptureDevice() {
    End();
    if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlCaptureDevice::EnsureSubsystem() {
    if (subsystemUp_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("Could not start SDL audio for the microphone: ") + SDL_GetError());
        return false;
    }
    subsystemUp_ = true;
    return true;
}

std::vector<std::string> SdlCaptureDevice::devices() {
    std::vector<std::string> names;
    if (!EnsureSubsystem()) return names;
    // The argument 1 asks for capture devices; 0 would list the outputs. SDL may answer -1 when it
    // cannot tell, and the loop then adds nothing.
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
    return names;
}

void SdlCaptureDevice::GetDeviceCaps(std::string_view, int& minFrequency, int& maxFrequency) {
    // SDL converts to whatever rate we ask for, so every device takes any rate.
    minFrequency = 0;
    maxFrequency = 0;
}

bool SdlCaptureDevice::Start(std::string_view device, std::shared_ptr<CaptureRing> ring) {
    // Ends an earlier capture first, as there is one device_ and one ring_.
    End();
    if (!EnsureSubsystem()) return false;
    std::string name(device);
    if (!name.empty()) {
        const auto names = devices();
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            Log::Warning("No microphone \"" + name + "\"; using the default one");
            name.clear();
        }
    }
    SDL_AudioSpec want{};
    want.freq = ring->clip()->frequency();
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlCaptureDevice::Callback;
    want.userdata = this;
    ring_ = std::move(ring);
    SDL_AudioSpec have{};
    // Null selects the default device. The final 0 allows no deviation from want, so SDL converts
    // and the callback can rely on mono floats at the clip's rate.
    device_ = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 1, &want, &have, 0);
    if (device_ == 0) {
        Log::Error(std::string("Could not open the microphone: ") + SDL_GetError());
        ring_.reset();
        return false;
    }
    // SDL opens devices paused; no block arrives before this call.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlCaptureDevice::End() {
    if (device_ != 0) {
        // Waits for a running callback, so the ring is not touched after this.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    ring_.reset();
}

void SdlCaptureDevice::Callback(void* user, uint8_t* stream, int length) {
    auto* self = static_cast<SdlCaptureDevice*>(user);
    // length is in bytes: 512 mono frames arrive as 2048 bytes and are written as 512 floats.
    if (self->ring_) self->ring_->Write(reinterpret_cast<const float*>(stream), static_cast<size_t>(length) / sizeof(float));
}

}  // namespace engine
