#pragma once
// A row whose song can be played: its main button starts the song, the secondary one asks for
// the sheet music. Locking shows a padlock and the reason in grey.
#include <vector>

#include "engine/core/Math.h"

#include "menus/songselection/SongObject.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace tovrik {

class PlayableSongObject : public SongObject {
public:
    static constexpr float LockedTextWidth = 410.0f;
    static constexpr engine::Color32 LockedTextColor{158, 158, 158, 180};

    engine::Ref<engine::Image> Lock;  // hidden on the template
    std::vector<engine::Ref<engine::GameObject>> DisabledWhenLocked;  // may be empty

    void Disable(const std::string& text) override;
};

}  // namespace tovrik
