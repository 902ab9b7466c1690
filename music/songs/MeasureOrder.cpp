/*
 * Turns the written measures of a part into the list of visits in playing order. Walk moves an
 * index through the score and keeps the state of the current repeat, the count of a running
 * multi-measure rest and a flag for jumps; the small helpers read the signs it acts on from each
 * measure. Signs that are absent in the score simply count as not set.
 */
#include "music/songs/MeasureOrder.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace tovrik {
using namespace MusicXml;

namespace {
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts are needed since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool HasRepeat(const MeasureBase& measure, std::string_view direction) {
    if (!measure.Barlines) return false;
    return std::any_of(measure.Barlines->begin(), measure.Barlines->end(), [&](const Barline& b) {
        return b.Repeat && b.Repeat->Direction && EqualsIgnoringCase(*b.Repeat->Direction, direction);
    });
}
}  // namespace

bool MeasureOrder::HasRepeatStart(const MeasureBase& measure) { return HasRepeat(measure, "forward"); }
bool MeasureOrder::HasRepeatEnd(const MeasureBase& measure) { return HasRepeat(measure, "backward"); }

bool MeasureOrder::HasEnding(const MeasureBase& measure) {
    if (!measure.Barlines) return false;
    return std::any_of(measure.Barlines->begin(), measure.Barlines->end(),
                       [](const Barline& b) { return b.Ending.has_value(); });
}

int MeasureOrder::MultipleRest(const MeasureBase& measure) {
    return measure.Attributes && measure.Attributes->Style ? measure.Attributes->Style->MultipleRest : 0;
}

// Take measures 0 to 3 with a forward repeat on 0, a first ending and backward repeat on 2, and a
// second ending on 3. The visits are 0, 1, 2, 0, 1, 3, with afterJump set on the second 0 and on
// 3.
std::vector<MeasureVisit> MeasureOrder::Walk(const std::vector<MeasurePartWise>& measures) {
    std::vector<MeasureVisit> order;
    RepeatData r;
    int multipleRestCount = 0;  // measures still covered by a multi-measure rest
    bool jumped = false;
    const int count = static_cast<int>(measures.size());
    for (int i = 0; i < count;) {
        const MeasurePartWise& measure = measures[static_cast<size_t>(i)];
        if (!r.IsRepeating) {
            // This runs before the backward sign is tested, so a measure carrying both signs
            // repeats itself.
            if (HasRepeatStart(measure)) r.RepeatStartIndex = i;
        } else if (r.RepeatEndIndex < i) {  // the second pass has left the repeated stretch
            r = {};
            if (HasRepeatStart(measure)) r.RepeatStartIndex = i;
        }
        int next = i + 1;
        bool skipped = false;
        if (r.IsRepeating) {
            if (HasEnding(measure)) {
                next = r.RepeatEndIndex + 1;
                skipped = true;
            }
        } else if (HasRepeatEnd(measure)) {
            r.IsRepeating = true;
            r.RepeatEndIndex = i;
            next = r.RepeatStartIndex;
        }
        if (!skipped) {
            int rest = MultipleRest(measure);
            // A count of 3 on measure 5 makes 5, 6 and 7 whole rests, the counter going 3, 2, 1,
            // 0, and measure 8 plays again.
            if (rest != 0) multipleRestCount = rest;
            else rest = multipleRestCount;
            const bool wholeRest = rest > 0 || measure.MeasureElements.empty();
            if (wholeRest && multipleRestCount >= 1) --multipleRestCount;
            order.push_back({i, jumped, wholeRest});
            // Cleared only when a visit is recorded, so a jump over a left-out measure still marks
            // the next one played.
            jumped = false;
        }
        // A left-out volta counts as a jump: what is in force after it is replayed in score order.
        if (skipped || next != i + 1) jumped = true;
        i = next;
    }
    return order;
}

}  // namespace tovrik
