#pragma once
// One song row of the song list. The list fills SongInfo, Text and Index when it makes the row
// and wires its buttons; a locked row keeps its song but no longer reacts.
#include <string>

#include "engine/core/Component.h"
#include "music/songs/SongInfo.h"

namespace engine {
class Button;
class TextUGUI;
class Transform;
}  // namespace engine

namespace tovrik {

class SongObject : public engine::Component {
public:
    // Set by the row template.
    engine::Ref<engine::TextUGUI> Text;
    engine::Ref<engine::Button> MainButton;
    engine::Ref<engine::Button> SecondaryButton;  // may be missing
    engine::Ref<engine::Transform> OverlayedBorder;  // optional; turned in pack lists only

    int Index = 0;  // among the list's song rows, headers not counted
    SongInfoPtr SongInfo;

    bool IsLocked() const { return isLocked; }
    virtual void Disable(const std::string& text);

protected:
    bool IsStepped() const override { return false; }
    bool isLocked = false;
};

}  // namespace tovrik
