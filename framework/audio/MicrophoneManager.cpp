/*
 * Runs the microphone start as two coroutines in a row: ListeningRoutine settles permission,
 * device and rate, then StartMicrophoneRoutine opens the capture and waits for its first samples.
 * Their handles tell StopListening and a repeated StartListening what is still pending, and each
 * routine clears its own handle before it calls out or cleans up. captureStarted covers the time
 * between opening the device and the first samples; isInitialized and isListening are set after
 * that. Failures go through ShowErrorMessage, which offers the stored retry or gives up.
 */
#include "framework/audio/MicrophoneManager.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/mic/Microphone.h"
#include "engine/platform/Permission.h"
#include "framework/localization/Language.h"

namespace tovrik {

using engine::Microphone;
using engine::NextFrame;

namespace {

constexpr int kCaptureLengthSec = 1;
constexpr int kDefaultSampleRate = 44100;
constexpr int kPermissionWaitFrames = 4;
constexpr auto kSleepPoll = std::chrono::milliseconds(10);

const char* ErrorKey(MicrophoneManager::StartListeningError error) {
    switch (error) {
        case MicrophoneManager::StartListeningError::ErrorNoPermission: return "error-no-microphone-permission";
        case MicrophoneManager::StartListeningError::ErrorNoMicrophones: return "error-no-microphones";
        case MicrophoneManager::StartListeningError::ErrorTimeout: return "error-microphone-timeout";
    }
    // Reached only by a value outside the enum; ErrorMessageText turns the null into an exception.
    return nullptr;
}

}  // namespace

void MicrophoneManager::Awake() {
    // A source assigned beforehand keeps its own loop setting; only one found or added here is set
    // to loop.
    if (!audioSource) {
        engine::AudioSource* source = GetComponent<engine::AudioSource>();
        if (!source) {
            source = gameObject()->AddComponent<engine::AudioSource>();
            source->playOnAwake = false;
        }
        audioSource = source;
        source->setLoop(true);
    }
    if (!audioMixerGroup) {
        audioMixerGroup = engine::AudioMixerGroup::Create("Microphone");
        audioMixerGroup->setMute(true);
    }
    audioSource->setOutputAudioMixerGroup(audioMixerGroup);
}

void MicrophoneManager::Update() {
    // Pausing clears isListening alone, so the event stops while the capture and the source run
    // on.
    if (isInitialized && isListening && !OnUpdate.Empty()) OnUpdate.Invoke();
}

void MicrophoneManager::OnDestroy() {
    // The capture is the whole app's: it must not outlive the manager that opened it.
    StopListening();
}

void MicrophoneManager::StartListening(std::optional<std::string> micName, std::function<void()> onSuccess,
                                       ErrorCallback onContinueWithErrors, int nFramesToDelay) {
    // The dialog may answer after the manager is gone.
    engine::Ref<MicrophoneManager> self(this);
    // The lambda copies the arguments, so it has to be built before they are moved from below.
    retryStartListening = [self, micName, onSuccess, onContinueWithErrors, nFramesToDelay] {
        if (self) self->StartListening(micName, onSuccess, onContinueWithErrors, nFramesToDelay);
    };
    giveUpOnStartListening = std::move(onContinueWithErrors);
    // A second start replaces the first rather than racing it.
    if (listeningRoutine.IsRunning()) StopCoroutine(listeningRoutine);
    listeningRoutine = {};
    listeningRoutine = StartCoroutine(ListeningRoutine(std::move(micName), std::move(onSuccess), nFramesToDelay));
}

// Ignored until a start has succeeded, so neither pausing nor resuming can affect a start in
// progress.
void MicrophoneManager::PauseListening() {
    if (isInitialized) isListening = false;
}

void MicrophoneManager::ResumeListening() {
    if (isInitialized) isListening = true;
}

void MicrophoneManager::StopListening() {
    // From outside, a start that is still asking for permission ends too.
    if (listeningRoutine.IsRunning()) StopCoroutine(listeningRoutine);
    listeningRoutine = {};
    StopCapture();
}

// Kept apart from StopListening because ListeningRoutine calls it too, and must not stop itself
// through listeningRoutine.
void MicrophoneManager::StopCapture() {
    if (startMicrophoneRoutine.IsRunning()) StopCoroutine(startMicrophoneRoutine);
    startMicrophoneRoutine = {};
    // captureStarted alone is enough to go on: a start cancelled while waiting for samples has
    // already opened the device.
    if (!isInitialized && !captureStarted) return;
    // DeviceName() must still give the name the capture was opened with, so this has to run before
    // activeMicrophoneName changes.
    Microphone::End(DeviceName());
    captureStarted = false;
    if (audioSource) {
        audioSource->Stop();
        audioSource->setClip(nullptr);
    }
    isListening = false;
    isInitialized = false;
}

// A name that is not among the connected devices gives nullopt, the same as asking for the default
// device.
std::optional<std::string> MicrophoneManager::ProcessActiveMicrophone(const std::optional<std::string>& micName,
                                                                      const std::vector<std::string>& microphones) {
    if (!micName) return std::nullopt;
    for (const std::string& name : microphones)
        if (name == *micName) return micName;
    return std::nullopt;
}

// Picks the rate closest to 44100 that the device's limits allow: limits of 48000 to 96000 give
// 48000, 8000 to 16000 give 16000, and limits of 0 and 0 give 44100.
int MicrophoneManager::CalculateInputSampleRate(const std::optional<std::string>& micName) {
    int minFrequency = 0;
    int maxFrequency = 0;
    Microphone::GetDeviceCaps(micName.value_or(std::string()), minFrequency, maxFrequency);
    if (minFrequency > kDefaultSampleRate) return minFrequency;
    if (maxFrequency > 0 && maxFrequency < kDefaultSampleRate) return maxFrequency;
    return kDefaultSampleRate;
}

std::string MicrophoneManager::ErrorMessageText(StartListeningError error) {
    const char* key = ErrorKey(error);
    if (!key)
        throw std::out_of_range("Unknown StartListeningError " + std::to_string(static_cast<int>(error)));
    return Language::Get(key) + "\n\n" + Language::Get("question-try-again");
}

void MicrophoneManager::ShowErrorMessage(StartListeningError error) {
    // Throws for an unknown error, so the ErrorKey call in the log line below cannot get null.
    const std::string text = ErrorMessageText(error);
    engine::Log::Warning(std::string("Microphone start failed: ") + ErrorKey(error));
    // Copied, so that cancelling an old dialog still answers the start it belonged to after a
    // newer start has replaced the member.
    auto giveUp = giveUpOnStartListening;
    auto cancel = [giveUp, error] {
        if (giveUp) giveUp(error);
    };
    if (ShowConfirmation) {
        ShowConfirmation(text, retryStartListening, cancel);
        return;
    }
    // No dialog to ask with: giving up is the only answer.
    cancel();
}

engine::Routine MicrophoneManager::ListeningRoutine(std::optional<std::string> micName,
                                                    std::function<void()> onSuccess, int nFramesToDelay) {
    if (engine::Permission::HasMicrophone()) {
        (void)Microphone::IsRecording("");
        co_await NextFrame{};
    } else {
        engine::Permission::RequestMicrophone([](bool) {});
        // The request's own answer is ignored; the permission is looked up again after four
        // frames, and if it is not granted by then this start ends with an error.
        for (int i = 0; i < kPermissionWaitFrames; ++i) co_await NextFrame{};
        if (!engine::Permission::HasMicrophone()) {
            // Cleared first because the confirmation may call retry directly: StartListening would
            // otherwise find this routine running and stop it from within.
            listeningRoutine = {};
            ShowErrorMessage(StartListeningError::ErrorNoPermission);
            co_return;
        }
    }

    // An earlier capture runs on while permission is being settled and ends only here, before a
    // device is chosen.
    StopCapture();

    const std::vector<std::string> devices = Microphone::devices();
    if (devices.empty()) {
        listeningRoutine = {};
        ShowErrorMessage(StartListeningError::ErrorNoMicrophones);
        co_return;
    }
    // Asking again for the device already in use keeps its name and rate; with no active name both
    // are worked out anew.
    if (!activeMicrophoneName || activeMicrophoneName != micName) {
        activeMicrophoneName = ProcessActiveMicrophone(micName, devices);
        inputSampleRate = CalculateInputSampleRate(micName);
    }
    listeningRoutine = {};
    startMicrophoneRoutine = StartCoroutine(StartMicrophoneRoutine(std::move(onSuccess), nFramesToDelay));
}

engine::Routine MicrophoneManager::StartMicrophoneRoutine(std::function<void()> onSuccess, int nFramesToDelay) {
    // A count of zero or less opens the microphone without waiting.
    for (int i = 0; i < nFramesToDelay; ++i) co_await NextFrame{};

    engine::AudioClipPtr clip = Microphone::Start(DeviceName(), true, kCaptureLengthSec, inputSampleRate);
    captureStarted = clip != nullptr;
    if (audioSource) audioSource->setClip(clip);

    const double startTime = engine::Time::realtimeSinceStartupAsDouble();
    auto waited = [startTime] { return engine::Time::realtimeSinceStartupAsDouble() - startTime; };
    // A position above 0 means samples have arrived. The time is real time, so the limit, 5
    // seconds by default, does not depend on the game's time scale.
    while (waited() < static_cast<double>(microphoneStartTimeout) && Microphone::GetPosition(DeviceName()) <= 0) {
        if (microphoneStartupWaitType == MicrophoneStartupWaitType::ThreadSleep) {
            std::this_thread::sleep_for(kSleepPoll);
            // Looking again after the sleep lets a capture that began meanwhile start in this
            // frame instead of the next.
            if (Microphone::GetPosition(DeviceName()) > 0) break;
        }
        co_await NextFrame{};
    }

    // StopCapture below, or a StopListening from onSuccess, would otherwise stop the coroutine
    // that is calling it.
    startMicrophoneRoutine = {};
    if (Microphone::GetPosition(DeviceName()) > 0) {
        if (audioSource) audioSource->Play();
        isListening = true;
        // Both flags are set before onSuccess, so the callback can already pause or stop the
        // listening.
        isInitialized = true;
        if (onSuccess) onSuccess();
    } else {
        StopCapture();
        ShowErrorMessage(StartListeningError::ErrorTimeout);
    }
}

}  // namespace tovrik
