#pragma once
// A live note monster and its tail bar. Positions are local to the note container: x along
// the flight, a body's horizontal extent is its x scale.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "music/songs/Song.h"

namespace tovrik {

class DudadSpritesTails;
class SongNoteTailObject;

class SongNoteObject : public engine::Component {
public:
    SongNote note;
    engine::Ref<SongNoteTailObject> tail;
    bool isDone = false;  // hit or failed
    bool leaving = false;  // shrinking away long after its note

    // A monster of the template for `note` in `container`, at (x, y); null, with a line in the
    // log, when the template makes none.
    static SongNoteObject* Spawn(const std::string& templatePath, engine::Transform* container, const SongNote& note,
                                 float x, float y);
    // Its tail bar of the template beside it, `width` long, ending at the monster's middle, in
    // the picture `pictures` has for its pitch; null when the template makes none.
    SongNoteTailObject* AddTail(const std::string& templatePath, float width, const DudadSpritesTails* pictures);

    float X() const { return transform()->localPosition().x; }
    float Width() const { return transform()->localScale().x; }
    float LeftX() const { return X() - Width() * 0.5f; }
    float RightX() const { return X() + Width() * 0.5f; }

protected:
    bool IsStepped() const override { return false; }
};

class SongNoteTailObject : public engine::Component {
public:
    engine::Ref<SongNoteObject> noteObj;

    float X() const { return transform()->localPosition().x; }
    float Width() const { return transform()->localScale().x; }
    float LeftX() const { return X() - Width() * 0.5f; }
    float RightX() const { return X() + Width() * 0.5f; }

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
