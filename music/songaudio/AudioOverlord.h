#pragma once
// The four mute switches of the game's sound: melody, backing, ambient sounds and effects.
// One living instance holds them (Service Locator); the channel components beside each
// audio source follow its events.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace tovrik {

class AudioOverlord : public engine::Component {
public:
    using MuteEvent = engine::Event<bool>;
    using Handler = MuteEvent::Handler;
    using HandlerId = MuteEvent::Id;

    bool muteMelody = false;
    bool muteBacking = false;
    bool muteAmbient = false;
    bool muteSfx = false;
    MuteEvent onSetMuteMelody;
    MuteEvent onSetMuteBacking;
    MuteEvent onSetMuteAmbient;
    MuteEvent onSetMuteSfx;

    static AudioOverlord* instance() { return instance_.get(); }

    // Store the value and raise the channel's event when it differs; nothing without an instance.
    static void SetMuteMelody(bool mute);
    static void SetMuteBacking(bool mute);
    static void SetMuteAmbient(bool mute);
    static void SetMuteSfx(bool mute);
    // A channel is muted when the active profile's switch is off; all four play without a profile.
    static void SetMuteStatesFromProfile();

    static bool MuteMelody();
    static bool MuteBacking();
    static bool MuteAmbient();
    static bool MuteSfx();

    // Ids to deregister with; 0 (and nothing registered) without an instance.
    static HandlerId RegisterOnSetMuteMelody(Handler handler);
    static HandlerId RegisterOnSetMuteBacking(Handler handler);
    static HandlerId RegisterOnSetMuteAmbient(Handler handler);
    static HandlerId RegisterOnSetMuteSfx(Handler handler);
    static void DeregisterOnSetMuteMelody(HandlerId id);
    static void DeregisterOnSetMuteBacking(HandlerId id);
    static void DeregisterOnSetMuteAmbient(HandlerId id);
    static void DeregisterOnSetMuteSfx(HandlerId id);

    void Awake() override;

protected:
    bool IsStepped() const override { return false; }

private:
    static void Set(bool AudioOverlord::*flag, MuteEvent AudioOverlord::*event, bool mute);

    static inline engine::Ref<AudioOverlord> instance_;
};

}  // namespace tovrik
