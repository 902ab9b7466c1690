#pragma once
// Channel components: each sits beside an audio source and mutes it with its channel's
// switch of the AudioOverlord.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "music/songaudio/AudioOverlord.h"

namespace tovrik {

class AudioChannelInstance : public engine::Component {
public:
    enum class Channel { Melody, Backing, Ambient, Sfx };

    void Start() override;
    void OnDestroy() override;

protected:
    explicit AudioChannelInstance(Channel channel) : channel_(channel) {}
    bool IsStepped() const override { return false; }

private:
    void Apply(bool mute);

    Channel channel_;
    // The overlord registered with, so the handler is removed from that one alone.
    engine::Ref<AudioOverlord> overlord_;
    AudioOverlord::HandlerId handler_ = 0;
};

class MelodyAudioInstance : public AudioChannelInstance {
public:
    MelodyAudioInstance() : AudioChannelInstance(Channel::Melody) {}
};

class BackingAudioInstance : public AudioChannelInstance {
public:
    BackingAudioInstance() : AudioChannelInstance(Channel::Backing) {}
};

class AmbientAudioInstance : public AudioChannelInstance {
public:
    AmbientAudioInstance() : AudioChannelInstance(Channel::Ambient) {}
};

class SfxAudioInstance : public AudioChannelInstance {
public:
    SfxAudioInstance() : AudioChannelInstance(Channel::Sfx) {}
};

}  // namespace tovrik
