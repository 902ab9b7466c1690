/*
 * Holds the shared sprite set and the class families that dress notes, rests and beams from it.
 * Each family has an abstract base that callers can work through, a default class that does the
 * choosing, and three size variants that inherit that choice. The skinners keep no sprites of
 * their own: they look at the shared instance on each call, so a reload affects later calls
 * without making new skinners.
 */
#pragma once
// The sheet's sprite set and the skinners that pick a sprite for each figure part.
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "sheet/BeatLength.h"

namespace tovrik {

// One sprite per field, all read from the atlas "Sheet/Sheet Sprites" by field name.
class SheetSprites {
public:
    static constexpr const char* TemplatePath = "Sheet/Sheet Sprites";
    using SpritePtr = std::shared_ptr<engine::Sprite>;

    // Replaces Instance with a freshly read set; false (and Instance left empty) when the
    // atlas is missing.
    static bool Load();
    // After this the skinners do nothing until Load succeeds again.
    static void Unload() { Instance.reset(); }
    // Empty until the first successful Load, so test it before use.
    static inline std::shared_ptr<SheetSprites> Instance;

    SpritePtr Beam, BeamLeft, BeamRight;
    SpritePtr BodyBase, BodyBaseLong;
    // The Long bodies are for half notes and longer, the others for anything shorter.
    SpritePtr BodyA, BodyALong, BodyB, BodyBLong, BodyC, BodyCLong, BodyD, BodyDLong, BodyE, BodyELong, BodyF,
        BodyFLong, BodyG, BodyGLong;
    SpritePtr Dot;
    SpritePtr Flat, Sharp;
    SpritePtr Tie;
    SpritePtr Tail;
    // TailTopQuarter also serves half notes, which have a stem but no flag.
    SpritePtr TailTopEighth, TailTopQuarter, TailTopSixteenth, TailTopSixtyFourth, TailTopThirtySecond;
    SpritePtr Number3, Number5, Number6, Number7;
    SpritePtr RestEighth, RestHalf, RestQuarter, RestSixteenth, RestSixtyFourth, RestThirtySecond, RestWhole;
    SpritePtr Clef;
    SpritePtr OctaveHigher;
    SpritePtr PlayingStick;
};

enum class SheetSkinType { Large = 0, Medium = 1, Small = 2 };

using SheetRenderer = engine::SpriteRenderer;

// The single-sprite loaders are the same for every note skinner; a subclass decides only how
// LoadNote picks the body. Each loader accepts a null renderer.
class NoteSkinner {
public:
    virtual ~NoteSkinner() = default;
    // A melody skinner needs name to be one of the body keys, "A" to "G" or "Base", without the "
    // Long" ending, which is added from beatLength. A rhythm skinner ignores it.
    virtual void LoadNote(SheetRenderer* body, SheetRenderer* tail, SheetRenderer* tailTop, BeatLengthType beatLength,
                          const std::string& name) = 0;

    void LoadDot(SheetRenderer* r);
    void LoadFlat(SheetRenderer* r);
    void LoadSharp(SheetRenderer* r);
    void LoadTie(SheetRenderer* r);
    void LoadClef(SheetRenderer* r);
    void LoadOctaveHigher(SheetRenderer* r);
    void LoadPlayingStick(SheetRenderer* r);
    void LoadTuplet(SheetRenderer* r, int number);

    std::string size;

protected:
    void setTail(SheetRenderer* tail, SheetRenderer* tailTop, BeatLengthType beatLengthType);
    void loadBody(SheetRenderer* body, const std::string& size, const std::string& name, const std::string& append);
};

// Draws a different body for each note name.
class DefaultMelodyNoteSkinner : public NoteSkinner {
public:
    void LoadNote(SheetRenderer* body, SheetRenderer* tail, SheetRenderer* tailTop, BeatLengthType beatLength,
                  const std::string& name) override;
};
class LargeMelodyNoteSkinner : public DefaultMelodyNoteSkinner {
public:
    LargeMelodyNoteSkinner() { size = "Large"; }
};
class MediumMelodyNoteSkinner : public DefaultMelodyNoteSkinner {
public:
    MediumMelodyNoteSkinner() { size = "Medium"; }
};
class SmallMelodyNoteSkinner : public DefaultMelodyNoteSkinner {
public:
    SmallMelodyNoteSkinner() { size = "Small"; }
};

// Draws the same base body for every note, with the stem and flag still following the length.
class DefaultRhythmNoteSkinner : public NoteSkinner {
public:
    void LoadNote(SheetRenderer* body, SheetRenderer* tail, SheetRenderer* tailTop, BeatLengthType beatLength,
                  const std::string& name) override;
};
class LargeRhythmNoteSkinner : public DefaultRhythmNoteSkinner {
public:
    LargeRhythmNoteSkinner() { size = "Large"; }
};
class MediumRhythmNoteSkinner : public DefaultRhythmNoteSkinner {
public:
    MediumRhythmNoteSkinner() { size = "Medium"; }
};
class SmallRhythmNoteSkinner : public DefaultRhythmNoteSkinner {
public:
    SmallRhythmNoteSkinner() { size = "Small"; }
};

class RestSkinner {
public:
    virtual ~RestSkinner() = default;
    virtual void LoadRest(SheetRenderer* body, BeatLengthType beatLength) = 0;
    std::string size;
};

// Picks the rest sprite from the beat length alone.
class DefaultRestSkinner : public RestSkinner {
public:
    void LoadRest(SheetRenderer* body, BeatLengthType beatLength) override;
};
class LargeRestSkinner : public DefaultRestSkinner {
public:
    LargeRestSkinner() { size = "Large"; }
};
class MediumRestSkinner : public DefaultRestSkinner {
public:
    MediumRestSkinner() { size = "Medium"; }
};
class SmallRestSkinner : public DefaultRestSkinner {
public:
    SmallRestSkinner() { size = "Small"; }
};

class BeamSkinner {
public:
    // Virtual so that a skinner can be deleted through a pointer to this base.
    virtual ~BeamSkinner() = default;
    virtual void LoadBeam(SheetRenderer* union_, SheetRenderer* left, SheetRenderer* right) = 0;
};
// The three pieces get fixed sprites; no note length enters into it.
class DefaultBeamSkinner : public BeamSkinner {
public:
    void LoadBeam(SheetRenderer* union_, SheetRenderer* left, SheetRenderer* right) override;
};
class LargeBeamSkinner : public DefaultBeamSkinner {};
class MediumBeamSkinner : public DefaultBeamSkinner {};
class SmallBeamSkinner : public DefaultBeamSkinner {};

}  // namespace tovrik
