/*
 * Builds a note monster and, on request, the tail bar beside it, both from templates. Spawn comes
 * first, since AddTail reads the monster's note, parent and position; the two objects then refer
 * to each other, which is how tail events find their note.
 */
#include "gameplay/play/SongNoteObject.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/play/DudadSpritesTails.h"

namespace tovrik {

SongNoteObject* SongNoteObject::Spawn(const std::string& templatePath, engine::Transform* container,
                                      const SongNote& note, float x, float y) {
    engine::GameObject* go = engine::Templates::Instantiate(templatePath, container);
    SongNoteObject* obj = go ? go->GetComponent<SongNoteObject>() : nullptr;
    if (!obj) {
        engine::Log::Error("The monster template " + templatePath + " is missing");
        // An instance without the component is destroyed at once, so it does not stay in the
        // container.
        if (go) engine::Object::DestroyImmediate(go);
        return nullptr;
    }
    obj->note = note;
    // The template's z is kept.
    const engine::Vector3 p = go->transform()->localPosition();
    go->transform()->setLocalPosition({x, y, p.z});
    return obj;
}

SongNoteTailObject* SongNoteObject::AddTail(const std::string& templatePath, float width,
                                            const DudadSpritesTails* pictures) {
    engine::GameObject* go = engine::Templates::Instantiate(templatePath, transform()->parent());
    SongNoteTailObject* bar = go ? go->GetComponent<SongNoteTailObject>() : nullptr;
    if (!bar) return nullptr;
    if (auto* r = go->GetComponent<engine::SpriteRenderer>(); r && pictures) {
        // A failed picture lookup is logged and the bar is still used.
        try {
            r->setSprite(pictures->Get(note.fluteIndex));
        } catch (const std::exception& e) {
            engine::Log::Error(e.what());
        }
    }
    engine::Transform* t = go->transform();
    engine::Vector3 scale = t->localScale();
    scale.x = width;
    t->setLocalScale(scale);
    const engine::Vector3 at = transform()->localPosition();
    // The position is the bar's middle: for a monster at x 10 and a width of 4 it is 8, so the bar
    // spans 6 to 10.
    t->setLocalPosition({at.x - width / 2.0f, at.y, t->localPosition().z});
    bar->noteObj.Reset(this);
    tail.Reset(bar);
    return bar;
}

}  // namespace tovrik
