#pragma once
// Opens the microphone for the game: permission, device, capture rate, a looping one-second
// capture played by an audio source, then OnUpdate once a frame while it listens. Every
// failure ends in one confirmation (retry or give up).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/routines/Routine.h"

namespace tovrik {

class MicrophoneManager : public engine::Component {
public:
    enum class StartListeningError { ErrorNoPermission = 0, ErrorNoMicrophones = 1, ErrorTimeout = 2 };
    // Yield waits for the first samples a frame at a time. ThreadSleep and WhileTrue poll
    // harder (a 10 ms sleep, or at once) but never hold the frame for longer than that: a
    // main thread that spins until the time-out would freeze the game, and on a fixed frame
    // clock neither the capture nor the clock would ever move.
    enum class MicrophoneStartupWaitType { Yield = 0, ThreadSleep = 1, WhileTrue = 2 };

    using ErrorCallback = std::function<void(StartListeningError)>;
    // The dialog layer fills this: show text with a confirm and a cancel button. Without
    // it the error is logged and the start gives up at once.
    using ConfirmationHook =
        std::function<void(const std::string& text, std::function<void()> onConfirm, std::function<void()> onCancel)>;
    static inline ConfirmationHook ShowConfirmation;

    // Set before Awake (in the scene); defaults apply otherwise.
    engine::Ref<engine::AudioSource> audioSource;
    // Null: a muted group of the manager's own, so the captured sound is analysed, not heard.
    engine::AudioMixerGroupPtr audioMixerGroup;
    MicrophoneStartupWaitType microphoneStartupWaitType = MicrophoneStartupWaitType::WhileTrue;
    float microphoneStartTimeout = 5.0f;

    engine::Event<> OnUpdate;

    bool IsListening() const { return isListening; }
    bool IsInitialized() const { return isInitialized; }
    engine::AudioSource* AudioSource() const { return audioSource.get(); }
    int InputSampleRate() const { return inputSampleRate; }
    const std::optional<std::string>& ActiveMicrophoneName() const { return activeMicrophoneName; }

    // micName: a device name, or nullopt for the system's default device.
    void StartListening(std::optional<std::string> micName, std::function<void()> onSuccess,
                        ErrorCallback onContinueWithErrors, int nFramesToDelay);
    void PauseListening();
    void ResumeListening();
    void StopListening();

    static std::optional<std::string> ProcessActiveMicrophone(const std::optional<std::string>& micName,
                                                              const std::vector<std::string>& microphones);
    static int CalculateInputSampleRate(const std::optional<std::string>& micName);
    // The dialog text of an error: its message, a blank line and the retry question.
    static std::string ErrorMessageText(StartListeningError error);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine ListeningRoutine(std::optional<std::string> micName, std::function<void()> onSuccess,
                                     int nFramesToDelay);
    engine::Routine StartMicrophoneRoutine(std::function<void()> onSuccess, int nFramesToDelay);
    // Ends a pending capture start and the capture; back to idle.
    void StopCapture();
    void ShowErrorMessage(StartListeningError error);
    std::string DeviceName() const { return activeMicrophoneName.value_or(std::string()); }

    bool isListening = false;
    bool isInitialized = false;
    bool captureStarted = false;  // this manager's capture runs, whether or not it has started yet
    std::optional<std::string> activeMicrophoneName;
    int inputSampleRate = 0;
    engine::RoutineHandle listeningRoutine;
    engine::RoutineHandle startMicrophoneRoutine;
    std::function<void()> retryStartListening;
    ErrorCallback giveUpOnStartListening;
};

}  // namespace tovrik
