#pragma once
// Turns the microphone into one note number per frame: the newest output block of the
// microphone's audio source goes through the pitch tracker, and the last pitched record of
// the frame, filtered against the block's loudness, is raised as OnPlayedNote (0: silence).
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "music/pitch/PitchTracker.h"

namespace tovrik {

class AudioAnalyser {
public:
    static constexpr int DefaultNSamples = 2048;  // the block at 48000 Hz
    static constexpr float DbReference = 1.0f;
    static constexpr int NOTE_INDEX_OF_SILENCE = 0;
    static constexpr int kReferenceSampleRate = 48000;

    // The detected MIDI note minus 12 (C5, MIDI 72, is 60), or 0.
    engine::Event<int> OnPlayedNote;

    AudioAnalyser();
    ~AudioAnalyser();
    AudioAnalyser(const AudioAnalyser&) = delete;
    AudioAnalyser& operator=(const AudioAnalyser&) = delete;

    // source: the microphone's audio source; outputSampleRate: the engine's output rate.
    // The tracker is made on the first call and kept (with its stream) after that.
    void Initialize(engine::AudioSource* source, int outputSampleRate);
    // Once a frame while the microphone listens.
    void Update();

    // The loudness filter on one frame's note and level (dB) with the frame time dt.
    int FilterWithVolumeReduction(int note, float amp, float dt);
    void ResetVolumeReduction(float amp);

    static int BlockLength(int outputSampleRate) {
        return static_cast<int>(static_cast<long long>(outputSampleRate) * DefaultNSamples / kReferenceSampleRate);
    }

    bool IsInitialized() const { return pitchTracker != nullptr; }
    PitchTrackerNamespace::PitchTracker* PitchTracker() const { return pitchTracker.get(); }
    const std::vector<float>& Samples() const { return samples; }
    float HighestAmp() const { return highestAmp; }
    bool IsBelowVolumeThreshold() const { return isBelowVolumeThreshold; }
    int PreviousNoteIndex() const { return previousNoteIndex; }

    // Loudness filter settings.
    int noteIndexDifference = 1;
    float silenceTimerMax = 2.0f;
    float thresholdIncrease = 6.0f;
    float volumeDecay = -15.0f;

private:
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<float> samples;
    std::vector<float> samples1;
    std::unique_ptr<PitchTrackerNamespace::PitchTracker> pitchTracker;
    int noteIndex = NOTE_INDEX_OF_SILENCE;

    int previousNoteIndex = NOTE_INDEX_OF_SILENCE;
    float highestAmp;
    bool isBelowVolumeThreshold = false;
    float silenceTimer = 0.0f;
    bool reportedNotInitialized = false;
};

}  // namespace tovrik
