/*
 * Turns the notes and rests of one MusicXML measure into a row of figure objects under a parent
 * transform. FiguresInstantiator::Create first builds a list of timed events, has the spacers work
 * out x and y offsets for them, then instantiates a template per event and dresses it with
 * sprites, accidentals, ledger lines and dots before the optional beaming.
 * FiguresGeneralConfig::Setup fills in the skinners that Create reads, so it has to run first for
 * the chosen skin to show; a null skinner is skipped. Events, source notes and offsets are
 * parallel lists matched by index. Ties are made separately, from two figures that are already
 * placed.
 */
#include "sheet/Figures.h"

#include <cmath>
#include <stdexcept>
#include <variant>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "music/songs/MusicXMLToSongConverter.h"
#include "sheet/FiguresBeamer.h"
#include "sheet/SheetTemplates.h"

namespace tovrik {

namespace {
using engine::Transform;
using engine::Vector3;

// Passes a null transform through as a null renderer, so optional parts of a figure need no check
// at the call.
engine::SpriteRenderer* RendererOf(Transform* t) {
    return t ? t->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}

// Expects an unwrapped semitone: C flat arrives as -1 and B sharp as 12, and neither counts as
// black.
bool IsBlackKey(int semitone) {
    return semitone == 1 || semitone == 3 || semitone == 6 || semitone == 8 || semitone == 10;
}

// The '\0' given for a missing pitch or step is no valid step, so StepSemitone and
// StepDiatonicIndex throw on it.
char StepLetter(const MusicXml::Note& note) {
    return note.Pitch && !note.Pitch->Step.empty() ? note.Pitch->Step[0] : '\0';
}
}  // namespace

// With 4 divisions to the quarter, a Duration of 6 gives 1.5. A negative Duration falls back to
// the length worked out by the converter, and if that throws, the result is 0, which BeatLength
// shows as its shortest type.
float NoteLengthInQuarters(const MusicXml::Note& note, int divisions) {
    if (note.Duration >= 0) return static_cast<float>(note.Duration) / static_cast<float>(divisions > 0 ? divisions : 1);
    try {
        return MusicXMLToSongConverter::CalculateNoteDuration(note);
    } catch (const std::exception&) {
        return 0;
    }
}

// Semitones above C within one octave, before any accidental. Letters must be upper case.
int StepSemitone(char step) {
    switch (step) {
        case 'C': return 0;
        case 'D': return 2;
        case 'E': return 4;
        case 'F': return 5;
        case 'G': return 7;
        case 'A': return 9;
        case 'B': return 11;
        default: throw std::invalid_argument(std::string("Not a note step: ") + step);
    }
}

// Position of the letter in the scale, used for height on the staff, where E to F is as big a step
// as C to D.
int StepDiatonicIndex(char step) {
    switch (step) {
        case 'C': return 0;
        case 'D': return 1;
        case 'E': return 2;
        case 'F': return 3;
        case 'G': return 4;
        case 'A': return 5;
        case 'B': return 6;
        default: throw std::invalid_argument(std::string("Not a note step: ") + step);
    }
}

// The coloured setting changes the note skinner alone; rests and beams depend just on the size.
// Call it again after changing SkinType or IsColoredSheet, as the skinners are not updated
// otherwise. An unknown SkinType leaves the present skinners in place.
void FiguresGeneralConfig::Setup() {
    switch (SkinType) {
        case SheetSkinType::Large:
            if (IsColoredSheet) NoteSkinner = std::make_shared<LargeMelodyNoteSkinner>();
            else NoteSkinner = std::make_shared<LargeRhythmNoteSkinner>();
            RestSkinner = std::make_shared<LargeRestSkinner>();
            BeamSkinner = std::make_shared<LargeBeamSkinner>();
            break;
        case SheetSkinType::Medium:
            if (IsColoredSheet) NoteSkinner = std::make_shared<MediumMelodyNoteSkinner>();
            else NoteSkinner = std::make_shared<MediumRhythmNoteSkinner>();
            RestSkinner = std::make_shared<MediumRestSkinner>();
            BeamSkinner = std::make_shared<MediumBeamSkinner>();
            break;
        case SheetSkinType::Small:
            if (IsColoredSheet) NoteSkinner = std::make_shared<SmallMelodyNoteSkinner>();
            else NoteSkinner = std::make_shared<SmallRhythmNoteSkinner>();
            RestSkinner = std::make_shared<SmallRestSkinner>();
            BeamSkinner = std::make_shared<SmallBeamSkinner>();
            break;
        default: break;
    }
}

// Event must be set before this call, or nothing is loaded. XmlEvent is optional and supplies the
// note letter, without its accidental.
void NoteEventObject::Skin(NoteSkinner* skinner) {
    if (!skinner || !Event) return;
    std::string name;
    if (XmlEvent && XmlEvent->Pitch && !XmlEvent->Pitch->Step.empty()) name = XmlEvent->Pitch->Step.substr(0, 1);
    skinner->LoadNote(RendererOf(BodyTransform.get()), RendererOf(TailTransform.get()),
                      RendererOf(TailTopTransform.get()), Event->Length.Type, name);
}

// Turns the stem to the other side of the note by mirroring the tail and its top in y. A second
// call mirrors them back in y, but x then becomes the fixed 0.4, whatever it was at first.
void NoteEventObject::InvertFigure() {
    auto flip = [](Transform* t, float x) {
        if (!t) return;
        Vector3 p = t->localPosition();
        Vector3 s = t->localScale();
        t->setLocalPosition({x, -p.y, p.z});
        t->setLocalScale({s.x, -s.y, s.z});
    };
    Transform* tail = TailTransform.get();
    if (!tail) return;
    // Chosen once, before the tail moves, so that the tail and its top get the same x.
    const float x = tail->localPosition().x > 0 ? -1.22f : 0.4f;
    flip(tail, x);
    flip(TailTopTransform.get(), x);
}

void NoteEventObject::DisableTailTop() {
    // Hides the renderer and keeps the object, so the transform can still be used.
    if (auto* r = RendererOf(TailTopTransform.get())) r->setEnabled(false);
}

void RestEventObject::Skin(RestSkinner* skinner) {
    if (!skinner || !Event) return;
    skinner->LoadRest(RendererOf(BodyTransform.get()), Event->Length.Type);
}

// Each offset is the sum of the distances of the events before it. With lengths 1, 2, 1, a
// multiplier of 2 and a power of 1, the offsets are 0, 2 and 6.
std::vector<float> FiguresHorizontalSpacer::GetOffsetsInX(const std::vector<std::shared_ptr<LastingEvent>>& events,
                                                          const FiguresHorizontalConfig& config) {
    std::vector<float> offsets;
    offsets.reserve(events.size());
    float sum = 0;
    float lastDistance = 0;
    for (const auto& e : events) {
        // Added before the offset is stored, so the gap opens in front of the black-key note and
        // pushes everything after it along. It is not affected by DistanceMultiplier.
        if (e->HasType<NoteEvent>() && IsBlackKey(static_cast<const NoteEvent&>(*e).Semitone)) sum += 0.5f;
        offsets.push_back(sum);
        const float v = e->Length.Value;
        lastDistance = config.DistanceMultiplier *
                       (config.DistancePowerValue == 1.0f ? v : std::pow(v, config.DistancePowerValue));
        // A length of no use (negative, endless) takes no room rather than spoiling the row.
        if (!std::isfinite(lastDistance) || lastDistance < 0) lastDistance = 0;
        sum += lastDistance;
    }
    // Stretches or shrinks the row to fill MaxSize. For offsets 0, 2, 6 and a last distance of 2,
    // MaxSize 4 gives 0, 1, 3 when the last event's room is counted (total 8); otherwise the total
    // is 6 and the last event lands exactly on 4.
    if (config.MaxSize > 0 && !offsets.empty()) {
        float total = offsets.back() + (config.WasteLastEventSize ? lastDistance : 0.0f);
        // A lone event at offset 0 can have a total of 0, which must not be divided by.
        if (total > 0 && std::isfinite(total)) {
            const float k = config.MaxSize / total;
            for (float& o : offsets) o *= k;
        }
    }
    return offsets;
}

std::vector<float> FiguresVerticalSpacer::GetOffsetsInY(const std::vector<std::shared_ptr<LastingEvent>>& events,
                                                        const std::vector<const MusicXml::Note*>& notes,
                                                        const FiguresVerticalConfig& config) {
    std::vector<float> offsets;
    offsets.reserve(events.size());
    for (size_t k = 0; k < events.size(); ++k) {
        // Rests, and events without a matching source note, stay at the reference height 0.
        if (!events[k]->HasType<NoteEvent>() || k >= notes.size()) {
            offsets.push_back(0);
            continue;
        }
        const int t = StepDiatonicIndex(StepLetter(*notes[k]));
        const int o = static_cast<const NoteEvent&>(*events[k]).Octave;
        const float h = config.NoteSpotHeight;
        // Counts scale steps from B4, the middle line of a treble staff: B4 gives 0, and C4 gives
        // -6 times NoteSpotHeight. NoteSpotHeight is thus the distance from a line to the next
        // space. Accidentals do not change the height, as the plain letter is used.
        offsets.push_back(h * static_cast<float>(t - 6) + h * static_cast<float>(7 * o - 28));
    }
    return offsets;
}

std::vector<engine::GameObject*> FiguresInstantiator::CreateTieBetween(LastingEventObject* first,
                                                                       LastingEventObject* second,
                                                                       const FiguresGeneralConfig& config,
                                                                       const FiguresVerticalConfig& vertical,
                                                                       float xOfStaffStart, float xOfStaffEnd) {
    std::vector<engine::GameObject*> out;
    if (!first || !second) return out;
    SheetTemplates::EnsureRegistered();
    // The first note's stem decides for the whole tie: stem down puts it above the notes and flips
    // the sprite through a negative height, anything else puts it below.
    const bool mirrored = first->XmlEvent && first->XmlEvent->Stem && *first->XmlEvent->Stem == "down";
    const float yOffset = (mirrored ? 3.0f : -3.0f) * vertical.NoteSpotHeight;
    const float height = (mirrored ? -8.0f : 8.0f) * config.Scale;
    // Local positions are compared and reused under config.Parent, so both figures are expected to
    // be direct children of it.
    const Vector3 p1 = first->transform()->localPosition();
    const Vector3 p2 = second->transform()->localPosition();
    auto make = [&](float centreX, float length, const Vector3& at) {
        auto* go = engine::Templates::Instantiate(SheetTemplates::Tie, config.Parent.get());
        if (config.NoteSkinner) config.NoteSkinner->LoadTie(go->GetComponent<engine::SpriteRenderer>());
        go->transform()->setLocalScale({length, height, 1});
        go->transform()->setLocalPosition({centreX, at.y + yOffset, at.z});
        out.push_back(go);
    };
    // Equal heights mean both notes are on the same staff row, so one arc spans them: from x 2 to
    // x 5 it has length 3 and centre 3.5.
    if (engine::Mathf::Approximately(p1.y, p2.y)) {
        const float d = p2.x - p1.x;
        make(p1.x + d / 2, d, p1);
    } else {
        // Different heights are taken as a line break: one piece runs from the first note to the
        // staff's end, the other from the staff's start to the second note, each at its own note's
        // height.
        const float d1 = xOfStaffEnd - p1.x;
        make(p1.x + d1 / 2, d1, p1);
        const float d2 = p2.x - xOfStaffStart;
        make(p2.x - d2 / 2, d2, p2);
    }
    return out;
}

// Takes the scale position t (C is 0) and octave o, and returns line offsets measured from the
// note towards the staff. Notes from D4 to G5 need none. A3 gives n = 2 and so two lines, at 0 and
// at two spots up; B5 gives n = 1 and one line, one spot down.
std::vector<float> FiguresInstantiator::LedgerLineOffsets(int t, int o, float noteSpotHeight) {
    std::vector<float> out;
    int n = 0;
    float d = 0;
    if (o < 4 || (o == 4 && t == 0)) {
        n = 28 - 7 * o - t;
        d = 1;
    } else if (o > 5 || (o == 5 && t >= 5)) {
        n = t + 7 * o - 40;
        d = -1;
    } else {
        return out;
    }
    float offset = 0;
    // An odd n means the note sits in a space, so the first line is one spot nearer the staff
    // instead of through the note.
    if (n % 2 != 0) {
        offset = d * noteSpotHeight;
        n -= 1;
    }
    while (n >= 0) {
        out.push_back(offset);
        n -= 2;
        offset += 2 * d * noteSpotHeight;
    }
    return out;
}

std::vector<engine::Ref<LastingEventObject>> FiguresInstantiator::Create(int divisions,
                                                                         const MusicXml::MeasurePartWise& measure,
                                                                         FiguresGeneralConfig& config,
                                                                         const FiguresHorizontalConfig& horizontal,
                                                                         const FiguresVerticalConfig* vertical,
                                                                         int clefOctaveChange) {
    // The templates must be registered before the Instantiate calls below.
    SheetTemplates::EnsureRegistered();
    std::vector<std::shared_ptr<LastingEvent>> events;
    std::vector<const MusicXml::Note*> notes;
    for (const auto& element : measure.MeasureElements) {
        // Measure elements other than notes and rests take no place in the row.
        const auto* note = std::get_if<MusicXml::Note>(&element);
        if (!note) continue;
        const float length = NoteLengthInQuarters(*note, divisions);
        if (note->IsRest) {
            events.push_back(std::make_shared<RestEvent>(0.0f, BeatLength(length)));
        } else {
            const char step = StepLetter(*note);
            // The alteration is added without wrapping: F sharp is 5 + 1 = 6, which the horizontal
            // spacer sees as a black key.
            const int semitone = StepSemitone(step) + (note->Pitch ? note->Pitch->Alter : 0);
            // The clef's octave change is stored in the event, so height and ledger lines both
            // follow it.
            const int octave = (note->Pitch ? note->Pitch->Octave : 0) + clefOctaveChange;
            events.push_back(std::make_shared<NoteEvent>(0.0f, BeatLength(length), semitone, octave));
        }
        // Pushed for rests as well, to keep both lists the same length. The pointers refer into
        // the measure, which must stay unchanged until the figures are built; the figures
        // themselves get copies.
        notes.push_back(note);
    }

    const auto xs = FiguresHorizontalSpacer::GetOffsetsInX(events, horizontal);
    // Without a vertical config all figures share one height.
    const auto ys = vertical ? FiguresVerticalSpacer::GetOffsetsInY(events, notes, *vertical)
                             : std::vector<float>(events.size(), 0.0f);
    const float spot = vertical ? vertical->NoteSpotHeight : 0.0f;

    std::vector<engine::Ref<LastingEventObject>> figures;
    Transform* parent = config.Parent.get();
    for (size_t k = 0; k < events.size(); ++k) {
        const MusicXml::Note& xml = *notes[k];
        const Vector3 position = config.InitialPosition + Vector3{xs[k], ys[k], 0};
        LastingEventObject* figure = nullptr;
        if (xml.IsRest) {
            auto* go = engine::Templates::Instantiate(SheetTemplates::RestEventObject, parent);
            auto* rest = go->GetComponent<RestEventObject>();
            go->transform()->setLocalPosition(position);
            // Set before Skin, which returns early when Event is null.
            rest->Event = events[k];
            rest->XmlEvent = std::make_shared<MusicXml::Note>(xml);
            rest->Skin(config.RestSkinner.get());
            if (Transform* body = rest->BodyTransform.get()) {
                float s = 4.0f;
                if (xml.Type == "whole" || xml.Type == "half") s = 1.85f;
                else if (xml.Type == "quarter") s = 3.6f;
                body->setLocalScale({s, s, body->localScale().z});
                // By convention a whole rest hangs from the line above the middle one and a half
                // rest sits on the middle line. The whole rest's figure therefore moves up two
                // spots while its body drops by 1.85 * 0.2081, about 0.385; the half rest's body
                // just rises by about 0.39.
                if (vertical && config.RepositionRests) {
                    Vector3 p = body->localPosition();
                    if (xml.Type == "whole") {
                        body->setLocalPosition({p.x, p.y + s * -0.2081f, p.z});
                        go->transform()->setLocalPosition(position + Vector3{0, 2 * spot, 0});
                    } else if (xml.Type == "half") {
                        body->setLocalPosition({p.x, p.y + s * 0.21081f, p.z});
                    }
                }
            }
            figure = rest;
        } else {
            auto* go = engine::Templates::Instantiate(SheetTemplates::NoteEventObject, parent);
            auto* note = go->GetComponent<NoteEventObject>();
            go->transform()->setLocalPosition(position);
            note->Event = events[k];
            // Set before Skin too, which takes the note letter from it.
            note->XmlEvent = std::make_shared<MusicXml::Note>(xml);
            note->Skin(config.NoteSkinner.get());
            if (config.DoRotateNotes && note->BodyTransform)
                note->BodyTransform->setLocalRotation(engine::Quaternion::Euler(0, 0, 20));
            const int alter = xml.Pitch ? xml.Pitch->Alter : 0;
            // Goes by the pitch's alteration, so a sign is drawn even where the key signature
            // already implies it.
            if (alter != 0) {
                auto* sign = engine::Templates::Instantiate(alter > 0 ? SheetTemplates::Sharp : SheetTemplates::Flat,
                                                            go->transform());
                auto* r = sign->GetComponent<engine::SpriteRenderer>();
                if (config.NoteSkinner) {
                    if (alter > 0) config.NoteSkinner->LoadSharp(r);
                    else config.NoteSkinner->LoadFlat(r);
                }
            }
            if (xml.Stem && *xml.Stem == "down") note->InvertFigure();
            const int t = StepDiatonicIndex(StepLetter(xml));
            for (float offset : LedgerLineOffsets(t, note->Note()->Octave, spot)) {
                auto* line = engine::Templates::Instantiate(SheetTemplates::LineBehind, go->transform());
                Vector3 p = line->transform()->localPosition();
                // The line is a child of the figure, which is scaled by config.Scale below, so the
                // offset is divided by it first: 0.4 at scale 2 is stored as 0.2 and shows as 0.4
                // again. Scale must not be 0.
                line->transform()->setLocalPosition({p.x, offset / config.Scale, p.z});
            }
            figure = note;
        }
        // One dot object is added however many dots the note has, and rests get theirs from the
        // note skinner too.
        if (xml.NDots > 0) {
            auto* dot = engine::Templates::Instantiate(SheetTemplates::Dot, figure->transform());
            if (config.NoteSkinner) config.NoteSkinner->LoadDot(dot->GetComponent<engine::SpriteRenderer>());
        }
        Transform* ft = figure->transform();
        Vector3 s = ft->localScale();
        // Makes the x scale equal to config.Scale and keeps the template's ratio of y to x: (2, 3)
        // at Scale 1 becomes (1, 1.5). The fallback avoids dividing by an x scale of 0. Signs,
        // ledger lines and dots are already attached and scale along.
        const float k2 = s.x != 0 ? config.Scale / s.x : config.Scale;
        ft->setLocalScale({config.Scale, s.y * k2, 1});
        figures.emplace_back(figure);
    }
    // Comes last because beaming takes the whole row, with positions and scales already set.
    if (config.UseBeams) FiguresBeamer::CreateBeams(figures, config);
    return figures;
}

}  // namespace tovrik
