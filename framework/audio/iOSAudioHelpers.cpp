/*
 * Keeps the latest route change until the next Update, which turns it into events; several changes
 * between two Updates overwrite one another, so listeners hear of the last.
 */
#include "framework/audio/iOSAudioHelpers.h"

namespace tovrik {

void iOSAudioHelpers::AudioRouteChangedCallback(int reason, bool bluetooth) {
    audioRouteChangeReason = static_cast<AudioRouteChangeReason>(reason);
    isBluetooth = bluetooth;
    audioDeviceChangedCallbackReceived = true;
}

void iOSAudioHelpers::Update() {
    if (iOSAudioHelpersConfiguration::PollOutputChangesOnUpdate) anyOutputConnected = AnyOutputConnected();
    if (!audioDeviceChangedCallbackReceived) return;
    // Cleared before the events go out, so a change reported from inside a listener is kept for
    // the next Update.
    audioDeviceChangedCallbackReceived = false;
    AudioRouteChanged.Invoke(audioRouteChangeReason, isBluetooth);
    if (isBluetooth && (audioRouteChangeReason == AudioRouteChangeReason::NewDeviceAvailable ||
                        audioRouteChangeReason == AudioRouteChangeReason::OldDeviceUnavailable))
        BluetoothDeviceChanged.Invoke(audioRouteChangeReason);
}

}  // namespace tovrik
