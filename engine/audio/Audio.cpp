/*
 * Owns the one open audio device and forwards clock, pause and volume calls to the Mixer
 * singleton. Init picks the device, falling back to a silent null one, and Device() opens a null
 * device on demand, so Update works even before Init or after Shutdown.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Mixer.h"
#include "engine/audio/null/NullAudioDevice.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

std::unique_ptr<AudioDevice>& Current() {
    static std::unique_ptr<AudioDevice> device;
    return device;
}

Audio::DeviceFactory& SystemDeviceFactory() {
    static Audio::DeviceFactory factory = nullptr;
    return factory;
}

}  // namespace

// Init reads the factory, so install it first; a device that is already open stays as it is.
void Audio::SetSystemDeviceFactory(DeviceFactory factory) { SystemDeviceFactory() = factory; }

bool Audio::Init(AudioBackend backend, int sampleRate) {
    // The old device is closed before the mixer's clock and pause are reset and a new device
    // opens.
    Shutdown();
    Mixer::Instance().ResetClock();
    Mixer::Instance().setPaused(false);
    if (backend == AudioBackend::Sdl) {
        if (DeviceFactory factory = SystemDeviceFactory()) {
            std::unique_ptr<AudioDevice> device = factory();
            if (device && device->Open(sampleRate)) {
                Current() = std::move(device);
                return true;
            }
        }
        Log::Warning("No audio output; playing silently");
    }
    auto null = std::make_unique<NullAudioDevice>();
    // A rate the null device refuses is replaced by the default one: a device is still installed,
    // but the result is false.
    if (!null->Open(sampleRate)) {
        null->Open(Mixer::kDefaultSampleRate);
        Current() = std::move(null);
        return false;
    }
    Current() = std::move(null);
    // With the Sdl backend this point is reached just after a fallback, so the caller gets false
    // although a null device is running.
    return backend == AudioBackend::Null;
}

bool Audio::ParseBackend(std::string_view text, AudioBackend& backend) {
    if (text == "null") {
        backend = AudioBackend::Null;
        return true;
    }
    if (text == "sdl") {
        backend = AudioBackend::Sdl;
        return true;
    }
    // `backend` keeps its previous value here. Matching is exact, so "SDL" is rejected too.
    Log::Error("Unknown audio backend \"" + std::string(text) + "\" (use \"sdl\" or \"null\")");
    return false;
}

void Audio::Shutdown() {
    if (Current()) {
        Current()->Close();
        Current().reset();
    }
}

void Audio::Update(float unscaledDeltaTime) { Device().Update(unscaledDeltaTime); }

int Audio::outputSampleRate() {
    // Called for its side effect: a device is opened, if none is, before the mixer's rate is read.
    Device();
    return Mixer::Instance().sampleRate();
}

double Audio::dspTime() { return Mixer::Instance().dspTime(); }

bool Audio::pause() { return Mixer::Instance().paused(); }

void Audio::setPause(bool paused) { Mixer::Instance().setPaused(paused); }

float Audio::volume() { return Mixer::Instance().volume(); }

void Audio::setVolume(float volume) {
    // std::clamp would let a NaN through, since its comparisons are all false; infinities are
    // ignored as well instead of being clamped.
    if (!std::isfinite(volume)) return;
    Mixer::Instance().setVolume(std::clamp(volume, 0.0f, 1.0f));
}

AudioDevice& Audio::Device() {
    if (!Current()) {
        auto null = std::make_unique<NullAudioDevice>();
        null->Open(Mixer::kDefaultSampleRate);
        Current() = std::move(null);
    }
    return *Current();
}

// Goes through Device(), so asking opens a null device when none is open.
NullAudioDevice* Audio::Null() { return dynamic_cast<NullAudioDevice*>(&Device()); }

}  // namespace engine
