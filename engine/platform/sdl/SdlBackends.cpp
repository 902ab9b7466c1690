/*
 * Registers one factory for sound output and one for microphone capture; registering creates no
 * device, since each lambda makes a new one only when called.
 */
#include "engine/platform/sdl/SdlBackends.h"

#include "engine/audio/Audio.h"
#include "engine/audio/sdl/SdlAudioDevice.h"
#include "engine/mic/Microphone.h"
#include "engine/mic/sdl/SdlCaptureDevice.h"

namespace engine {

void InstallSdlBackends() {
    Audio::SetSystemDeviceFactory([]() -> std::unique_ptr<AudioDevice> { return std::make_unique<SdlAudioDevice>(); });
    Microphone::SetSystemDeviceFactory(
        []() -> std::unique_ptr<CaptureDevice> { return std::make_unique<SdlCaptureDevice>(); });
}

}  // namespace engine
