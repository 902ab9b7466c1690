#pragma once
// The tour: the whole game driven headless, as a player goes through it, stopping at every
// scene and dialog to take a picture and to audit what is on screen.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/localization/LanguageZone.h"
#include "tests/tour/UiAudit.h"

namespace tovrik::tour {

struct ScreenSize {
    int width = 1280, height = 720;
    std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
    bool operator==(const ScreenSize&) const = default;
};

// The three shapes every screen must work at: wide, nearly square, and a tall phone.
inline const std::vector<ScreenSize> kScreenSizes = {{1280, 720}, {1024, 768}, {2340, 1080}};

// One stop of the tour; its picture is "NN-name.png".
struct Stop {
    int number;
    std::string name;
    std::string FileName() const;
};

// Every stop, in the order the tour reaches them.
const std::vector<Stop>& Stops();

struct Options {
    LanguageZone zone = LanguageZone::en_gb;
    ScreenSize size;
    // Pictures go to <pictures>/<zone>/<width>x<height>/NN-name.png; empty: no pictures.
    std::filesystem::path pictures;
    // The stops wanted (null: all). The tour still drives through the others on the way.
    std::function<bool(const Stop&)> wanted;
    AuditSettings audit;
    // Progress lines (null: quiet).
    std::function<void(const std::string&)> progress;
};

struct Shot {
    Stop stop;
    std::filesystem::path picture;  // empty when none was written
    std::vector<Fault> faults;
};

struct Result {
    std::vector<Shot> shots;
    // Stops the tour could not reach, with the reason.
    std::vector<std::string> problems;
};

Result Run(const Options& options);

// The offered zone whose localization sheet holds the most text (the one most likely to
// overflow).
LanguageZone LongestZone();

// Stops chosen by a comma-separated list of numbers, names or name prefixes ("07,options").
std::function<bool(const Stop&)> SelectStops(const std::string& list);

}  // namespace tovrik::tour
