#pragma once
// The audio source component: a sound on a game object. Its playing state lives
// in the mixer (an AudioVoice); the component only forwards to it.
#include "engine/audio/AudioVoice.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    // Plays the clip when the component is enabled (if it has one by then).
    bool playOnAwake = true;

    void setClip(AudioClipPtr clip) { voice_.setClip(std::move(clip)); }
    AudioClipPtr clip() const { return voice_.clip(); }

    void Play() { voice_.Play(); }
    void PlayDelayed(float delay) { voice_.PlayDelayed(delay); }
    void PlayScheduled(double dspTime) { voice_.PlayScheduled(dspTime); }
    void Pause() { voice_.Pause(); }
    void UnPause() { voice_.UnPause(); }
    void Stop() { voice_.Stop(); }
    bool isPlaying() const { return voice_.isPlaying(); }

    float time() const { return voice_.time(); }
    void setTime(float seconds) { voice_.setTime(seconds); }
    int timeSamples() const { return voice_.timeSamples(); }
    void setTimeSamples(int samples) { voice_.setTimeSamples(samples); }
    float pitch() const { return voice_.pitch(); }
    void setPitch(float value) { voice_.setPitch(value); }
    bool loop() const { return voice_.loop(); }
    void setLoop(bool value) { voice_.setLoop(value); }
    float volume() const { return voice_.volume(); }
    void setVolume(float value) { voice_.setVolume(value); }
    bool mute() const { return voice_.mute(); }
    void setMute(bool value) { voice_.setMute(value); }
    AudioMixerGroupPtr outputAudioMixerGroup() const { return voice_.outputAudioMixerGroup(); }
    void setOutputAudioMixerGroup(AudioMixerGroupPtr group) { voice_.setOutputAudioMixerGroup(std::move(group)); }

    void GetOutputData(float* samples, int n, int channel) const { voice_.GetOutputData(samples, n, channel); }
    void GetSpectrumData(float* bins, int n, int channel, FFTWindow window) const {
        voice_.GetSpectrumData(bins, n, channel, window);
    }
    void GetOutputDataAt(int64_t from, float* samples, int n, int channel) const {
        voice_.GetOutputDataAt(from, samples, n, channel);
    }
    int64_t outputFrames() const { return voice_.outputFrames(); }
    static int OutputHistoryFrames() { return AudioVoice::OutputHistoryFrames(); }

    AudioVoice& Voice() { return voice_; }

    void OnEnable() override;
    // A disabled or deactivated source falls silent, as the sound belongs to the object.
    void OnDisable() override;

protected:
    bool IsStepped() const override { return false; }

private:
    AudioVoice voice_;
};

}  // namespace engine
