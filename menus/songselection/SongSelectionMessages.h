#pragma once
// Event-bus messages raised by the song list.
#include "engine/core/GameObject.h"
#include "music/songs/SongInfo.h"

namespace tovrik {

// A row's sheet-music button: the song selection opens the sheet panel with this song.
struct SheetButtonClickEvent {
    SongInfoPtr songInfo;
};

// Keyboard selection moved to this object (a row's main button).
struct KeyboardItemSelectionEvent {
    engine::Ref<engine::GameObject> Object;
};

}  // namespace tovrik
