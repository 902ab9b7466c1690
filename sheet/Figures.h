#pragma once
// Drawn note and rest figures of a measure: their settings, components, spacing and builder.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "music/musicxml/Measure.h"
#include "sheet/SheetEvents.h"
#include "sheet/SheetSprites.h"

namespace tovrik {

class FiguresGeneralConfig {
public:
    engine::Ref<engine::Transform> Parent;
    engine::Vector3 InitialPosition{0, 0, 0};  // the pen: x of the next figure, y the middle line
    float Scale = 16;
    bool DoRotateNotes = true;
    bool RepositionRests = true;
    bool UseBeams = true;
    SheetSkinType SkinType = SheetSkinType::Medium;
    bool IsColoredSheet = true;
    std::shared_ptr<NoteSkinner> NoteSkinner;
    std::shared_ptr<RestSkinner> RestSkinner;
    std::shared_ptr<BeamSkinner> BeamSkinner;

    // New skinners for SkinType and IsColoredSheet; an unknown skin type keeps the old ones.
    void Setup();
};

class FiguresHorizontalConfig {
public:
    bool WasteLastEventSize = true;
    float MaxSize = 0;  // 0 or less: no fitting
    float DistancePowerValue = 0.65f;
    float DistanceMultiplier = 1;
};

class FiguresVerticalConfig {
public:
    float NoteSpotHeight = 0;  // one diatonic step
};

class LastingEventObject : public engine::Component {
public:
    virtual engine::Transform* GetBody() = 0;
    std::shared_ptr<LastingEvent> Event;
    std::shared_ptr<MusicXml::Note> XmlEvent;  // a copy of the note it was made from
};

class NoteEventObject : public LastingEventObject {
public:
    engine::Transform* GetBody() override { return BodyTransform.get(); }
    void Skin(NoteSkinner* skinner);
    void InvertFigure();
    void DisableTailTop();
    NoteEvent* Note() const { return static_cast<NoteEvent*>(Event.get()); }

    engine::Ref<engine::Transform> BodyTransform, TailTransform, TailTopTransform;
};

class RestEventObject : public LastingEventObject {
public:
    engine::Transform* GetBody() override { return BodyTransform.get(); }
    void Skin(RestSkinner* skinner);

    engine::Ref<engine::Transform> BodyTransform;
};

class FiguresHorizontalSpacer {
public:
    static std::vector<float> GetOffsetsInX(const std::vector<std::shared_ptr<LastingEvent>>& events,
                                            const FiguresHorizontalConfig& config);
};

class FiguresVerticalSpacer {
public:
    static std::vector<float> GetOffsetsInY(const std::vector<std::shared_ptr<LastingEvent>>& events,
                                            const std::vector<const MusicXml::Note*>& notes,
                                            const FiguresVerticalConfig& config);
};

class FiguresInstantiator {
public:
    static std::vector<engine::Ref<LastingEventObject>> Create(int divisions, const MusicXml::MeasurePartWise& measure,
                                                               FiguresGeneralConfig& config,
                                                               const FiguresHorizontalConfig& horizontal,
                                                               const FiguresVerticalConfig* vertical,
                                                               int clefOctaveChange);
    // One tie on the same line, two (to the line's end, from the next line's start) across a
    // line break; the objects made.
    static std::vector<engine::GameObject*> CreateTieBetween(LastingEventObject* first, LastingEventObject* second,
                                                             const FiguresGeneralConfig& config,
                                                             const FiguresVerticalConfig& vertical,
                                                             float xOfStaffStart, float xOfStaffEnd);
    // Ledger-line offsets (in the parent's units, from the note) for a diatonic step and octave.
    static std::vector<float> LedgerLineOffsets(int diatonicStep, int octave, float noteSpotHeight);
};

// A note's length in quarter notes: its duration, or for a note without one (a grace note)
// its written type, as the song made from the score counts it; 0 when it has neither.
float NoteLengthInQuarters(const MusicXml::Note& note, int divisions);

// Semitone of a step letter (C 0 ... B 11); std::invalid_argument for other letters.
int StepSemitone(char step);
int StepDiatonicIndex(char step);

}  // namespace tovrik
