/*
 * Holds the mute flags of the four sound channels and tells subscribers when one changes. The
 * static setters, getters and registration calls all go through the one registered instance, and
 * the setters share Set, which stores and notifies. Awake registers the instance and then takes
 * the flags from the active profile.
 */
#include "music/songaudio/AudioOverlord.h"

#include <memory>

#include "music/profiles/UserProfile.h"

namespace tovrik {

void AudioOverlord::Awake() {
    // A second overlord while one lives stays inert.
    if (instance_) return;
    instance_ = engine::Ref<AudioOverlord>(this);
    // This must follow the registration, because the setters act on the registered instance. The
    // flags start as false, so events are raised just for channels the profile switches off.
    SetMuteStatesFromProfile();
}

// The member pointers choose the channel. An equal value raises no event, and the flag is stored
// before the event, so a handler that reads it sees the new value.
void AudioOverlord::Set(bool AudioOverlord::*flag, MuteEvent AudioOverlord::*event, bool mute) {
    AudioOverlord* self = instance();
    if (!self || self->*flag == mute) return;
    self->*flag = mute;
    (self->*event).Invoke(mute);
}

void AudioOverlord::SetMuteMelody(bool mute) { Set(&AudioOverlord::muteMelody, &AudioOverlord::onSetMuteMelody, mute); }
void AudioOverlord::SetMuteBacking(bool mute) {
    Set(&AudioOverlord::muteBacking, &AudioOverlord::onSetMuteBacking, mute);
}
void AudioOverlord::SetMuteAmbient(bool mute) {
    Set(&AudioOverlord::muteAmbient, &AudioOverlord::onSetMuteAmbient, mute);
}
void AudioOverlord::SetMuteSfx(bool mute) { Set(&AudioOverlord::muteSfx, &AudioOverlord::onSetMuteSfx, mute); }

void AudioOverlord::SetMuteStatesFromProfile() {
    const std::shared_ptr<UserProfile> profile = UserProfile::Active();
    // The profile stores "use" and the overlord "mute", hence the negation: UseMelody false gives
    // mute true, and no profile gives false.
    SetMuteMelody(profile && !profile->UseMelody);
    SetMuteBacking(profile && !profile->UseBacking);
    SetMuteAmbient(profile && !profile->UseAmbient);
    SetMuteSfx(profile && !profile->UseSfx);
}

// Without an instance the getters answer false, that is, not muted.
bool AudioOverlord::MuteMelody() { return instance() && instance()->muteMelody; }
bool AudioOverlord::MuteBacking() { return instance() && instance()->muteBacking; }
bool AudioOverlord::MuteAmbient() { return instance() && instance()->muteAmbient; }
bool AudioOverlord::MuteSfx() { return instance() && instance()->muteSfx; }

namespace {
template <typename E>
AudioOverlord::HandlerId Register(E AudioOverlord::*event, AudioOverlord::Handler handler) {
    AudioOverlord* self = AudioOverlord::instance();
    return self ? (self->*event).Add(std::move(handler)) : 0;
}
template <typename E>
void Deregister(E AudioOverlord::*event, AudioOverlord::HandlerId id) {
    // The id is looked up in the current instance, so it must come from that one and from the same
    // channel's event.
    if (AudioOverlord* self = AudioOverlord::instance(); self && id != 0) (self->*event).Remove(id);
}
}  // namespace

AudioOverlord::HandlerId AudioOverlord::RegisterOnSetMuteMelody(Handler h) {
    return Register(&AudioOverlord::onSetMuteMelody, std::move(h));
}
AudioOverlord::HandlerId AudioOverlord::RegisterOnSetMuteBacking(Handler h) {
    return Register(&AudioOverlord::onSetMuteBacking, std::move(h));
}
AudioOverlord::HandlerId AudioOverlord::RegisterOnSetMuteAmbient(Handler h) {
    return Register(&AudioOverlord::onSetMuteAmbient, std::move(h));
}
AudioOverlord::HandlerId AudioOverlord::RegisterOnSetMuteSfx(Handler h) {
    return Register(&AudioOverlord::onSetMuteSfx, std::move(h));
}
void AudioOverlord::DeregisterOnSetMuteMelody(HandlerId id) { Deregister(&AudioOverlord::onSetMuteMelody, id); }
void AudioOverlord::DeregisterOnSetMuteBacking(HandlerId id) { Deregister(&AudioOverlord::onSetMuteBacking, id); }
void AudioOverlord::DeregisterOnSetMuteAmbient(HandlerId id) { Deregister(&AudioOverlord::onSetMuteAmbient, id); }
void AudioOverlord::DeregisterOnSetMuteSfx(HandlerId id) { Deregister(&AudioOverlord::onSetMuteSfx, id); }

}  // namespace tovrik
