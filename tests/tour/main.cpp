// tovrik-tour: pictures of every scene and dialog, with what looks broken on each.
// Usually started through tools/tour.sh, which builds it first.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/localization/LanguageZone.h"
#include "tests/tour/Tour.h"

namespace {

constexpr const char* kUsage =
    "usage: tovrik-tour [--zone Z[,Z..]] [--size WxH[,WxH..]] [--screen LIST] [--out DIR] [--list]\n"
    "  --zone    language zones (en-GB, de-DE, ...; default en-GB); 'all' for every offered zone,\n"
    "            'longest' for the one whose texts run longest\n"
    "  --size    screen sizes (default 1280x720,1024x768,2340x1080)\n"
    "  --screen  stops by number, name or name prefix, comma separated (default: all)\n"
    "  --out     picture folder (default build/tour of the source tree)\n"
    "  --list    print the stops and quit\n";

// Cuts the list at its commas and drops empty pieces: "a,,b" gives a and b, and an empty string
// gives nothing. The last piece has no comma after it, so the end of the string stands in for one.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= s.size()) {
        size_t comma = s.find(',', at);
        if (comma == std::string::npos) comma = s.size();
        if (comma > at) out.push_back(s.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tovrik;
    std::vector<LanguageZone> zones{LanguageZone::en_gb};
    std::vector<tour::ScreenSize> sizes = tour::kScreenSizes;
    std::string screens;
    std::filesystem::path out = std::filesystem::path(TOVRIK_SOURCE_DIR) / "build" / "tour";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the current option and moves i onto it, so the loop does not
        // read it again as an option. With nothing left to take, the program ends here with code
        // 2, so callers need no check.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n%s", a.c_str(), kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--zone") {
            // The given list replaces the default zone, and a later --zone replaces an earlier
            // one.
            zones.clear();
            for (const std::string& z : Split(value())) {
                if (z == "longest") {
                    zones.push_back(tour::LongestZone());
                    continue;
                }
                bool known = false;
                // The scan goes on after a match because "all" has to collect each offered row. A
                // zone given by name is accepted whether or not its row is offered.
                for (const LanguageZoneRow& row : LanguageZoneTable)
                    if ((z == "all" && row.offered) || z == row.zoneName || z == row.memberName) {
                        zones.push_back(row.zone);
                        known = true;
                    }
                if (!known) {
                    std::fprintf(stderr, "unknown zone '%s'\n", z.c_str());
                    return 2;
                }
            }
        } else if (a == "--size") {
            sizes.clear();
            for (const std::string& s : Split(value())) {
                tour::ScreenSize size;
                // Both numbers must be read, so "800" fails with one conversion, and each side
                // must be at least 64.
                if (std::sscanf(s.c_str(), "%dx%d", &size.width, &size.height) != 2 || size.width < 64 ||
                    size.height < 64) {
                    std::fprintf(stderr, "bad size '%s' (WIDTHxHEIGHT)\n", s.c_str());
                    return 2;
                }
                sizes.push_back(size);
            }
        } else if (a == "--screen") {
            screens = value();
        } else if (a == "--out") {
            out = value();
        } else if (a == "--list") {
            // Acts as soon as it is reached: options before it have been checked, those after it
            // are not read.
            for (const tour::Stop& s : tour::Stops()) std::printf("%s\n", s.FileName().c_str());
            return 0;
        } else {
            std::fprintf(stderr, "%s", kUsage);
            return a == "--help" || a == "-h" ? 0 : 2;
        }
    }

    // The game's own warnings go to the audit, not the terminal.
    engine::Log::SetConsoleLevel(engine::LogLevel::Exception);
    // Problems are stops that were not reached and decide the exit code; faults are just counted
    // and printed.
    int problems = 0, faults = 0;
    // Each zone is run with each size: two zones and three sizes make six runs.
    for (LanguageZone zone : zones)
        for (const tour::ScreenSize& size : sizes) {
            tour::Options options;
            options.zone = zone;
            options.size = size;
            options.pictures = out;
            if (!screens.empty()) options.wanted = tour::SelectStops(screens);
            const std::string where = LanguageTypeExtensions::ToZoneName(zone) + "/" + size.Name();
            // The callback refers to this pass's locals, so it must not be called after the pass.
            // std::endl flushes each line, so progress shows while the run is going on.
            options.progress = [&](const std::string& line) { std::cout << where << "  " << line << std::endl; };
            tour::Result result = tour::Run(options);
            for (const tour::Shot& shot : result.shots)
                for (const tour::Fault& f : shot.faults) {
                    ++faults;
                    std::cout << "    " << shot.stop.name << ": " << tour::CheckName(f.check) << " " << f.object
                              << (f.object.empty() ? "" : ": ") << f.detail << "\n";
                }
            problems += int(result.problems.size());
        }
    std::cout << "pictures in " << out.string() << "; " << faults << " faults";
    if (problems) std::cout << "; " << problems << " stops not reached";
    std::cout << std::endl;
    // A run with faults still returns 0 if the stops were reached; 1 means some were missed, and 2
    // is used above for bad arguments.
    return problems ? 1 : 0;
}
