#pragma once
// The bridge to the other phone platform's audio session (route and Bluetooth changes).
// This platform has no native side: every query is empty and the events never fire
// unless something calls AudioRouteChangedCallback.
#include "engine/core/Event.h"

namespace tovrik {

struct iOSAudioHelpersConfiguration {
    static inline bool PollOutputChangesOnUpdate = true;
    static constexpr bool UseVideoRecordingMode = false;
    static constexpr bool UseMixWithOthers = false;
    static constexpr bool UseBluetoothHFP = false;
};

class iOSAudioHelpers {
public:
    enum class AudioRouteChangeReason {
        Unknown = 0,
        NewDeviceAvailable = 1,
        OldDeviceUnavailable = 2,
        CategoryChange = 3,
        Override = 4,
        WakeFromSleep = 5,
        NoSuitableRouteForCategory = 6,
        RouteConfigurationChange = 7,
    };
    enum PortType : int {
        AVAudioSessionPortHDMI = 1,
        AVAudioSessionPortAirPlay = 2,
        AVAudioSessionPortBluetoothA2DP = 4,
        AVAudioSessionPortBluetoothHFP = 8,
        AVAudioSessionPortBluetoothLE = 16,
        AVAudioSessionPortBuiltInMic = 32,
        AVAudioSessionPortBuiltInReceiver = 64,
        AVAudioSessionPortBuiltInSpeaker = 128,
        AVAudioSessionPortCarAudio = 256,
        AVAudioSessionPortLineIn = 512,
        AVAudioSessionPortLineOut = 1024,
        AVAudioSessionPortUSBAudio = 2048,
    };

    static inline engine::Event<AudioRouteChangeReason, bool> AudioRouteChanged;
    static inline engine::Event<AudioRouteChangeReason> BluetoothDeviceChanged;

    static void Setup() {}
    static void ResetAudioCategory() {}
    static bool AnyOutputConnected() { return false; }
    static int GetInputsAndOutputsMask() { return 0; }
    // Called by the native side; only stores what the next per-frame step reports.
    static void AudioRouteChangedCallback(int reason, bool isBluetooth);

    // Once a frame.
    static void Update();

private:
    static inline bool audioDeviceChangedCallbackReceived = false;
    static inline bool isBluetooth = false;
    static inline AudioRouteChangeReason audioRouteChangeReason = AudioRouteChangeReason::Unknown;
    static inline bool anyOutputConnected = false;
};

}  // namespace tovrik
