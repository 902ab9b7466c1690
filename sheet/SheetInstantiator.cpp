/*
 * Turns a MusicXML score into game objects under one parent and keeps the view's scrolling in step
 * with playback. Loading a score clears the old children, resets the shared configs and runs a
 * temporary layout object, whose figures the component then keeps for playing and recolouring. The
 * layout walks the measures with a pen stored in the general config: outside long rests, a measure
 * prints its signs, narrows the width left for figures, has them created, then gets chords and
 * ties. A long rest packs several measures into one slot. The score is edited in place, and the
 * player receives that edited score.
 */
#include "sheet/SheetInstantiator.h"

#include <sstream>
#include <variant>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextRenderer.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/ScrollRect.h"
#include "framework/events/Events.h"
#include "sheet/MeasureCollapse.h"
#include "sheet/SheetPlayer.h"
#include "sheet/SheetTemplates.h"

namespace tovrik {

namespace {
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// A stream drops trailing zeros, so 120 prints as "120" and 90.5 as "90.5", where std::to_string
// would give "120.000000".
std::string FloatText(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Passing true makes the search include inactive children. The result can be null, so callers test
// it before touching the text.
engine::TextRenderer* TextOf(GameObject* go) {
    return go ? go->GetComponentInChildren<engine::TextRenderer>(true) : nullptr;
}
}  // namespace

// ---- brackets ----

GameObject* BracketedLines::CreateLine(float width, float height, Transform* parent, float x, float y) {
    // Registered here as well as in CreateSheet, since these helpers are static and can be called
    // with no layout running. The x and y given are the line's centre; the hook offsets below
    // depend on that.
    SheetTemplates::EnsureRegistered();
    auto* go = engine::Templates::Instantiate(SheetTemplates::ThinLine, parent);
    go->transform()->setLocalScale({width, height, 1});
    go->transform()->setLocalPosition({x, y, 0});
    return go;
}

// The bracket's origin is the centre of its main bar, and the hooks hang down from the bar's ends.
// Leaving a hook out gives a side that stays open, as for a bracket running on into the next
// measure.
GameObject* BracketedLines::CreateBracket(Transform* parent, Vector3 localPosition, float w, float h, float t,
                                          bool beginHook, bool endHook) {
    auto* go = GameObject::Create("Bracket");
    CreateLine(w, t, go->transform(), 0, 0);
    // The half thickness keeps the hook's outer edge flush with the bar's end. With w = 100, t = 4
    // and h = 40 the hook is centred at x = -48, covering -50 to -46, and y = -20, reaching from 0
    // down to -40.
    if (beginHook) CreateLine(t, h, go->transform(), t / 2 - w / 2, -h / 2);
    if (endHook) CreateLine(t, h, go->transform(), w / 2 - t / 2, -h / 2);
    // Passing false keeps the local transform instead of the world one, so the pieces stay in the
    // parent's units. The position is set after attaching because it is local to that parent.
    go->transform()->SetParent(parent, false);
    go->transform()->setLocalPosition(localPosition);
    return go;
}

// Unlike CreateBracket, the side bars are centred on the main bar, so they stick out equally above
// and below it, and they have a thickness of their own.
GameObject* BracketedLines::CreateHBracket(Transform* parent, Vector3 localPosition, float w, float h, float t1,
                                           float t2) {
    auto* go = GameObject::Create("HBracket");
    CreateLine(w, t1, go->transform(), 0, 0);
    CreateLine(t2, h, go->transform(), t2 / 2 - w / 2, 0);
    CreateLine(t2, h, go->transform(), w / 2 - t2 / 2, 0);
    go->transform()->SetParent(parent, false);
    go->transform()->setLocalPosition(localPosition);
    return go;
}

// ---- layout ----

SheetInstantiatorAux::SheetInstantiatorAux(std::shared_ptr<MusicXml::ScorePartWise> score_, SheetConfig& sheetConfig_,
                                           StaffConfig& staffConfig_, FiguresGeneralConfig& config_,
                                           FiguresHorizontalConfig& horizontalConfig_,
                                           FiguresVerticalConfig& verticalConfig_)
    : score(std::move(score_)),
      sheetConfig(sheetConfig_),
      staffConfig(staffConfig_),
      config(config_),
      horizontalConfig(horizontalConfig_),
      verticalConfig(verticalConfig_) {}

// The pen must already stand at the first line's left edge, because the staff's limits are read
// from it. A missing or empty score returns 0 with nothing drawn. NOfMeasuresInLine must be
// positive: it is a divisor, and with zero or less the inner loop would never run and the outer
// one never end.
float SheetInstantiatorAux::CreateSheet() {
    SheetTemplates::EnsureRegistered();
    SheetSprites::Load();
    sheetObjs.clear();
    tieStarters.clear();
    chords.clear();
    widthOfMeasure = sheetConfig.SheetWidth / static_cast<float>(sheetConfig.NOfMeasuresInLine);
    xOfStaffStart = pen().x;
    xOfStaffEnd = xOfStaffStart + sheetConfig.SheetWidth;
    initialY = pen().y;
    if (!score || score->Parts.empty() || score->Parts.front().Measures.empty()) return 0;
    measures = &score->Parts.front().Measures;

    // Runs before the measure pointer and the count are taken, so both describe the list as this
    // pass leaves it.
    SheetInstantiatorMeasureCollapseChecker::CollapseEmptyMeasures(*measures);

    i = 0;
    ts.reset();
    tempo.reset();
    nOfMeasuresToCollapse = 0;
    isInsideRepeatEnding = false;
    measure = &measures->front();
    // Later measures replace this only when they state a non-zero value, so a measure that says
    // nothing inherits the last one stated.
    nDivisions = measure->Attributes ? measure->Attributes->Divisions : 0;
    // The sign is flipped before the figures get it. Only the first measure's clef is read, and
    // the value then holds for the whole sheet.
    clefOctaveChange = measure->Attributes && measure->Attributes->Clef ? -measure->Attributes->Clef->OctaveChange : 0;

    const int count = static_cast<int>(measures->size());
    while (i < count) {
        pen().x = xOfStaffStart;
        horizontalConfig.MaxSize = widthOfMeasure;
        // Opens the line at its left edge. Each measure afterwards draws only its right edge,
        // which doubles as the next one's left.
        createSeparator(sheetConfig.ThinSeparatorXScale, 0);
        m = 0;
        while (i < count && m < sheetConfig.NOfMeasuresInLine) processMeasure();
        endLine();
    }
    // Every line lowers the pen by staff height plus spacing, but no spacing belongs after the
    // last line. With the defaults two lines lower it by 520, and taking off 80 gives a height of
    // 440.
    return initialY - pen().y - sheetConfig.StaffSpacingY;
}

// Keeps the pen and MaxSize in step: whatever a sign takes on the left is added to pen().x and
// subtracted from MaxSize, so the figures still end at the measure's right padding. The order
// matters, as the time signature asks whether a start repeat was drawn, and the collapse needs the
// current time signature.
void SheetInstantiatorAux::processMeasure() {
    const float s = pen().x;
    measureStartX = s;
    hasStartRepeat = false;
    // Measures swallowed by a long rest skip this part. The run's first measure still gets it,
    // because its count is set only further down, in processCollapse.
    if (nOfMeasuresToCollapse == 0) {
        createText(std::to_string(i + 1), pen() + Vector3{0, sheetConfig.MeasureTextYOffset, 0},
                   sheetConfig.MeasureTextScale);
        if (i == 0) processClef();
        processRepeatEndings();
        processTempo();
        processTimeSignature();
    }
    pen().x += sheetConfig.MeasureStartPadding;
    horizontalConfig.MaxSize -= sheetConfig.MeasureStartPadding + sheetConfig.MeasureEndPadding;

    if (measure->Attributes && measure->Attributes->Style && measure->Attributes->Style->MultipleRest > 0)
        processCollapse();

    // Must follow processCollapse, which may have emptied this measure or given it a single rest.
    // The figures are created from whatever elements remain.
    auto figures = FiguresInstantiator::Create(nDivisions, *measure, config, horizontalConfig, &verticalConfig,
                                               clefOctaveChange);
    // Figures of a collapsed run are hidden rather than skipped, so they still exist for the
    // player while the bracket and number stand in for them.
    if (nOfMeasuresToCollapse > 0) {
        for (auto& f : figures)
            if (f) f->gameObject()->SetActive(false);
    } else {
        processChords(figures);
        processNoteTies(figures);
    }
    // Pushed once per measure, hidden ones included, which keeps sheetObjs[i] matched to measure i
    // of the score.
    sheetObjs.push_back(std::move(figures));

    // Set from the saved start rather than from wherever the signs left the pen. The closing
    // separator and the repeat end marker both draw at this right edge.
    pen().x = s + widthOfMeasure;
    createSeparator(sheetConfig.ThinSeparatorXScale, 0);
    processRepeatEndMarker();
    horizontalConfig.MaxSize = widthOfMeasure;

    // For a run of 3 the counter goes 3, 2, 1, 0: the first two measures put the pen back to s and
    // leave m alone, and the third takes the slot. Since m stands still meanwhile, a run is never
    // split between two lines.
    if (nOfMeasuresToCollapse > 0) {
        --nOfMeasuresToCollapse;
        if (nOfMeasuresToCollapse > 0) pen().x = s;
        else ++m;
    } else {
        ++m;
    }
    ++i;
    if (i < static_cast<int>(measures->size())) {
        measure = &(*measures)[static_cast<size_t>(i)];
        if (measure->Attributes && measure->Attributes->Divisions != 0) nDivisions = measure->Attributes->Divisions;
    }
}

// Draws the count and bracket for a run of k measures and starts the countdown that processMeasure
// finishes. It expects the paddings to be applied already and the measure to have a style with a
// positive MultipleRest.
void SheetInstantiatorAux::processCollapse() {
    const int k = measure->Attributes->Style->MultipleRest;
    nOfMeasuresToCollapse = k;
    const int count = static_cast<int>(measures->size());
    // The later measures lose their elements in the score itself. The second bound stops a run
    // that claims more measures than the score has.
    for (int j = i + 1; j < i + k && j < count; ++j) (*measures)[static_cast<size_t>(j)].MeasureElements.clear();

    // The pen already stands one start padding in, so taking off another leaves the same gap on
    // the right. A plain 333.3 wide measure gives 293.3 + 0 - 40 = 253.3; the bracket then covers
    // the middle 80 percent, from 0.1a to 0.9a.
    const float a = horizontalConfig.MaxSize + sheetConfig.MeasureEndPadding - sheetConfig.MeasureStartPadding;
    auto* text = createText(std::to_string(k),
                            pen() + Vector3{a / 2, sheetConfig.CollapsedEmptyMeasuresTextYOffset, 0},
                            sheetConfig.CollapsedEmptyMeasuresTextScale);
    if (auto* t = TextOf(text)) {
        t->pivot = {0.5f, 0.5f};
        t->settings().horizontalAlignment = engine::HorizontalAlignment::Center;
    }
    BracketedLines::CreateHBracket(parent(),
                                   {pen().x + 0.1f * a + 0.4f * a, pen().y + sheetConfig.CollapseBracketYOffset, pen().z},
                                   0.8f * a, sheetConfig.CollapseBracketHeight,
                                   sheetConfig.CollapseBracketMainLineThickness,
                                   sheetConfig.CollapseBracketSideLineThickness);
    if (measure->MeasureElements.empty()) {
        // One hidden rest of the whole run's first measure, which the player waits on. Without
        // any time signature yet the measure counts as 4/4.
        const int beats = ts && ts->BeatType > 0 ? ts->Beats : 4;
        const int beatType = ts && ts->BeatType > 0 ? ts->BeatType : 4;
        MusicXml::Note rest;
        rest.IsRest = true;
        // Divisions count parts of a quarter note, hence the factor 4 over the beat type. With 2
        // divisions in 6/8 the rest lasts 2 * 6 * 4 / 8 = 6.
        rest.Duration = static_cast<int>(static_cast<float>(nDivisions) * static_cast<float>(beats) * 4.0f /
                                         static_cast<float>(beatType));
        measure->MeasureElements.emplace_back(rest);
    }
}

// Relies on i and m as the last processMeasure left them, and on the pen still being at that
// measure's right edge for the end marker. A staff in the middle of the score spans the full
// width, centred on x = 0.
void SheetInstantiatorAux::endLine() {
    if (i < static_cast<int>(measures->size())) {
        createStaff(sheetConfig.SheetWidth, 0);
    } else {
        createEndMarker();
        const float n = static_cast<float>(sheetConfig.NOfMeasuresInLine);
        // Shortens the last staff to the slots in use and shifts it left to keep its left edge.
        // With 1 slot of 3 at width 333.3 it is 333.3 wide and centred at -333.3, so it covers
        // -500 to -166.7.
        createStaff(static_cast<float>(m) * widthOfMeasure, (static_cast<float>(m) - n) * widthOfMeasure / 2);
    }
    pen().y -= sheetConfig.StaffHeight + sheetConfig.StaffSpacingY;
}

void SheetInstantiatorAux::createStaff(float width, float x) {
    // One sprite serves every line of this layout; the length comes from the x scale alone.
    if (!staffSprite) staffSprite = StaffTextureGenerator::GenerateSprite(staffConfig);
    auto* go = engine::Templates::Instantiate(SheetTemplates::Staff, parent());
    go->transform()->setLocalScale({width, 1, 1});
    go->transform()->setLocalPosition({x, pen().y, 0});
    if (auto* r = go->GetComponent<engine::SpriteRenderer>()) r->setSprite(staffSprite);
}

// Gathers the harmonies standing before the next note and steps past that note, so one call
// matches one figure. At the end of the elements it returns what it has gathered, and further
// calls add nothing.
void SheetInstantiatorAux::setupAndAdvanceChords(size_t& elementIndex, std::vector<std::string>& chordList,
                                                 const MusicXml::MeasurePartWise& m) {
    const auto& elements = m.MeasureElements;
    while (elementIndex < elements.size()) {
        const auto& e = elements[elementIndex];
        if (std::holds_alternative<MusicXml::Note>(e)) break;
        if (const auto* h = std::get_if<MusicXml::Harmony>(&e)) chordList.push_back(h->ToString());
        ++elementIndex;
    }
    ++elementIndex;
}

void SheetInstantiatorAux::createChords(std::vector<std::string>& chordList, float endX, float lastChordsX,
                                        bool lastOverEnd) {
    const float n = static_cast<float>(chordList.size());
    if (n > 0) {
        // Two chords between x = 0 and x = 60 land at 30 and 60 when the last one belongs over the
        // end point, or at 20 and 40 when it must stay short of it.
        const float step = (endX - lastChordsX) / (lastOverEnd ? n : n + 1);
        for (size_t k = 0; k < chordList.size(); ++k) {
            const float x = lastChordsX + static_cast<float>(k + 1) * step;
            auto* go = createText(chordList[k], {x, pen().y + sheetConfig.ChordsTextYOffset, pen().z},
                                  sheetConfig.ChordsTextScale);
            if (auto* t = TextOf(go)) {
                t->pivot = {0.5f, 0.5f};
                t->settings().horizontalAlignment = engine::HorizontalAlignment::Center;
            }
        }
    }
    chordList.clear();
}

// Walks the figures and the measure's notes in parallel, counting on one figure per note in the
// same order. Chords before a note are spread from the previous chord position up to that note,
// the last of them exactly above it.
void SheetInstantiatorAux::processChords(const std::vector<engine::Ref<LastingEventObject>>& figures) {
    size_t index = 0;
    float lastX = pen().x;
    for (const auto& f : figures) {
        setupAndAdvanceChords(index, chords, *measure);
        // A null figure has no position to aim at, so its chords are dropped and lastX keeps its
        // value.
        if (!chords.empty() && f) {
            const float x = f->transform()->localPosition().x;
            createChords(chords, x, lastX, true);
            lastX = x;
        }
        chords.clear();
    }
    // Harmonies after the last note have no figure above which to end, so they are spaced out
    // before the measure's right padding.
    setupAndAdvanceChords(index, chords, *measure);
    if (!chords.empty())
        createChords(chords, measureStartX + widthOfMeasure - sheetConfig.MeasureEndPadding, lastX, false);
    chords.clear();
}

// Pairs each tie stop with the oldest open start of equal octave, step and alteration. A stop
// without such a start draws nothing, and events without a pitch, such as rests, are passed over.
void SheetInstantiatorAux::processNoteTies(const std::vector<engine::Ref<LastingEventObject>>& figures) {
    for (const auto& ref : figures) {
        LastingEventObject* f = ref.get();
        if (!f || !f->XmlEvent || !f->XmlEvent->Ties || !f->XmlEvent->Pitch) continue;
        const auto& pitch = *f->XmlEvent->Pitch;
        for (const auto& tie : *f->XmlEvent->Ties) {
            if (!tie.Type) continue;
            if (*tie.Type == "start") {
                tieStarters.push_back(ref);
            } else if (*tie.Type == "stop") {
                // Searching from the front matters for a note that both ends and starts a tie: if
                // its start is read first, the earlier note is still found before the note itself.
                for (auto it = tieStarters.begin(); it != tieStarters.end(); ++it) {
                    LastingEventObject* s = it->get();
                    if (!s || !s->XmlEvent || !s->XmlEvent->Pitch) continue;
                    const auto& sp = *s->XmlEvent->Pitch;
                    if (sp.Octave == pitch.Octave && sp.Step == pitch.Step && sp.Alter == pitch.Alter) {
                        FiguresInstantiator::CreateTieBetween(s, f, config, verticalConfig, xOfStaffStart,
                                                              xOfStaffEnd);
                        // Erasing invalidates the iterator, so the loop has to be left at once. It
                        // also ensures that one start serves one stop.
                        tieStarters.erase(it);
                        break;
                    }
                }
            }
        }
    }
}

GameObject* SheetInstantiatorAux::createText(const std::string& text, Vector3 position, float scale) {
    auto* go = engine::Templates::Instantiate(SheetTemplates::Text, parent());
    go->transform()->setLocalPosition(position);
    go->transform()->setLocalScale({scale, scale, 1});
    if (auto* t = TextOf(go)) t->setText(text);
    return go;
}

GameObject* SheetInstantiatorAux::createSeparator(float xScale, float xOffset) {
    auto* go = engine::Templates::Instantiate(SheetTemplates::Separator, parent());
    go->transform()->setLocalScale({xScale, staffConfig.HeightOfLinesSection(), 1});
    go->transform()->setLocalPosition({pen().x + xOffset, pen().y, pen().z});
    return go;
}

void SheetInstantiatorAux::createRepeatDot(float x, float y) {
    auto* go = engine::Templates::Instantiate(SheetTemplates::RepeatDot, parent());
    if (config.NoteSkinner) config.NoteSkinner->LoadDot(go->GetComponent<engine::SpriteRenderer>());
    // Read after the skin is loaded, so any scale set by the skinner counts. Multiplying y by the
    // same factor keeps the proportions: a scale of (2, 4) with target 35 gives k = 17.5 and (35,
    // 70). A zero x would make the division fail.
    Vector3 s = go->transform()->localScale();
    const float k = s.x != 0 ? sheetConfig.RepeatDotScale / s.x : sheetConfig.RepeatDotScale;
    go->transform()->setLocalScale({sheetConfig.RepeatDotScale, s.y * k, 1});
    go->transform()->setLocalPosition({x, y, pen().z});
}

// From the left: the thick line at the pen, the thin one 10 further, the dots at 24 with the
// defaults. The end marker mirrors this, so the dots face the repeated music in both.
void SheetInstantiatorAux::createRepeatStartMarker() {
    const float x = pen().x, y = pen().y;
    const float dx = x + sheetConfig.ThinSeparatorXOffset + sheetConfig.RepeatDotXOffset;
    createRepeatDot(dx, y + sheetConfig.RepeatDotYOffset);
    createRepeatDot(dx, y - sheetConfig.RepeatDotYOffset);
    createSeparator(sheetConfig.ThinSeparatorXScale, sheetConfig.ThinSeparatorXOffset);
    createSeparator(sheetConfig.ThickSeparatorXScale, 0);
}

void SheetInstantiatorAux::createRepeatEndMarker() {
    const float x = pen().x, y = pen().y;
    const float dx = x - sheetConfig.ThinSeparatorXOffset - sheetConfig.RepeatDotXOffset;
    createRepeatDot(dx, y + sheetConfig.RepeatDotYOffset);
    createRepeatDot(dx, y - sheetConfig.RepeatDotYOffset);
    createSeparator(sheetConfig.ThinSeparatorXScale, -sheetConfig.ThinSeparatorXOffset);
    createSeparator(sheetConfig.ThickSeparatorXScale, 0);
}

void SheetInstantiatorAux::createEndMarker() {
    createSeparator(sheetConfig.ThinSeparatorXScale, -sheetConfig.ThinSeparatorXOffset);
    createSeparator(sheetConfig.ThickSeparatorXScale, 0);
}

// Run for the first measure only. It adds a start padding of its own before the clef, on top of
// the one processMeasure adds after all the signs.
void SheetInstantiatorAux::processClef() {
    pen().x += sheetConfig.MeasureStartPadding;
    horizontalConfig.MaxSize -= sheetConfig.MeasureStartPadding;
    auto* clef = engine::Templates::Instantiate(SheetTemplates::Clef, parent());
    if (config.NoteSkinner) config.NoteSkinner->LoadClef(clef->GetComponent<engine::SpriteRenderer>());
    Vector3 s = clef->transform()->localScale();
    // Fits the height to the staff and lets the width follow. A scale of (1, 2) on a 180 staff
    // gives k = 90 and a width of 90, and the margin taken below is then 36.
    float k = s.y != 0 ? sheetConfig.StaffHeight / s.y : sheetConfig.StaffHeight;
    clef->transform()->setLocalScale({s.x * k, sheetConfig.StaffHeight, 1});
    clef->transform()->setLocalPosition(pen());

    auto* octave = engine::Templates::Instantiate(SheetTemplates::OctaveHigher, parent());
    if (config.NoteSkinner) config.NoteSkinner->LoadOctaveHigher(octave->GetComponent<engine::SpriteRenderer>());
    s = octave->transform()->localScale();
    k = s.y != 0 ? sheetConfig.OctaveHigherScale / s.y : sheetConfig.OctaveHigherScale;
    octave->transform()->setLocalScale({s.x * k, sheetConfig.OctaveHigherScale, 1});
    octave->transform()->setLocalPosition(pen() + Vector3{sheetConfig.OctaveHigherOffset.x, sheetConfig.OctaveHigherOffset.y, 0});

    const float margin = clef->transform()->localScale().x * sheetConfig.ClefMarginPercentage;
    pen().x += margin;
    horizontalConfig.MaxSize -= margin;
}

// Handles start repeats and the brackets over numbered endings. Barlines are all read before the
// bracket is drawn, because one measure can both start and stop an ending and needs a single
// bracket with both hooks.
void SheetInstantiatorAux::processRepeatEndings() {
    const float x0 = pen().x;
    bool metStart = false;
    if (measure->Barlines) {
        float reserved = 0, forward = 0;
        bool bracket = false, beginHook = false, endHook = false, shortened = false;
        for (const auto& b : *measure->Barlines) {
            if (b.Repeat) {
                if (b.Repeat->Direction && *b.Repeat->Direction == "forward") {
                    hasStartRepeat = true;
                    createRepeatStartMarker();
                    forward += sheetConfig.SpaceAfterRepeatMarkers;
                }
                // Space is reserved for end repeats too, but only forward ones move the pen: an
                // end repeat needs its room on the right, where processRepeatEndMarker draws it
                // later.
                reserved += sheetConfig.SpaceAfterRepeatMarkers;
            }
            if (b.Ending) {
                bracket = true;
                const std::string type = b.Ending->Type.value_or("");
                if (type == "start") {
                    createText(std::to_string(b.Ending->Number),
                               pen() + Vector3{sheetConfig.RepeatEndingTextXOffset, sheetConfig.RepeatEndingTextYOffset, 0},
                               sheetConfig.RepeatEndingTextScale);
                    beginHook = true;
                    isInsideRepeatEnding = true;
                    metStart = true;
                } else if (type == "stop") {
                    endHook = true;
                    shortened = true;
                    isInsideRepeatEnding = false;
                } else if (type == "discontinue") {
                    // A discontinued ending is shortened like a stopped one but gets no end hook,
                    // so its bracket stays open on the right.
                    shortened = true;
                    isInsideRepeatEnding = false;
                }
            }
        }
        if (bracket) {
            // The 3 percent leaves a gap before a following ending's bracket, about 10 units in a
            // measure 333 wide.
            const float w = widthOfMeasure * (shortened ? 0.97f : 1.0f);
            BracketedLines::CreateBracket(parent(), {x0 + w / 2, pen().y + sheetConfig.RepeatEndingLineYOffset, pen().z}, w,
                                          sheetConfig.RepeatEndingBracketHeight, sheetConfig.RepeatEndingLineYScale,
                                          beginHook, endHook);
        }
        horizontalConfig.MaxSize -= reserved;
        pen().x += forward;
    }
    // Carries the plain bar over measures inside an ending that have no start of their own.
    // Without the metStart test a starting measure would get a second bar.
    if (!metStart && isInsideRepeatEnding)
        BracketedLines::CreateBracket(parent(),
                                      {pen().x + widthOfMeasure / 2, pen().y + sheetConfig.RepeatEndingLineYOffset, pen().z},
                                      widthOfMeasure, sheetConfig.RepeatEndingBracketHeight,
                                      sheetConfig.RepeatEndingLineYScale, false, false);
}

void SheetInstantiatorAux::processTempo() {
    if (!measure->Direction || !measure->Direction->DirectionType || !measure->Direction->DirectionType->Metronome)
        return;
    const auto& mark = *measure->Direction->DirectionType->Metronome;
    // An unchanged mark is not printed again; only a new beat unit or speed is shown. Tempo text
    // sits above the staff and takes no width.
    if (tempo && tempo->BeatUnit == mark.BeatUnit && tempo->PerMinute == mark.PerMinute) return;
    tempo = mark;
    createText(FloatText(mark.PerMinute) + "bpm", pen() + Vector3{0, sheetConfig.TempoTextYOffset, 0},
               sheetConfig.TempoTextScale);
}

void SheetInstantiatorAux::processTimeSignature() {
    if (!measure->Attributes || !measure->Attributes->Time) return;
    const auto& time = *measure->Attributes->Time;
    if (ts && ts->Beats == time.Beats && ts->BeatType == time.BeatType) return;
    ts = time;
    // In the first measure the clef's margin already separates the digits, unless a start repeat
    // was drawn in between. This is why processRepeatEndings has to run first.
    if (i > 0 || hasStartRepeat) {
        pen().x += sheetConfig.PaddingBeforeTimeSignature;
        horizontalConfig.MaxSize -= sheetConfig.PaddingBeforeTimeSignature;
    }
    createText(std::to_string(time.Beats), pen() + Vector3{0, sheetConfig.TimeSignatureUpperOffset, 0},
               sheetConfig.TimeSignatureTextScale);
    auto* lower = createText(std::to_string(time.BeatType), pen() + Vector3{0, sheetConfig.TimeSignatureLowerOffset, 0},
                             sheetConfig.TimeSignatureTextScale);
    // The digit's scale in the sheet's own units (its world scale over the sheet's), so the
    // layout is the same at every screen size and panel scale.
    const float unit = parent() ? parent()->lossyScale().x : 1.0f;
    // With digits scaled to 0.5 and a space setting of 120 this reserves 60 units. The zero test
    // covers a parent scaled to nothing.
    const float room = lower->transform()->lossyScale().x / (unit != 0 ? unit : 1.0f) * sheetConfig.TimeSignatureSpace;
    pen().x += room;
    horizontalConfig.MaxSize -= room;
}

// Needs the pen at the measure's right edge, so processMeasure calls it after moving there. Start
// repeats were drawn at the left by processRepeatEndings.
void SheetInstantiatorAux::processRepeatEndMarker() {
    if (!measure->Barlines) return;
    for (const auto& b : *measure->Barlines)
        if (b.Repeat && b.Repeat->Direction && *b.Repeat->Direction == "backward") createRepeatEndMarker();
}

// ---- the view ----

void SheetInstantiator::Awake() {
    Events::AddListener<OnSheetPlayingPositionChangedEvent>(this, &SheetInstantiator::onPositionChanged);
    listening_ = true;
}

void SheetInstantiator::OnDestroy() {
    if (listening_) Events::RemoveListener<OnSheetPlayingPositionChangedEvent>(this, &SheetInstantiator::onPositionChanged);
    listening_ = false;
}

// A null score is accepted: it logs an error and empties the sheet. Any other score is laid out at
// once, replacing the previous sheet.
void SheetInstantiator::LoadScore(std::shared_ptr<MusicXml::ScorePartWise> newScore) {
    score = std::move(newScore);
    wasLoadedFromFileAtLeastOnce = true;
    if (!score) {
        engine::Log::Error("ERROR: Music track has no MusicXML file for sheet. Displaying blank.");
        if (Transform* p = SheetElementsParent.get())
            while (p->childCount() > 0) engine::Object::DestroyImmediate(p->GetChild(p->childCount() - 1)->gameObject());
        sheetObjs.clear();
        return;
    }
    build();
}

// Rebuilds everything from the current score. The order counts: the area's width must be known
// before the pen is placed, and the staff sizes updated before the note spot height is read. The
// last layout left the pen and MaxSize changed, so both are set anew.
void SheetInstantiator::build() {
    Transform* p = SheetElementsParent.get();
    if (!p) p = transform();
    while (p->childCount() > 0) engine::Object::DestroyImmediate(p->GetChild(p->childCount() - 1)->gameObject());
    sheetObjs.clear();
    if (SheetArea) SheetConfig.SheetWidth = SheetArea->rect().width;
    StaffConfig.UpdateSizes(SheetConfig.StaffHeight);
    GeneralConfig.Parent = p;
    GeneralConfig.InitialPosition.x = -SheetConfig.SheetWidth / 2;
    GeneralConfig.InitialPosition.y = -SheetConfig.StaffHeight / 2;
    GeneralConfig.Setup();
    HorizontalConfig.MaxSize = SheetConfig.SheetWidth;
    VerticalConfig.NoteSpotHeight = StaffConfig.NoteSpotHeightInWorld();
    // Stops before the layout, which would otherwise divide by this number. The old sheet is
    // already gone by now, so the view stays blank.
    if (SheetConfig.NOfMeasuresInLine <= 0) {
        engine::Log::Error("Invalid config!");
        return;
    }
    SheetInstantiatorAux aux(score, SheetConfig, StaffConfig, GeneralConfig, HorizontalConfig, VerticalConfig);
    lastHeight_ = aux.CreateSheet();
    sheetObjs = std::move(aux.sheetObjs);
    if (SheetArea)
        SheetArea->setSizeDelta({SheetConfig.SheetWidth, lastHeight_ + SheetAreaTopPadding + SheetAreaBottomPadding});
    // Position 1 is the top of the sheet, so a new score is shown from its first line.
    if (ScrollRect) ScrollRect->setVerticalNormalizedPosition(1);
}

// Does nothing without a score or a player. It falls back to the same parent as build, so the
// player works in the space the figures were placed in. For a 180 staff and the default multiplier
// the size pair is {90, 135}.
void SheetInstantiator::PlayScore() {
    if (!score || !SheetPlayer) return;
    Transform* p = SheetElementsParent.get();
    if (!p) p = transform();
    SheetPlayer->Play(score, sheetObjs, p, &GeneralConfig,
                      {SheetConfig.StaffHeight * PlayingStickScaleMult, SheetConfig.StaffHeight * 3 * 0.25f},
                      SheetConfig.NOfMeasuresInLine, SheetConfig.StaffHeight, SheetConfig.StaffSpacingY);
}

void SheetInstantiator::RestartScore() {
    if (SheetPlayer) SheetPlayer->Stop();
    PlayScore();
}

void SheetInstantiator::PauseScore() {
    if (SheetPlayer) SheetPlayer->Pause();
}

void SheetInstantiator::StopScore() {
    if (SheetPlayer) SheetPlayer->Stop();
}

bool SheetInstantiator::IsScoreStopped() const { return !SheetPlayer || SheetPlayer->IsStopped(); }

// Recolours the existing notes without a new layout. Setup runs between flipping the flag and
// reading NoteSkinner, so the notes are skinned after the general config has taken in the change.
void SheetInstantiator::ToggleColors() {
    GeneralConfig.IsColoredSheet = !GeneralConfig.IsColoredSheet;
    GeneralConfig.Setup();
    for (auto& list : sheetObjs)
        for (auto& f : list) {
            LastingEventObject* o = f.get();
            // Compares the exact dynamic type, so objects of classes derived from NoteEventObject
            // are left out too. The match is what makes the static_cast valid.
            if (o && typeid(*o) == typeid(NoteEventObject))
                static_cast<NoteEventObject*>(o)->Skin(GeneralConfig.NoteSkinner.get());
        }
}

// Scrolls smoothly to the playing position. Both divisors are checked first, since an unsized area
// or one made of padding alone would give no usable target.
void SheetInstantiator::onPositionChanged(const OnSheetPlayingPositionChangedEvent& e) {
    engine::ScrollRect* view = ScrollRect.get();
    if (!view || !SheetArea) return;
    const float h = SheetArea->rect().height;
    const float usable = h - SheetAreaTopPadding - SheetAreaBottomPadding;
    if (h <= 0 || usable == 0) return;
    // Positions grow negative going down the sheet, so the target falls from the top's share
    // towards 0. With h = 1040 and the default paddings usable is 440, and y = -90 gives -0.205 +
    // 1 - 0.481, about 0.31.
    const float target = e.Position.y / usable + 1 - SheetAreaTopPadding / h;
    if (engine::Mathf::Approximately(view->verticalNormalizedPosition(), target)) return;
    // The tween runs on after this call, so its callbacks hold a Ref they can test instead of a
    // bare pointer to a view that may be destroyed meanwhile.
    engine::Ref<engine::ScrollRect> ref(view);
    // Ends the previous scroll first, or two tweens would pull the view towards different targets.
    followTween_.Kill();
    followTween_ = engine::DOTween::To([ref] { return ref ? ref->verticalNormalizedPosition() : 0.0f; },
                                       [ref](float v) {
                                           if (ref) ref->setVerticalNormalizedPosition(v);
                                       },
                                       target, 0.5f);
}

}  // namespace tovrik
