#pragma once
// Plays a song's melody and backing on two audio sources in step. A source without a
// clip is skipped by every operation. The music speed goes through a mixer group whose
// pitch shifter puts the pitch back, so only the tempo changes.
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"

namespace tovrik {

class SongAudioPlayer {
public:
    static constexpr float SmallFftSize = 1024.0f;  // speeding up
    static constexpr float LargeFftSize = 2048.0f;  // slowing down

    // Takes the longer clip's length and stops both sources.
    SongAudioPlayer(engine::AudioSource* melodySource, engine::AudioSource* backingSource);

    // Both from the start when both stand at 0; else resumes those that stand past 0.
    void Play();
    // Pauses both; true when both ended up paused (a source without a clip counts as paused).
    bool Pause();
    bool Stop();
    // A source whose clip is shorter than the time is stopped: it has nothing left to play.
    void SetAudioTime(float seconds);
    // A fraction of each clip's own length; 1 or more changes nothing.
    void SetAudioTimeAtPercentage(float fraction);
    float GetAudioTime() const;
    float GetAudioLength() const { return audioLengthCache; }
    bool IsPlaying() const;
    bool HasAudio() const;
    void SetPitch(float pitch);
    void SetMuteMelody(bool mute);
    // speed 1 plays the sources directly; any other speed routes them through the group.
    void SetSpeed(const engine::AudioMixerGroupPtr& group, float speed);

    engine::AudioSource* melody() const { return melodySource.get(); }
    engine::AudioSource* backing() const { return backingSource.get(); }

private:
    template <typename F>
    void ForEachWithClip(F&& f) const;

    engine::Ref<engine::AudioSource> melodySource;
    engine::Ref<engine::AudioSource> backingSource;
    float audioLengthCache = 0.0f;
};

}  // namespace tovrik
