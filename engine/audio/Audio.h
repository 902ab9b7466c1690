#pragma once
// The audio system's entry points: device choice, the per-frame step, the output
// rate, the audio clock and the global pause.
#include <memory>
#include <string_view>

#include "engine/audio/AudioDevice.h"

namespace engine {

class NullAudioDevice;

enum class AudioBackend { Null, Sdl };

class Audio {
public:
    // Opens the device; an SDL device that cannot open falls back to the null
    // device with a warning. Restarts the audio clock at 0.
    static bool Init(AudioBackend backend, int sampleRate = 48000);
    // What "sdl" opens. The SDL backend library installs it (InstallSdlBackends), so the
    // core never loads SDL itself; without one, "sdl" plays silently with a warning.
    using DeviceFactory = std::unique_ptr<AudioDevice> (*)();
    static void SetSystemDeviceFactory(DeviceFactory factory);
    // "null" or "sdl" (the --audio option); false and an error line otherwise.
    static bool ParseBackend(std::string_view text, AudioBackend& backend);
    static void Shutdown();

    // Once a frame from the frame loop, after the game's updates.
    static void Update(float unscaledDeltaTime);

    static int outputSampleRate();
    // Seconds of audio rendered since Init, to the sample.
    static double dspTime();
    static bool pause();
    static void setPause(bool paused);
    static float volume();
    static void setVolume(float volume);

    // The open device (a null device is opened on first use when none was chosen).
    static AudioDevice& Device();
    // The null device when that is the one open, else null.
    static NullAudioDevice* Null();
};

}  // namespace engine
