#pragma once
// One playing sound: the state behind an audio source, kept in the mixer so the
// audio thread can render it. Usable on its own (tools, tests) or through the
// AudioSource component. All methods are for the main thread.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Spectrum.h"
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
    void setClip(AudioClipPtr clip);
    AudioClipPtr clip() const;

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
    bool isPlaying() const;

    // Position in clip seconds and clip frames.
    float time() const;
    void setTime(float seconds);
    int timeSamples() const;
    void setTimeSamples(int samples);

    float pitch() const;
    void setPitch(float pitch);  // playback rate, 0..3
    bool loop() const;
    void setLoop(bool loop);
    float volume() const;
    void setVolume(float volume);  // 0..1
    bool mute() const;
    void setMute(bool mute);
    AudioMixerGroupPtr outputAudioMixerGroup() const;
    void setOutputAudioMixerGroup(AudioMixerGroupPtr group);

    // The newest n output samples of channel (0 left, 1 right), oldest first,
    // after volume and mute, before the group's effects. Older than the kept
    // history reads as 0.
    void GetOutputData(float* samples, int n, int channel) const;
    // The magnitude spectrum of the newest 2n output samples of channel in n bins (n a power
    // of two from 64 to 8192; any other n logs an error and gives zeros).
    void GetSpectrumData(float* bins, int n, int channel, FFTWindow window) const;
    // Output frames [from, from + n) of channel, by their count since the voice was made
    // (see outputFrames). Frames older than the kept history, or not made yet, read as 0.
    void GetOutputDataAt(int64_t from, float* samples, int n, int channel) const;
    // Frames of output made so far: the next frame's number. It stands still while the
    // audio is paused.
    int64_t outputFrames() const;
    // How far back GetOutputDataAt reaches.
    static int OutputHistoryFrames();

private:
    void StartAtUnlocked(int64_t frame);

    std::unique_ptr<VoiceState> state_;
};

}  // namespace engine
