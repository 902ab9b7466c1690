// The tour in the suite: the game driven through every scene and dialog, in English and in the
// zone whose texts run longest, at the three screen shapes. Every stop must be reached and
// show no fault beyond the known ones listed here; the pictures stay as test artifacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "framework/localization/LanguageZone.h"
#include "tests/tour/Journeys.h"
#include "tests/tour/Tour.h"

namespace tovrik::tour {
namespace {

// Faults that work under way on those screens mends. Each line names the stop (a trailing
// '*' matches a prefix), the check ("unreached" for a stop the tour cannot get to), the start
// of the object's path, the zone ("longest" for the longest zone) and size it shows at (""
// for all) and the work that mends it. A line must match in every run it applies to: remove
// it when its fault is gone.
struct Known {
    const char* stop;
    const char* check;
    const char* object;
    const char* zone;
    const char* size;
    const char* mendedBy;
};

const std::vector<Known> kKnown = {
};

bool Matches(const Known& k, const std::string& stop, const std::string& check, const std::string& object) {
    const std::string s = k.stop;
    const bool stopMatches = !s.empty() && s.back() == '*' ? stop.rfind(s.substr(0, s.size() - 1), 0) == 0 : stop == s;
    return stopMatches && check == k.check && object.rfind(k.object, 0) == 0;
}

// One journey of the tour in one zone at one size: short enough to run beside the rest of
// the suite.
struct Case {
    LanguageZone zone;
    ScreenSize size;
    const Chapter* chapter;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << LanguageTypeExtensions::ToZoneName(c.zone) << " " << c.size.Name() << " " << c.chapter->name;
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    std::string name = LanguageTypeExtensions::ToZoneName(info.param.zone) + "_" + info.param.size.Name() + "_" +
                       info.param.chapter->name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (LanguageZone zone : {LanguageZone::en_gb, LongestZone()})
        for (const ScreenSize& size : kScreenSizes)
            for (const Chapter& chapter : Chapters()) cases.push_back({zone, size, &chapter});
    return cases;
}

class Tour : public testing::TestWithParam<Case> {};

TEST_P(Tour, EveryStopIsReachedAndShowsNoUnknownFault) {
    const Case c = GetParam();
    const std::string zone = LanguageTypeExtensions::ToZoneName(c.zone), size = c.size.Name();
    Options options;
    options.zone = c.zone;
    options.size = c.size;
    const std::vector<std::string>& stops = c.chapter->stops;
    options.wanted = [&stops](const Stop& stop) { return std::find(stops.begin(), stops.end(), stop.name) != stops.end(); };
    options.pictures = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "test-artifacts" / "tour";
    const Result result = tour::Run(options);

    const std::string longest = LanguageTypeExtensions::ToZoneName(LongestZone());
    auto applies = [&](const Known& k) {
        const std::string z = std::string(k.zone) == "longest" ? longest : k.zone;
        return (z.empty() || zone == z) && (!*k.size || size == k.size);
    };
    std::vector<int> used(kKnown.size(), 0);
    auto known = [&](const std::string& stop, const std::string& check, const std::string& object) {
        for (size_t i = 0; i < kKnown.size(); ++i)
            if (applies(kKnown[i]) && Matches(kKnown[i], stop, check, object)) {
                ++used[i];
                return true;
            }
        return false;
    };

    std::vector<std::string> reached;
    for (const Shot& shot : result.shots) {
        reached.push_back(shot.stop.name);
        for (const Fault& f : shot.faults)
            if (!known(shot.stop.name, CheckName(f.check), f.object))
                ADD_FAILURE() << shot.stop.FileName() << ": " << CheckName(f.check) << " " << f.object
                              << (f.object.empty() ? "" : ": ") << f.detail;
    }
    for (const Stop& stop : Stops())
        if (options.wanted(stop) && std::find(reached.begin(), reached.end(), stop.name) == reached.end() && !known(stop.name, "unreached", ""))
            ADD_FAILURE() << stop.FileName() << " was not reached";
    for (const std::string& p : result.problems) std::cout << "[ tour     ] " << p << "\n";

    // A known fault that no longer shows, at a stop the tour reached, is mended: its line goes.
    for (size_t i = 0; i < kKnown.size(); ++i) {
        const Known& k = kKnown[i];
        if (!applies(k) || used[i]) continue;
        bool stopReached = false;
        for (const std::string& r : reached) stopReached = stopReached || Matches(k, r, k.check, k.object);
        bool stopInJourney = false;
        for (const Stop& stop : Stops()) stopInJourney = stopInJourney || (options.wanted(stop) && Matches(k, stop.name, k.check, k.object));
        if (stopReached || (std::string(k.check) == "unreached" && stopInJourney))
            ADD_FAILURE() << "mended, remove its line from the known faults: " << k.stop << " " << k.check << " "
                          << k.object << " (" << k.mendedBy << ")";
    }
    std::cout << "[ pictures ] " << (options.pictures / zone / size).string() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Journeys, Tour, testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace tovrik::tour
