#pragma once
// A song's melody and backing played in step on two audio sources; the audio clock is the
// later of the two.
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"

namespace tovrik {

class PlaySongAudio {
public:
    // Stops both and takes the longer clip as the audio length.
    PlaySongAudio(engine::AudioSource* melody, engine::AudioSource* backing);
    // Both from the start when both stand at 0; otherwise those past 0 go on.
    void Play();
    void Pause();
    void Stop();
    void SetAudioTime(float seconds);
    float GetAudioTime() const;
    float GetAudioLength() const { return audioLength; }
    void SetSpeed(const engine::AudioMixerGroupPtr& group, float speed);
    engine::AudioSource* melodySource() const { return melody.get(); }

private:
    engine::Ref<engine::AudioSource> melody;
    engine::Ref<engine::AudioSource> backing;
    float audioLength = 0;
};

}  // namespace tovrik
