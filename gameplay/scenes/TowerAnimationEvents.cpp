/*
 * Translates the named events of the tower flight's clips into sounds and into events for the
 * scene controller. Awake registers a receiver for each name, and each receiver calls the method
 * that plays a sound or raises the matching event.
 */
#include "gameplay/scenes/TowerAnimationEvents.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "framework/audio/SoundsPlayer.h"

namespace tovrik {

namespace {
void Play(const engine::AudioClipPtr& clip) { SoundsPlayer::PlaySound(clip, 1.0f, 0.0f, 1.0f, false, false, std::nullopt); }
}  // namespace

void TowerAnimationEvents::PlaySound(TowerAnimationSoundType type) {
    switch (type) {
        case TowerAnimationSoundType::FlightSound1: Play(flightSound1); break;
        case TowerAnimationSoundType::FlightSound2: Play(flightSound2); break;
        case TowerAnimationSoundType::FlightSound3: Play(flightSound3); break;
        case TowerAnimationSoundType::WingsSound: Play(wingsSound); break;
        case TowerAnimationSoundType::GrabSound: Play(grabSound); break;
        // A clip event with the number 5 arrives here. The one event both plays the sound and lets
        // the controller light the flames, so the clip needs no second event for the fire.
        case TowerAnimationSoundType::FireSound:
            Play(fireSound);
            OnStartedBreathingFire.Invoke();
            break;
        case TowerAnimationSoundType::Melody1: Play(melody1Sound); break;
        case TowerAnimationSoundType::Melody2: Play(melody2Sound); break;
        case TowerAnimationSoundType::Melody3: Play(melody3Sound); break;
    }
}

void TowerAnimationEvents::Awake() {
    engine::Ref<TowerAnimationEvents> self(this);
    // The names registered here must match those in the clips exactly. Each receiver keeps its own
    // checked reference, so an event that arrives after this component is destroyed does nothing.
    auto wire = [&](engine::AnimationEventReceivers& receivers) {
        receivers.Register("PlaySound", [self](const engine::AnimationEvent& e) {
            if (self) self->PlaySound(static_cast<TowerAnimationSoundType>(e.intParameter));
        });
        receivers.Register("InitiateTowerApproach", [self](const engine::AnimationEvent&) {
            if (self) self->InitiateTowerApproach();
        });
        receivers.Register("InitiateCameraMovement", [self](const engine::AnimationEvent&) {
            if (self) self->InitiateCameraMovement();
        });
    };
    // Either component may be absent; if both are present, both are wired.
    if (auto* animator = GetComponent<engine::Animator>()) wire(animator->events());
    if (auto* animation = GetComponent<engine::Animation>()) wire(animation->events());
}

}  // namespace tovrik
