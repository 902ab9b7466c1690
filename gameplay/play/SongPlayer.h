#pragma once
// The part of a song conductor that the play-scene displays listen to.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "gameplay/play/SongNoteObject.h"

namespace tovrik {

class SongPlayer : public engine::Component {
public:
    using NoteList = std::vector<engine::Ref<SongNoteObject>>;

    engine::Event<float, float> OnTimeUpdate;  // song time, audio length (seconds)
    engine::Event<const NoteList&> OnNotesMovement;
};

}  // namespace tovrik
