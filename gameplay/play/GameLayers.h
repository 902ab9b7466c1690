#pragma once
// Engine layers of the play and finger-tutorial scenes.
namespace tovrik {

struct GameLayers {
    // Sprites of menus opened over the play field, such as the finger chart's big monster:
    // the camera of the menu's canvas draws them, the play field's camera does not.
    static constexpr int Popup = 8;
    static constexpr int PopupMask = 1 << Popup;
};

}  // namespace tovrik
