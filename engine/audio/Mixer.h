#pragma once
// The mixing core shared by every audio device: voices (the state behind each
// audio source), mixer groups, the audio clock and the global pause. A device
// calls Render from wherever it mixes (SDL's callback thread, or the main thread
// for the null device); everything here is guarded by AudioMutex().
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"

namespace engine {

struct VoiceState {
    enum class State { Stopped, Pending, Playing, Paused };

    static constexpr int kHistoryFrames = 16384;  // per channel; a power of two

    AudioClipPtr clip;
    AudioMixerGroupPtr group;
    State state = State::Stopped;
    int64_t startFrame = 0;          // output frame a pending start begins at
    int64_t pausedPendingLeft = -1;  // frames a paused pending start still had to wait
    double position = 0.0;           // in clip frames
    float pitch = 1.0f;
    float volume = 1.0f;
    bool loop = false;
    bool mute = false;
    float appliedGain = -1.0f;  // gain at the end of the last block; < 0 means jump to target

    // Newest output, per channel, at the output rate.
    std::vector<float> history[2];
    uint32_t historyWrite = 0;
    int silentRun = 0;
    // Frames added to the history since the voice was made, silence included: the newest
    // frame is outputFrames - 1 (a long silence stops writing zeros, not counting).
    int64_t outputFrames = 0;

    VoiceState() {
        history[0].assign(kHistoryFrames, 0.0f);
        history[1].assign(kHistoryFrames, 0.0f);
    }
};

class Mixer {
public:
    static constexpr int kOutputChannels = 2;
    static constexpr int kDefaultSampleRate = 48000;

    static Mixer& Instance();

    // Renders frames of interleaved stereo into out and advances the audio clock.
    void Render(float* out, int frames);

    int sampleRate() const { return rate_.load(); }
    void setSampleRate(int rate);
    int64_t framesRendered() const { return frames_.load(); }
    double dspTime() const { return static_cast<double>(framesRendered()) / sampleRate(); }
    void ResetClock();

    bool paused() const { return paused_.load(); }
    void setPaused(bool paused) { paused_.store(paused); }
    float volume() const { return volume_.load(); }
    void setVolume(float volume) { volume_.store(volume); }

    // The caller holds AudioMutex().
    void AddVoiceUnlocked(VoiceState* voice) { voices_.push_back(voice); }
    void RemoveVoiceUnlocked(VoiceState* voice);
    void AddGroupUnlocked(AudioMixerGroup* group) { groups_.push_back(group); }
    void RemoveGroupUnlocked(AudioMixerGroup* group);

private:
    Mixer() = default;
    // Returns true when the voice wrote sound into target.
    bool RenderVoice(VoiceState& v, float* target, int n, int64_t blockStart, float groupPitch);
    void RenderGroup(AudioMixerGroup& group, float* master, int n);

    std::vector<VoiceState*> voices_;
    std::vector<AudioMixerGroup*> groups_;
    std::atomic<int> rate_{kDefaultSampleRate};
    std::atomic<int64_t> frames_{0};
    std::atomic<bool> paused_{false};
    std::atomic<float> volume_{1.0f};
};

}  // namespace engine
