/*
 * Reads the sheet's sprites from one atlas into a shared set, then lets the skinners copy sprites
 * from that set onto the renderers they are given. Load has to succeed before a skinner has any
 * effect, because without a set they return and leave the renderers as they were. For notes and
 * rests the choice follows from the beat length, and for melody notes from the note's name too.
 */
#include "sheet/SheetSprites.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/SpriteAtlas.h"

namespace tovrik {

namespace {
SheetSprites* Set() { return SheetSprites::Instance.get(); }

// Skips a null renderer, so a caller can pass null for a part that its figure does not have.
void Put(SheetRenderer* r, const SheetSprites::SpritePtr& sprite) {
    if (r) r->setSprite(sprite);
}
}  // namespace

bool SheetSprites::Load() {
    auto atlas = engine::Resources::Load<engine::SpriteAtlas>(TemplatePath);
    if (!atlas) {
        engine::Log::Error(std::string("Missing sprite set ") + TemplatePath);
        Instance.reset();
        return false;
    }
    // The new set is filled completely before it replaces Instance, so a skinner never sees it
    // half read.
    auto s = std::make_shared<SheetSprites>();
    int missing = 0;
    auto get = [&](SpritePtr& field, const char* name) {
        // A sprite the atlas lacks leaves its field null and is only counted. Load still returns
        // true, and Put later hands that null to the renderer.
        field = atlas->GetSprite(name);
        if (!field) ++missing;
    };
// The field's name is turned into the string looked up in the atlas, so renaming a field also
// changes the sprite it asks for. A new field stays null until it gets a line here.
#define TOVRIK_SHEET_SPRITE(name) get(s->name, #name)
    TOVRIK_SHEET_SPRITE(Beam); TOVRIK_SHEET_SPRITE(BeamLeft); TOVRIK_SHEET_SPRITE(BeamRight);
    TOVRIK_SHEET_SPRITE(BodyBase); TOVRIK_SHEET_SPRITE(BodyBaseLong);
    TOVRIK_SHEET_SPRITE(BodyA); TOVRIK_SHEET_SPRITE(BodyALong); TOVRIK_SHEET_SPRITE(BodyB); TOVRIK_SHEET_SPRITE(BodyBLong);
    TOVRIK_SHEET_SPRITE(BodyC); TOVRIK_SHEET_SPRITE(BodyCLong); TOVRIK_SHEET_SPRITE(BodyD); TOVRIK_SHEET_SPRITE(BodyDLong);
    TOVRIK_SHEET_SPRITE(BodyE); TOVRIK_SHEET_SPRITE(BodyELong); TOVRIK_SHEET_SPRITE(BodyF); TOVRIK_SHEET_SPRITE(BodyFLong);
    TOVRIK_SHEET_SPRITE(BodyG); TOVRIK_SHEET_SPRITE(BodyGLong);
    TOVRIK_SHEET_SPRITE(Dot); TOVRIK_SHEET_SPRITE(Flat); TOVRIK_SHEET_SPRITE(Sharp); TOVRIK_SHEET_SPRITE(Tie);
    TOVRIK_SHEET_SPRITE(Tail);
    TOVRIK_SHEET_SPRITE(TailTopEighth); TOVRIK_SHEET_SPRITE(TailTopQuarter); TOVRIK_SHEET_SPRITE(TailTopSixteenth);
    TOVRIK_SHEET_SPRITE(TailTopSixtyFourth); TOVRIK_SHEET_SPRITE(TailTopThirtySecond);
    TOVRIK_SHEET_SPRITE(Number3); TOVRIK_SHEET_SPRITE(Number5); TOVRIK_SHEET_SPRITE(Number6); TOVRIK_SHEET_SPRITE(Number7);
    TOVRIK_SHEET_SPRITE(RestEighth); TOVRIK_SHEET_SPRITE(RestHalf); TOVRIK_SHEET_SPRITE(RestQuarter);
    TOVRIK_SHEET_SPRITE(RestSixteenth); TOVRIK_SHEET_SPRITE(RestSixtyFourth); TOVRIK_SHEET_SPRITE(RestThirtySecond);
    TOVRIK_SHEET_SPRITE(RestWhole);
    TOVRIK_SHEET_SPRITE(Clef); TOVRIK_SHEET_SPRITE(OctaveHigher); TOVRIK_SHEET_SPRITE(PlayingStick);
#undef TOVRIK_SHEET_SPRITE
    if (missing > 0)
        engine::Log::Warning(std::string("Sprite set ") + TemplatePath + " lacks " + std::to_string(missing) + " sprite(s)");
    Instance = std::move(s);
    return true;
}

void NoteSkinner::LoadDot(SheetRenderer* r) { if (Set()) Put(r, Set()->Dot); }
void NoteSkinner::LoadFlat(SheetRenderer* r) { if (Set()) Put(r, Set()->Flat); }
void NoteSkinner::LoadSharp(SheetRenderer* r) { if (Set()) Put(r, Set()->Sharp); }
void NoteSkinner::LoadTie(SheetRenderer* r) { if (Set()) Put(r, Set()->Tie); }
void NoteSkinner::LoadClef(SheetRenderer* r) { if (Set()) Put(r, Set()->Clef); }
void NoteSkinner::LoadOctaveHigher(SheetRenderer* r) { if (Set()) Put(r, Set()->OctaveHigher); }
void NoteSkinner::LoadPlayingStick(SheetRenderer* r) { if (Set()) Put(r, Set()->PlayingStick); }

// Only these four numbers have a sprite; for others, such as 4, the renderer keeps the one it had.
void NoteSkinner::LoadTuplet(SheetRenderer* r, int number) {
    auto* s = Set();
    if (!s) return;
    switch (number) {
        case 3: Put(r, s->Number3); break;
        case 5: Put(r, s->Number5); break;
        case 6: Put(r, s->Number6); break;
        case 7: Put(r, s->Number7); break;
        default: break;
    }
}

// Chooses the stem and its top end, where the flag is. Lengths above Half return early with both
// renderers untouched, which relies on the enum's values rising with length.
void NoteSkinner::setTail(SheetRenderer* tail, SheetRenderer* tailTop, BeatLengthType beatLengthType) {
    auto* s = Set();
    if (!s) return;
    if (static_cast<int>(beatLengthType) > static_cast<int>(BeatLengthType::Half)) return;
    BeatLengthType t = BeatLengthTypeExtensions::ClosestNonTupletType(beatLengthType);
    // A half note has the same plain stem as a quarter. Without this line Half would reach the
    // default case and tailTop would keep its old sprite.
    if (t == BeatLengthType::Half) t = BeatLengthType::Quarter;
    Put(tail, s->Tail);
    switch (t) {
        case BeatLengthType::Quarter: Put(tailTop, s->TailTopQuarter); break;
        case BeatLengthType::Eighth: Put(tailTop, s->TailTopEighth); break;
        case BeatLengthType::Sixteenth: Put(tailTop, s->TailTopSixteenth); break;
        case BeatLengthType::ThirtySecond: Put(tailTop, s->TailTopThirtySecond); break;
        case BeatLengthType::SixtyFourth: Put(tailTop, s->TailTopSixtyFourth); break;
        default: break;  // shorter flags have no sprite of their own
    }
}

// Joins name and append into a key and looks it up exactly: "D" with " Long" finds "D Long" and so
// BodyDLong. An unknown key is logged and the body keeps its sprite.
void NoteSkinner::loadBody(SheetRenderer* body, const std::string& /*size*/, const std::string& name,
                           const std::string& append) {
    auto* s = Set();
    if (!s) return;
    const std::string key = name + append;
    struct Entry {
        const char* key;
        SheetSprites::SpritePtr SheetSprites::*field;
    };
    // The table holds pointers to members, not sprites, so it can be static and stays right when
    // Load puts a new set in place.
    static const Entry table[] = {
        {"Base", &SheetSprites::BodyBase}, {"Base Long", &SheetSprites::BodyBaseLong},
        {"A", &SheetSprites::BodyA},       {"A Long", &SheetSprites::BodyALong},
        {"B", &SheetSprites::BodyB},       {"B Long", &SheetSprites::BodyBLong},
        {"C", &SheetSprites::BodyC},       {"C Long", &SheetSprites::BodyCLong},
        {"D", &SheetSprites::BodyD},       {"D Long", &SheetSprites::BodyDLong},
        {"E", &SheetSprites::BodyE},       {"E Long", &SheetSprites::BodyELong},
        {"F", &SheetSprites::BodyF},       {"F Long", &SheetSprites::BodyFLong},
        {"G", &SheetSprites::BodyG},       {"G Long", &SheetSprites::BodyGLong},
    };
    for (const auto& e : table) {
        if (key == e.key) {
            Put(body, s->*(e.field));
            return;
        }
    }
    engine::Log::Error("Tried to loadBody for " + name + append);
}

namespace {
// The space before Long belongs to the table keys in loadBody. Half and longer get the long body;
// this compares enum values, so their order matters.
std::string LongEnding(BeatLengthType t) {
    return static_cast<int>(t) >= static_cast<int>(BeatLengthType::Half) ? " Long" : "";
}
}  // namespace

void DefaultMelodyNoteSkinner::LoadNote(SheetRenderer* body, SheetRenderer* tail, SheetRenderer* tailTop,
                                        BeatLengthType beatLength, const std::string& name) {
    loadBody(body, size, name, LongEnding(beatLength));
    setTail(tail, tailTop, beatLength);
}

// Rhythm notes share the "Base" body whatever their name, so only the length tells them apart.
void DefaultRhythmNoteSkinner::LoadNote(SheetRenderer* body, SheetRenderer* tail, SheetRenderer* tailTop,
                                        BeatLengthType beatLength, const std::string& /*name*/) {
    loadBody(body, size, "Base", LongEnding(beatLength));
    setTail(tail, tailTop, beatLength);
}

// A tuplet length is first brought to its closest plain one, as setTail does, so a rest inside a
// tuplet uses an ordinary rest sprite. A length without a case leaves the body unchanged.
void DefaultRestSkinner::LoadRest(SheetRenderer* body, BeatLengthType beatLength) {
    auto* s = Set();
    if (!s) return;
    switch (BeatLengthTypeExtensions::ClosestNonTupletType(beatLength)) {
        case BeatLengthType::Whole: Put(body, s->RestWhole); break;
        case BeatLengthType::Half: Put(body, s->RestHalf); break;
        case BeatLengthType::Quarter: Put(body, s->RestQuarter); break;
        case BeatLengthType::Eighth: Put(body, s->RestEighth); break;
        case BeatLengthType::Sixteenth: Put(body, s->RestSixteenth); break;
        case BeatLengthType::ThirtySecond: Put(body, s->RestThirtySecond); break;
        case BeatLengthType::SixtyFourth: Put(body, s->RestSixtyFourth); break;
        default: break;
    }
}

// The trailing underscore is needed because union is a C++ keyword.
void DefaultBeamSkinner::LoadBeam(SheetRenderer* union_, SheetRenderer* left, SheetRenderer* right) {
    auto* s = Set();
    if (!s) return;
    Put(union_, s->Beam);
    Put(left, s->BeamLeft);
    Put(right, s->BeamRight);
}

}  // namespace tovrik
