#pragma once
// Microphone capture into a looping ring clip that an audio source can play.
// Device names: an empty name is the system's default device.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/mic/CaptureDevice.h"

namespace engine {

enum class MicFileClock {
    FrameTime,  // the file advances with the frame time given to Update (fixed-step runs)
    RealTime,   // the file advances with the wall clock
};

class Microphone {
public:
    static std::vector<std::string> devices();
    // 0 and 0 when the device takes any rate or none is known.
    static void GetDeviceCaps(std::string_view deviceName, int& minFrequency, int& maxFrequency);
    // A new capture of lengthSec seconds at frequency Hz, mono, into a ring clip that
    // it returns (null and an error line on failure). Ends an earlier capture.
    static AudioClipPtr Start(std::string_view deviceName, bool loop, int lengthSec, int frequency);
    static void End(std::string_view deviceName);
    static bool IsRecording(std::string_view deviceName);
    // The next frame the capture will write in its clip; 0 until the first sample
    // (and without a capture).
    static int GetPosition(std::string_view deviceName);

    // Once a frame from the frame loop, before Audio::Update.
    static void Update(float unscaledDeltaTime);

    // The --mic-file option: a WAV fed in place of a microphone; after its end, silence.
    static void SetFile(std::string wavPath, MicFileClock clock = MicFileClock::FrameTime);
    // The system's microphones (SDL capture, once InstallSdlBackends has run).
    static void UseSdl();
    static void SetBackend(std::unique_ptr<CaptureDevice> backend);
    // What UseSdl and the first use open. The SDL backend library installs it, so the
    // core never loads SDL itself; without one there is no microphone.
    using DeviceFactory = std::unique_ptr<CaptureDevice> (*)();
    static void SetSystemDeviceFactory(DeviceFactory factory);
    // Ends any capture and drops the backend (the next use picks the system's again).
    static void Shutdown();
};

}  // namespace engine
