#pragma once
// Reads and writes a profile's language zone in JSON. Written as the member name
// ("en_gb"); read from an offered zone's zone name or member name in any letter case,
// else from any member name or number.
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/localization/LanguageZone.h"

namespace tovrik {

// A JSON value that names no zone (or a null).
class LanguageJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LanguageEnumConverter {
public:
    LanguageEnumConverter();

    nlohmann::json WriteJson(LanguageZone zone) const;
    // Throws LanguageJsonError.
    LanguageZone ReadJson(const nlohmann::json& value) const;

    const std::vector<LanguageZone>& languageZones() const { return languageZones_; }

private:
    std::vector<LanguageZone> languageZones_;
};

}  // namespace tovrik
