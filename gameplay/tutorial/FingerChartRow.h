#pragma once
// The finger chart's row of small note monsters: 13 naturals rising like notes on a staff,
// a bar line, then the 10 sharp and flat pitches under both of their names.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

namespace tovrik {

struct FingerChartRow {
    static constexpr std::array<const char*, 13> orderedMainNotes = {"C",  "D",  "E",  "F",  "G",  "A", "B",
                                                                     "C6", "D6", "E6", "F6", "G6", "A6"};
    static constexpr std::array<const char*, 20> orderedSharpNotes = {
        "C#",  "Db",  "D#",  "Eb",  "F#",  "Gb",  "G#",  "Ab",  "A#",  "Bb",
        "C#6", "Db6", "D#6", "Eb6", "F#6", "Gb6", "G#6", "Ab6", "A#6", "Bb6"};
    // Drawn at the height, and with the picture, of the name before them.
    static constexpr std::array<const char*, 6> sameLineNotes = {"D#", "G#", "A#", "D#6", "G#6", "A#6"};
    // A wider gap follows them.
    static constexpr std::array<const char*, 10> pairEndNotes = {"Db", "Eb", "Gb", "Ab", "Bb",
                                                                 "Db6", "Eb6", "Gb6", "Ab6", "Bb6"};

    static constexpr engine::Vector3 firstNotePosition{50, -220, 0};
    static constexpr float startOffsetX = 85;
    static constexpr float startOffsetY = 32;
    static constexpr float gapAfterNaturals = 255;
    static constexpr float barLineScaleX = 1.75f;

    struct Entry {
        std::string name;
        std::string spriteName;  // the mini-monster picture it shows
        engine::Vector3 position;
        bool natural = true;
        std::vector<float> ledgerLineHeights;  // local heights, in drawing order
        float contentWidthAfter = 0;           // the row content's width once this toggle is placed
    };
    struct Layout {
        std::vector<Entry> entries;
        float barLineX = 0;
    };

    static bool IsSameLine(std::string_view name);
    static bool IsPairEnd(std::string_view name);
    // Positions, pictures, ledger lines and content widths for toggles of the given width
    // and horizontal scale.
    static Layout Compute(float toggleWidth, float toggleScaleX);
    static std::vector<float> LedgerLineHeights(const std::string& name);

    // What a toggle draws across the row (monster, sign, ledger lines), left to right.
    struct Span {
        float from = 0, to = 0;
    };
    // The content width nearest `width`, never short of the last span, whose last view (the
    // `viewWidth` at its end) begins between two toggles' drawings rather than through one.
    static float CleanEndWidth(std::vector<Span> spans, float width, float viewWidth);
    // Whether a view from `from` to `to` shows every drawing it touches whole.
    static bool ShowsWhole(const std::vector<Span>& spans, float from, float to);
};

// One toggle of the row: the monster picture and its sharp or flat sign.
class MiniDudad : public engine::Component {
public:
    engine::Ref<engine::Image> Background;
    engine::Ref<engine::Image> AccidentalIndicator;
    std::shared_ptr<engine::Sprite> SharpIcon, FlatIcon;

    void SetupDudad(std::shared_ptr<engine::Sprite> sprite, const std::string& noteName, engine::Vector3 position);
    void SetToggleGroup(engine::ToggleGroup* group);

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
