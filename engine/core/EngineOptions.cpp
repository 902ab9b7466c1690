/*
 * Turns command-line arguments into an EngineOptions in one pass from left to right. An option
 * that takes a value pulls the next argument through a shared lambda, and texts are stored after
 * their checks while numbers are parsed straight into their fields and checked there. The first
 * bad argument ends the pass with false and a message in error. Whatever was stored by then stays
 * in out, so out is complete only after true. A repeated option overwrites the earlier value.
 */
#include "engine/core/EngineOptions.h"

#include <charconv>
#include <cmath>

namespace engine {
namespace {
// The end check makes the whole string count: "60x" fails although out already holds 60.
// from_chars takes no leading blanks and no plus sign, and an empty string fails too.
bool ToInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
// stod throws when there is no number or it is out of range, and the catch turns both into false.
// It also reads "inf" and "nan", which isfinite refuses.
bool ToDouble(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}
}  // namespace

std::string EngineOptions::Usage() {
    return "Options:\n"
           "  --video sdl|null        window backend\n"
           "  --audio sdl|null        audio backend\n"
           "  --storage DIR           storage folder\n"
           "  --resources DIR         built-in resources folder\n"
           "  --frames N              run N frames, then quit\n"
           "  --fixed-dt S            fixed frame time in seconds\n"
           "  --input-script FILE     replay timed input\n"
           "  --mic-file FILE         feed a WAV file into the microphone\n"
           "  --screenshot FILE       write the last frame as PNG\n"
           "  --size WxH              window size\n";
}

bool EngineOptions::Parse(const std::vector<std::string>& args, EngineOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop's own ++i then steps past it to the next option.
        // Whatever follows is taken as the value, even text that starts with dashes.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = "Option " + a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--video" || a == "--audio") {
            if (!value(v)) return false;
            if (v != "sdl" && v != "null" && v != "auto") {
                error = "Option " + a + " takes sdl or null, not '" + v + "'";
                return false;
            }
            (a == "--video" ? out.video : out.audio) = v;
        } else if (a == "--storage") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "Option --storage needs a folder";  // not the current one by accident
                return false;
            }
            out.storage = v;
        } else if (a == "--resources") {
            if (!value(v)) return false;
            out.resources = v;
        } else if (a == "--input-script") {
            if (!value(v)) return false;
            out.inputScript = v;
        } else if (a == "--mic-file") {
            if (!value(v)) return false;
            out.micFile = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            out.screenshot = v;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            // Zero passes. The default of -1 cannot be given here, so a negative count in out
            // means the option was not used.
            if (!ToInt(v, out.frames) || out.frames < 0) {
                error = "Option --frames takes a whole number of frames, not '" + v + "'";
                return false;
            }
        } else if (a == "--fixed-dt") {
            if (!value(v)) return false;
            // Zero is refused because fixedDt uses it for the wall clock; the upper end is
            // included, so 1 passes and 1.5 does not.
            if (!ToDouble(v, out.fixedDt) || out.fixedDt <= 0 || out.fixedDt > 1) {
                error = "Option --fixed-dt takes seconds between 0 and 1, not '" + v + "'";
                return false;
            }
        } else if (a == "--size") {
            if (!value(v)) return false;
            // Splits at the first x: "1280x720" gives x = 4, then "1280" and "720". A second x
            // stays in the height part, where ToInt refuses it. Both sides must lie in 64 to
            // 16384, ends included.
            size_t x = v.find('x');
            if (x == std::string::npos || !ToInt(v.substr(0, x), out.width) || !ToInt(v.substr(x + 1), out.height) ||
                out.width < 64 || out.height < 64 || out.width > 16384 || out.height > 16384) {
                error = "Option --size takes WIDTHxHEIGHT, not '" + v + "'";
                return false;
            }
        } else if (a == "--help" || a == "-h") {
            // Help ends parsing the way an error does, with the usage text as the message; later
            // arguments are not looked at.
            error = Usage();
            return false;
        } else {
            error = "Unknown option '" + a + "'\n" + Usage();
            return false;
        }
    }
    return true;
}

}  // namespace engine
