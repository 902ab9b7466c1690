#pragma once
// Event-bus messages raised by the song list (the keyboard selection's comes from the framework).
#include "engine/core/GameObject.h"
#include "framework/widgets/KeyboardItemSelectionEvent.h"
#include "music/songs/SongInfo.h"

namespace tovrik {

// A row's sheet-music button: the song selection opens the sheet panel with this song.
struct SheetButtonClickEvent {
    SongInfoPtr songInfo;
};

}  // namespace tovrik
