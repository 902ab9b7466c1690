#include "music/pitch/AudioAnalyser.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/audio/AudioProcessingUtils.h"

namespace tovrik {

namespace {
constexpr int kPitchRecordsPerSecond = 100;
constexpr float kDetectLevelThreshold = 0.005f;
// Sound more than this far under the decaying peak counts as its echo.
constexpr float kSilenceBarDb = 10.0f;
constexpr float kMinusInfinity = -std::numeric_limits<float>::infinity();
}  // namespace

AudioAnalyser::AudioAnalyser() : highestAmp(kMinusInfinity) {}

AudioAnalyser::~AudioAnalyser() = default;

void AudioAnalyser::Initialize(engine::AudioSource* source, int outputSampleRate) {
    if (outputSampleRate < 1) {
        engine::Log::Error("AudioAnalyser: output sample rate " + std::to_string(outputSampleRate) + " is not usable");
        return;
    }
    audioSource = source;
    AudioProcessingUtils::CreateStereoArrays(samples, samples1, BlockLength(outputSampleRate));
    if (pitchTracker) return;
    pitchTracker = std::make_unique<PitchTrackerNamespace::PitchTracker>(false);
    pitchTracker->SetSampleRate(outputSampleRate);
    pitchTracker->SetPitchRecordsPerSecond(kPitchRecordsPerSecond);
    pitchTracker->DetectLevelThreshold(kDetectLevelThreshold);
    pitchTracker->AddPitchDetected([this](PitchTrackerNamespace::PitchTracker&,
                                          const PitchTrackerNamespace::PitchTracker::PitchRecord& record) {
        if (record.Pitch > 0.0f) noteIndex = record.MidiNote - 12;
    });
    pitchTracker->Setup();
}

void AudioAnalyser::Update() {
    if (!pitchTracker || samples.empty()) {
        if (!reportedNotInitialized) engine::Log::Error("AudioAnalyser.Update before Initialize");
        reportedNotInitialized = true;
        return;
    }
    AudioProcessingUtils::FillSamples(audioSource.get(), samples, samples1);
    pitchTracker->ProcessBuffer(std::span<const float>(samples), static_cast<int>(samples.size()));
    float amp = AudioProcessingUtils::CalculateAmplitudeOfSamples(samples, DbReference);
    // A non-finite sample must not poison the remembered peak.
    if (std::isnan(amp)) amp = kMinusInfinity;
    const int note = FilterWithVolumeReduction(noteIndex, amp, engine::Time::deltaTime());
    OnPlayedNote.Invoke(note);
    noteIndex = NOTE_INDEX_OF_SILENCE;
}

int AudioAnalyser::FilterWithVolumeReduction(int note, float amp, float dt) {
    highestAmp += volumeDecay * dt;
    if (isBelowVolumeThreshold) {
        silenceTimer += dt;
        if (silenceTimer >= silenceTimerMax) {
            isBelowVolumeThreshold = false;
            silenceTimer = 0.0f;
            highestAmp = kMinusInfinity;
        }
    }
    if (note == NOTE_INDEX_OF_SILENCE) return NOTE_INDEX_OF_SILENCE;

    if (note > previousNoteIndex + noteIndexDifference || note < previousNoteIndex - noteIndexDifference) {
        isBelowVolumeThreshold = false;
        silenceTimer = 0.0f;
        highestAmp = kMinusInfinity;
    }
    if (amp >= highestAmp) {
        isBelowVolumeThreshold = false;
        silenceTimer = 0.0f;
        highestAmp = amp;
        previousNoteIndex = note;
        return note;
    }
    if (isBelowVolumeThreshold) return NOTE_INDEX_OF_SILENCE;

    const float bar = highestAmp - kSilenceBarDb;
    if (amp < bar) {
        isBelowVolumeThreshold = true;
        highestAmp = bar + thresholdIncrease;
        return NOTE_INDEX_OF_SILENCE;
    }
    return previousNoteIndex;
}

void AudioAnalyser::ResetVolumeReduction(float amp) {
    isBelowVolumeThreshold = false;
    silenceTimer = 0.0f;
    highestAmp = amp;
}

}  // namespace tovrik
