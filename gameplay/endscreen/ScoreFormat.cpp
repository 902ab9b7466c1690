/*
 * Turns scores, ratios and times into display text without using the locale for rounding or
 * padding; values that are not finite are shown as 0.
 */
#include "gameplay/endscreen/ScoreFormat.h"

#include <cfenv>
#include <cmath>
#include <cstdio>

namespace tovrik::ScoreFormat {

double RoundHalfEven(double value) {
    // Examples: 2.5 gives 2 and 3.5 gives 4.
    if (!std::isfinite(value)) return 0;
    // The default rounding mode rounds halves to even; set it in case a library left another.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    // The rounding mode belongs to the whole thread, so the caller's is put back.
    if (mode != FE_TONEAREST) std::fesetround(mode);
    return r;
}

// For example, 0.8125 becomes 812.5, then 812, and returns 0.812.
double RoundRatio(double ratio) { return RoundHalfEven(ratio * 1000.0) / 1000.0; }

std::string Whole(double value) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0f", RoundHalfEven(value) + 0.0);  // + 0.0: no "-0"
    return buf;
}

std::string Percentage(double ratio) {
    if (!std::isfinite(ratio)) ratio = 0;
    // A custom "0.#" format rounds its last digit half away from zero.
    const double tenths = std::round(ratio * 1000.0);
    char buf[48];
    // 0.7 gives 700 tenths and prints "70%"; 0.695 gives 695 and prints "69.5%".
    if (std::fmod(tenths, 10.0) == 0) std::snprintf(buf, sizeof buf, "%.0f%%", tenths / 10.0 + 0.0);
    else std::snprintf(buf, sizeof buf, "%.1f%%", tenths / 10.0);
    return buf;
}

std::string MinutesSeconds(int seconds) {
    if (seconds < 0) seconds = 0;
    char buf[32];
    // 125 gives "02:05"; from 100 minutes on the first part simply grows wider.
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

std::string Format(std::string text, const std::string& a0, const std::string& a1) {
    const std::string args[2] = {a0, a1};
    for (int i = 0; i < 2; ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search resumes behind the inserted text, so an argument containing its own mark
        // cannot loop forever.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + args[i].size()))
            text.replace(at, mark.size(), args[i]);
    }
    return text;
}

}  // namespace tovrik::ScoreFormat
