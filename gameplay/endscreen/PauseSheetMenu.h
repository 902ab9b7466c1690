#pragma once
// The pause menu's sheet side menu: the sheet-music panel of the song being played, made
// from its template over the whole pause menu and destroyed when it is left.
#include <functional>

#include "gameplay/endscreen/PauseMenuController.h"

namespace tovrik {

struct PauseSheetMenu {
    // Installs the opener (and the panel's template when nobody has).
    static void Register();
    static PauseMenuController::SideMenu Open(engine::Transform* parent, std::function<void()> onExit);
};

}  // namespace tovrik
