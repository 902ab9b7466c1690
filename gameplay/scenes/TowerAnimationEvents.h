#pragma once
// The tower flight's clip events: sounds at the right wing beat, and the moments the scene
// controller reacts to (approach, fire breath, camera start).
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace tovrik {

enum class TowerAnimationSoundType : int {
    FlightSound1 = 0,
    FlightSound2 = 1,
    FlightSound3 = 2,
    WingsSound = 3,
    GrabSound = 4,
    FireSound = 5,
    Melody1 = 6,
    Melody2 = 7,
    Melody3 = 8,
};

class TowerAnimationEvents : public engine::Component {
public:
    engine::AudioClipPtr flightSound1, flightSound2, flightSound3, wingsSound, grabSound, fireSound, melody1Sound,
        melody2Sound, melody3Sound;

    engine::Event<> OnInitiateTowerApproach;
    engine::Event<> OnStartedBreathingFire;
    engine::Event<> OnInitiateCameraMovement;

    // Plays the clip once; the fire sound also announces the fire breath. Unknown values do nothing.
    void PlaySound(TowerAnimationSoundType type);
    void InitiateTowerApproach() { OnInitiateTowerApproach.Invoke(); }
    void InitiateCameraMovement() { OnInitiateCameraMovement.Invoke(); }

    // The clip events of an animator or animation on this object reach these by name.
    void Awake() override;

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
