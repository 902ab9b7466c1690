#pragma once
// One playing sound: the state behind an audio source, kept in the mixer so the
// audio thread can render it. Usable on its own (tools, tests) or through the
// AudioSource component. All methods are for the main thread.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"

namespace engine {

struct VoiceState;

class AudioVoice {
public:
    AudioVoice();
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // A new clip stops the voice and rewinds it.
    void SetClip(AudioClipPtr clip);
    AudioClipPtr Clip() const;

    // From the current position on a stopped voice, from where it was on a paused
    // one, and from the start on a voice that is playing.
    void Play();
    // Starts delay seconds of audio clock from now.
    void PlayDelayed(float delay);
    // Starts exactly at the output sample of dspTime on the audio clock; a time in
    // the past starts at once.
    void PlayScheduled(double dspTime);
    void Pause();
    void UnPause();
    void Stop();
    // True while playing and while a delayed or scheduled start is pending.
    bool IsPlaying() const;

    // Position in clip seconds and clip frames.
    float Time() const;
    void SetTime(float seconds);
    int TimeSamples() const;
    void SetTimeSamples(int samples);

    float Pitch() const;
    void SetPitch(float pitch);  // playback rate, 0..3
    bool Loop() const;
    void SetLoop(bool loop);
    float Volume() const;
    void SetVolume(float volume);  // 0..1
    bool Mute() const;
    void SetMute(bool mute);
    AudioMixerGroupPtr OutputAudioMixerGroup() const;
    void SetOutputAudioMixerGroup(AudioMixerGroupPtr group);

    // The newest n output samples of channel (0 left, 1 right), oldest first,
    // after volume and mute, before the group's effects. Older than the kept
    // history reads as 0.
    void GetOutputData(float* samples, int n, int channel) const;

private:
    void StartAtUnlocked(int64_t frame);

    std::unique_ptr<VoiceState> state_;
};

}  // namespace engine
