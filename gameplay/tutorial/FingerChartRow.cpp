/*
 * Works out where the chart's small monsters stand, which picture and ledger lines each one gets,
 * and how wide the scrolled row must be. Compute walks the naturals and then the accidentals with
 * one running cursor, asking LedgerLineHeights about each name and summing a content width on the
 * way. CleanEndWidth and ShowsWhole work on the horizontal extents of finished drawings and keep a
 * view's edge from cutting through one. These functions hold no state between calls. MiniDudad
 * applies a picture, a sign and a position to one toggle.
 */
#include "gameplay/tutorial/FingerChartRow.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "music/notes/Flute.h"
#include "music/notes/Notes.h"

namespace tovrik {

namespace {
template <size_t N>
bool Contains(const std::array<const char*, N>& names, std::string_view name) {
    // Each comparison goes through string_view, so names match by their characters and not by
    // pointer.
    return std::find(names.begin(), names.end(), name) != names.end();
}
// Case matters: the natural "B" is upper case, so it does not count as flat.
bool IsFlatName(std::string_view name) { return name.find('b') != std::string_view::npos; }
}  // namespace

bool FingerChartRow::IsSameLine(std::string_view name) { return Contains(sameLineNotes, name); }
bool FingerChartRow::IsPairEnd(std::string_view name) { return Contains(pairEndNotes, name); }

std::vector<float> FingerChartRow::LedgerLineHeights(const std::string& name) {
    const int octave = Flute::FluteIndexToOctave(Flute::NameToFluteIndex(name));
    const int pitchClass = ((Notes::NameToIndex(name) % 12) + 12) % 12;
    // Db and C# share a pitch class and would get the same tone, so a flat name moves one step up
    // to its own letter.
    const int tone = Notes::SemitoneToTone(pitchClass) + (IsFlatName(name) ? 1 : 0);
    int n = 0;
    float direction = 0;
    if (octave < 5 || (octave == 5 && tone == 0)) {
        direction = 1;
        // n counts staff steps from the note to the nearest ledger line position. Octave 5, tone 0
        // gives 0 and one line at height 0; octave 4, tone 6 gives 1 and one line at 50, above the
        // note.
        n = 35 - 7 * octave - tone;
    } else if (octave > 6 || (octave == 6 && tone > 4)) {
        direction = -1;
        n = tone + 7 * octave - 47;
    } else {
        return {};
    }
    std::vector<float> heights;
    float height = 0;
    // An odd interval puts the note between lines: the first line sits half a step away.
    if (n % 2 != 0) {
        height = 50 * direction;
        n -= 1;
    }
    for (; n >= 0; n -= 2, height += 100 * direction) heights.push_back(height);
    return heights;
}

FingerChartRow::Layout FingerChartRow::Compute(float toggleWidth, float toggleScaleX) {
    Layout layout;
    engine::Vector3 cursor = firstNotePosition;
    float offsetX = startOffsetX;
    float offsetY = startOffsetY;
    float width = 0;
    const float toggleSpan = toggleWidth * toggleScaleX;

    for (size_t i = 0; i < orderedMainNotes.size(); ++i) {
        if (i > 0) cursor = cursor + engine::Vector3{offsetX, offsetY, 0};
        Entry e;
        e.name = orderedMainNotes[i];
        e.spriteName = e.name;
        e.position = cursor;
        e.natural = true;
        e.ledgerLineHeights = LedgerLineHeights(e.name);
        width += toggleSpan + 2;
        e.contentWidthAfter = width;
        layout.entries.push_back(std::move(e));
    }

    cursor.x += gapAfterNaturals;
    for (size_t i = 0; i < orderedSharpNotes.size(); ++i) {
        const std::string name = orderedSharpNotes[i];
        if (i == 0) {
            cursor.y = firstNotePosition.y;
            cursor.z = 0;
            layout.barLineX = cursor.x - (offsetX + 50);
        } else {
            offsetY = IsSameLine(name) ? 0 : startOffsetY;
            cursor.x += offsetX + 50;
            cursor.y += offsetY;
        }
        Entry e;
        e.name = name;
        e.spriteName = (i > 0 && IsSameLine(name)) ? std::string(orderedSharpNotes[i - 1]) : name;
        e.position = cursor;
        e.natural = false;
        e.ledgerLineHeights = LedgerLineHeights(name);
        // Set after the entry is placed, so it shapes the step to the next one. From C# to Db x
        // grows by 85 + 50 = 135; Db doubles the offset, so D# follows 170 + 50 = 220 later. No
        // two pair ends are neighbours, so the doubling never builds up.
        offsetX = IsPairEnd(name) ? offsetX * 2 : startOffsetX;
        width += toggleSpan + 6 + 55;
        if (IsPairEnd(name) && i + 1 < orderedSharpNotes.size()) width += 85;
        e.contentWidthAfter = width;
        layout.entries.push_back(std::move(e));
    }
    return layout;
}

float FingerChartRow::CleanEndWidth(std::vector<Span> spans, float width, float viewWidth) {
    if (spans.empty()) return width;
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    // Drawings that touch one another make one block; a view may only begin between blocks.
    std::vector<Span> blocks;
    for (const Span& s : spans) {
        if (!blocks.empty() && s.from <= blocks.back().to) blocks.back().to = std::max(blocks.back().to, s.to);
        else blocks.push_back(s);
    }
    const float last = blocks.back().to;
    const float edge = width - viewWidth;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (edge <= blocks[i].from || edge >= blocks[i].to) continue;
        // Begin the view halfway through the gap before the block it would cut, or, when that
        // would lose the last drawing, through the gap after it.
        const float gapStart = i > 0 ? blocks[i - 1].to : std::min(0.0f, blocks[i].from);
        // With blocks 0-80, 100-180 and 200-280, a view of 150 and a width of 300, the edge at 150
        // cuts the second block. The gap before it gives 90 + 150 = 240, short of 280, so the gap
        // after it is used: 190 + 150 = 340.
        const float before = (gapStart + blocks[i].from) / 2 + viewWidth;
        if (before >= last) return before;
        if (i + 1 < blocks.size()) return (blocks[i].to + blocks[i + 1].from) / 2 + viewWidth;
        return width;
    }
    return width;
}

bool FingerChartRow::ShowsWhole(const std::vector<Span>& spans, float from, float to) {
    for (const Span& s : spans) {
        // Strict comparisons: a drawing that merely ends at the view's edge does not touch it.
        const bool touches = s.to > from && s.from < to;
        if (touches && (s.from < from || s.to > to)) return false;
    }
    return true;
}

void MiniDudad::SetupDudad(std::shared_ptr<engine::Sprite> sprite, const std::string& noteName,
                           engine::Vector3 position) {
    if (Background) Background->setSprite(std::move(sprite));
    if (engine::Image* sign = AccidentalIndicator.get()) {
        if (noteName.find('#') != std::string::npos) {
            sign->gameObject()->SetActive(true);
            sign->setSprite(SharpIcon);
        } else if (IsFlatName(noteName)) {
            sign->gameObject()->SetActive(true);
            sign->setSprite(FlatIcon);
            auto* rt = static_cast<engine::RectTransform*>(sign->transform());
            rt->setSizeDelta({160, 160});
            engine::Vector3 p = rt->localPosition();
            rt->setLocalPosition({p.x, 47, p.z});
        } else {
            sign->gameObject()->SetActive(false);
        }
    }
    transform()->setLocalPosition(position);
}

void MiniDudad::SetToggleGroup(engine::ToggleGroup* group) {
    if (auto* toggle = GetComponent<engine::Toggle>()) toggle->setGroup(group);
}

}  // namespace tovrik
