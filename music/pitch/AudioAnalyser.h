#pragma once
// Turns the microphone into one note number per frame: what the microphone's audio source
// has output since the last frame goes through the pitch tracker, and the pitch of the newest
// window (else the last pitched record of the frame), filtered against the loudness of the
// newest output block, is raised as
// OnPlayedNote (0: silence). A short dip in the level (tonguing) breaks a note off for a
// frame, so that the same note played again counts as a new one.
#include <cstdint>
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

    // Loudness filter settings. A note other than the last one is always a new note: with a
    // difference of one, a semitone step to a quieter note was taken for a wobble and
    // reported as the old note until the peak had decayed to its level.
    int noteIndexDifference = 0;
    float silenceTimerMax = 2.0f;
    float thresholdIncrease = 6.0f;
    float volumeDecay = -15.0f;

private:
    enum class Articulation { None, Break, Attack };
    // The source's output since the last frame into feed; returns how many samples.
    int ReadNewSamples(engine::AudioSource* source);
    // Follows the level of the new samples: whether the note was broken off, or attacked
    // again after a break, in them.
    Articulation FollowLevel(int count);

    engine::Ref<engine::AudioSource> audioSource;
    std::vector<float> samples;
    std::vector<float> samples1;
    // The tracker hears each output frame of the source once, in order: the frames made
    // since the last frame, up to the source's kept history.
    std::vector<float> feed;
    std::vector<float> feed1;
    int64_t fedUntil = 0;
    std::unique_ptr<PitchTrackerNamespace::PitchTracker> pitchTracker;
    int noteIndex = NOTE_INDEX_OF_SILENCE;

    int previousNoteIndex = NOTE_INDEX_OF_SILENCE;
    float highestAmp;
    bool isBelowVolumeThreshold = false;
    float silenceTimer = 0.0f;
    bool reportedNotInitialized = false;

    int reportedNote = NOTE_INDEX_OF_SILENCE;
    int brokenNote = NOTE_INDEX_OF_SILENCE;  // the note broken off, until it is attacked again
    bool attackedSinceBreak = false;
    int levelWindow = 1;
    float levelSum = 0.0f;
    int levelCount = 0;
    float noteLevel = -120.0f;  // dB, the decaying peak of the level
    float lastLevel = -120.0f;
    bool dipping = false;
    float dipFloor = 0.0f;
    bool pendingAttack = false;
};

}  // namespace tovrik
