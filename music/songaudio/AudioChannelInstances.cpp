/*
 * Ties an audio source to one mute switch of the overlord. Start subscribes to the channel's event
 * and copies the current flag, later changes arrive through the handler, and OnDestroy
 * unsubscribes. Without an overlord at Start the component stays unconnected.
 */
#include "music/songaudio/AudioChannelInstances.h"

#include "engine/core/GameObject.h"

namespace tovrik {

namespace {
AudioOverlord::MuteEvent& EventOf(AudioOverlord& o, AudioChannelInstance::Channel channel) {
    switch (channel) {
        case AudioChannelInstance::Channel::Melody: return o.onSetMuteMelody;
        case AudioChannelInstance::Channel::Backing: return o.onSetMuteBacking;
        case AudioChannelInstance::Channel::Ambient: return o.onSetMuteAmbient;
        case AudioChannelInstance::Channel::Sfx: break;
    }
    return o.onSetMuteSfx;
}
bool FlagOf(const AudioOverlord& o, AudioChannelInstance::Channel channel) {
    switch (channel) {
        case AudioChannelInstance::Channel::Melody: return o.muteMelody;
        case AudioChannelInstance::Channel::Backing: return o.muteBacking;
        case AudioChannelInstance::Channel::Ambient: return o.muteAmbient;
        case AudioChannelInstance::Channel::Sfx: break;
    }
    return o.muteSfx;
}
}  // namespace

void AudioChannelInstance::Start() {
    AudioOverlord* overlord = AudioOverlord::instance();
    if (!overlord) return;
    overlord_ = engine::Ref<AudioOverlord>(overlord);
    // The handler captures this, so it must be removed before the component goes; OnDestroy does
    // that.
    handler_ = EventOf(*overlord, channel_).Add([this](bool mute) { Apply(mute); });
    // The event is raised only on a change, so a channel already muted has to be applied here.
    Apply(FlagOf(*overlord, channel_));
}

void AudioChannelInstance::OnDestroy() {
    if (AudioOverlord* overlord = overlord_.get(); overlord && handler_ != 0) EventOf(*overlord, channel_).Remove(handler_);
    // With the id at zero a second call removes nothing.
    handler_ = 0;
}

void AudioChannelInstance::Apply(bool mute) {
    if (auto* source = gameObject()->GetComponent<engine::AudioSource>()) source->setMute(mute);
}

}  // namespace tovrik
