/*
 * Registers, under template names, factories that build the sheet's objects in code: notes, rests,
 * beams, signs, lines, text and the playing marker. Each factory creates its object under the
 * given parent, adds sprites with a sorting order and, for notes, rests and beams, a component
 * that points at the child parts. EnsureRegistered has to run before these templates are
 * instantiated, and it can be called again at little cost. The sprites set here are starting ones
 * that a skinner may replace later.
 */
#include "sheet/SheetTemplates.h"

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/Font.h"
#include "engine/text/TextRenderer.h"
#include "sheet/Figures.h"
#include "sheet/FiguresBeamer.h"

namespace tovrik {

namespace {
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// Reads the atlas directly and not through SheetSprites::Instance, so a template gets its sprite
// even when no set has been loaded. Gives null when the atlas is missing.
std::shared_ptr<engine::Sprite> SheetSprite(const char* name) {
    auto atlas = engine::Resources::Load<engine::SpriteAtlas>("Sheet/Sheet Sprites");
    return atlas ? atlas->GetSprite(name) : nullptr;
}

std::shared_ptr<engine::Sprite> ExtraSprite(const char* name) {
    auto atlas = engine::Resources::Load<engine::SpriteAtlas>("Sheet/Sheet Extras");
    return atlas ? atlas->GetSprite(name) : nullptr;
}

// Dark brown, about (0.23, 0.14, 0.09). The divisor must be a float, since whole-number division
// would turn each channel into 0.
const engine::Color kInk{0x3A / 255.0f, 0x24 / 255.0f, 0x18 / 255.0f, 1};

// The sprite may be null, as for the staff, which is created without one.
engine::SpriteRenderer* AddSprite(GameObject* go, std::shared_ptr<engine::Sprite> sprite, int order,
                                  engine::Color color = engine::Color::white()) {
    auto* r = go->AddComponent<engine::SpriteRenderer>(std::move(sprite));
    r->sortingOrder = order;
    r->color = color;
    return r;
}

GameObject* SpriteObject(const char* name, Transform* parent, std::shared_ptr<engine::Sprite> sprite, int order,
                         Vector3 localPosition = {}, engine::Color color = engine::Color::white()) {
    auto* go = GameObject::Create(name, parent);
    go->transform()->setLocalPosition(localPosition);
    AddSprite(go, std::move(sprite), order, color);
    return go;
}

// The head is centred on the figure's origin, under the marker and the chord symbols. The stem
// objects stand at 0.4 (up) and -1.22 (down); their sprites draw 0.41 further right, on the
// head's edges and under the ends of the beams.
constexpr float kHeadX = 0;
constexpr float kDotX = 1.16f;
// The tail's scale, its centre and the height of its top all derive from this, so the three stay
// in step when it changes.
constexpr float kStemLength = 5.0f;

// Sprites are looked up when a factory runs, not here, so registering loads no atlas.
void RegisterAll() {
    using engine::Templates;
    Templates::Register(SheetTemplates::NoteEventObject, [](Transform* parent) {
        auto* go = GameObject::Create("Note Event Object", parent);
        // Sorted one step above the stem parts, so the head is not covered where they overlap.
        auto* body = SpriteObject("Body", go->transform(), SheetSprite("BodyBase"), SheetTemplates::FigureOrder + 1,
                                  {kHeadX, 0, 0});
        auto* tail = SpriteObject("Tail", go->transform(), SheetSprite("Tail"), SheetTemplates::FigureOrder,
                                  {0.4f, kStemLength / 2, 0});
        tail->transform()->setLocalScale({1, kStemLength, 1});
        // The stem's ink ends at this fraction of its height (the sprite leaves the rest clear).
        auto* top = SpriteObject("Tail Top", go->transform(), SheetSprite("TailTopQuarter"),
                                 SheetTemplates::FigureOrder, {0.4f, kStemLength * FiguresBeamer::tailTopInPercentage, 0});
        auto* n = go->AddComponent<NoteEventObject>();
        // The component reaches its parts through these pointers, so a part added to the template
        // needs its own link here.
        n->BodyTransform = body->transform();
        n->TailTransform = tail->transform();
        n->TailTopTransform = top->transform();
        return go;
    });
    Templates::Register(SheetTemplates::RestEventObject, [](Transform* parent) {
        auto* go = GameObject::Create("Rest Event Object", parent);
        // A quarter rest to begin with; DefaultRestSkinner::LoadRest swaps it for the real length.
        auto* body = SpriteObject("Body", go->transform(), SheetSprite("RestQuarter"), SheetTemplates::FigureOrder);
        go->AddComponent<RestEventObject>()->BodyTransform = body->transform();
        return go;
    });
    Templates::Register(SheetTemplates::Dot, [](Transform* parent) {
        return SpriteObject("Dot", parent, SheetSprite("Dot"), SheetTemplates::FigureOrder, {kDotX, 0.35f, 0});
    });
    // Stands as far left of the head as the sharp, but 0.2 higher.
    Templates::Register(SheetTemplates::Flat, [](Transform* parent) {
        return SpriteObject("Flat", parent, SheetSprite("Flat"), SheetTemplates::FigureOrder, {kHeadX - 1.45f, 0.2f, 0});
    });
    Templates::Register(SheetTemplates::Sharp, [](Transform* parent) {
        return SpriteObject("Sharp", parent, SheetSprite("Sharp"), SheetTemplates::FigureOrder, {kHeadX - 1.45f, 0, 0});
    });
    // Comes from the extras atlas and is tinted with kInk, as the separator and the thin line are;
    // the other sprites keep their own colours.
    Templates::Register(SheetTemplates::LineBehind, [](Transform* parent) {
        return SpriteObject("Line Behind", parent, ExtraSprite("Line Behind"), SheetTemplates::LineOrder,
                            {kHeadX, 0, 0}, kInk);
    });
    Templates::Register(SheetTemplates::Tie, [](Transform* parent) {
        return SpriteObject("Tie", parent, SheetSprite("Tie"), SheetTemplates::FigureOrder);
    });
    Templates::Register(SheetTemplates::Beam, [](Transform* parent) {
        auto* go = GameObject::Create("Beam", parent);
        // The three pieces all start at the beam's origin and have to be placed and stretched
        // through the component's pointers.
        auto* body = SpriteObject("Body", go->transform(), SheetSprite("Beam"), SheetTemplates::FigureOrder);
        auto* left = SpriteObject("Left", go->transform(), SheetSprite("BeamLeft"), SheetTemplates::FigureOrder);
        auto* right = SpriteObject("Right", go->transform(), SheetSprite("BeamRight"), SheetTemplates::FigureOrder);
        auto* b = go->AddComponent<BeamObject>();
        b->BodyTransform = body->transform();
        b->LeftTransform = left->transform();
        b->RightTransform = right->transform();
        return go;
    });
    // Registered under a name that FiguresBeamer owns. It starts as a 3, and
    // NoteSkinner::LoadTuplet changes it for 5, 6 or 7.
    Templates::Register(FiguresBeamer::TupletTemplate, [](Transform* parent) {
        return SpriteObject("Tuplet Number", parent, SheetSprite("Number3"), SheetTemplates::FigureOrder);
    });
    // The renderer sits on the root itself and has no sprite, so nothing is drawn until one is
    // set.
    Templates::Register(SheetTemplates::Staff, [](Transform* parent) {
        auto* go = GameObject::Create("Staff", parent);
        AddSprite(go, nullptr, SheetTemplates::StaffOrder);
        return go;
    });
    Templates::Register(SheetTemplates::Separator, [](Transform* parent) {
        return SpriteObject("Measure Separator", parent, ExtraSprite("Separator"), SheetTemplates::LineOrder, {}, kInk);
    });
    Templates::Register(SheetTemplates::ThinLine, [](Transform* parent) {
        return SpriteObject("Horizontal Thin Line", parent, ExtraSprite("Horizontal Thin Line"),
                            SheetTemplates::LineOrder, {}, kInk);
    });
    Templates::Register(SheetTemplates::Clef, [](Transform* parent) {
        return SpriteObject("Clef", parent, SheetSprite("Clef"), SheetTemplates::FigureOrder);
    });
    Templates::Register(SheetTemplates::OctaveHigher, [](Transform* parent) {
        return SpriteObject("Octave Higher", parent, SheetSprite("OctaveHigher"), SheetTemplates::FigureOrder);
    });
    // Uses the same sprite as the dot of a dotted note but without its offset, so it stands
    // exactly where it is placed.
    Templates::Register(SheetTemplates::RepeatDot, [](Transform* parent) {
        return SpriteObject("Repeat Dot", parent, SheetSprite("Dot"), SheetTemplates::FigureOrder);
    });
    Templates::Register(SheetTemplates::PlayingStick, [](Transform* parent) {
        return SpriteObject("Playing Stick", parent, SheetSprite("PlayingStick"), SheetTemplates::MarkerOrder);
    });
    // Text: the renderer sits on a child scaled by 10, so a local scale of 1 on the root gives
    // glyphs about 100 units tall while the font is rasterised at a modest size.
    Templates::Register(SheetTemplates::Text, [](Transform* parent) {
        auto* go = GameObject::Create("Text", parent);
        auto* label = GameObject::Create("Label", go->transform());
        label->transform()->setLocalScale({10, 10, 1});
        auto* text = label->AddComponent<engine::TextRenderer>();
        text->sortingOrder = SheetTemplates::FigureOrder;
        // Measured before the label's scale of 10, so the box covers 600 by 140 units in the
        // root's space.
        text->size = {60, 14};
        // With left and middle alignment this makes the text start at the root's origin, run to
        // the right and stay centred in height.
        text->pivot = {0, 0.5f};
        // Has to be a reference, or the settings below would go to a copy and be lost.
        auto& s = text->settings();
        s.font = engine::Font::Load("DejaVuSans");
        s.fontSize = 100;
        s.color = kInk;
        // Keeps a label wider than the box on one line.
        s.wordWrap = false;
        s.horizontalAlignment = engine::HorizontalAlignment::Left;
        s.verticalAlignment = engine::VerticalAlignment::Middle;
        return go;
    });
}
}  // namespace

void SheetTemplates::EnsureRegistered() {
    // RegisterAll registers the note first and the text last, so finding both means that a whole
    // pass has run. Keep Text last when adding a template, or this test will not cover the new
    // one. If either is absent, everything is registered again.
    if (engine::Templates::Has(NoteEventObject) && engine::Templates::Has(Text)) return;
    RegisterAll();
}

}  // namespace tovrik
