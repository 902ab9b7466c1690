#pragma once
// Shared constants of the button add-ons and the hooks the game's initialiser sets.
#include <functional>

namespace tovrik {

class ButtonAddons;

class ButtonAddonsConfiguration {
public:
    static constexpr bool UseRandomPitchByDefault = false;
    static constexpr float DefaultMinPitch = 0.9f;
    static constexpr float DefaultMaxPitch = 1.5f;
    static constexpr float DefaultTooltipDelay = 0.5f;
    // The game's button sounds.
    static constexpr const char* ClickSoundPath = "Sounds/Buttons/Click";
    static constexpr const char* DownSoundPath = "Sounds/Buttons/Down";
    static constexpr const char* UpSoundPath = "Sounds/Buttons/Up";

    // The button-sound volume, read anew for every sound.
    static inline std::function<float()> GetSoundsVolume;
    // Fallbacks for buttons without a clip of their own.
    static inline std::function<void(ButtonAddons&)> PlayClickSound;
    static inline std::function<void(ButtonAddons&)> PlayDownSound;
    static inline std::function<void(ButtonAddons&)> PlayUpSound;
};

}  // namespace tovrik
