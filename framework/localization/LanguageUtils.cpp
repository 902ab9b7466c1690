/*
 * Picks an offered zone in two steps: by the two-letter language code, and by the full code only
 * when several zones share that language.
 */
#include "framework/localization/LanguageUtils.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/platform/Locale.h"
#include "framework/localization/LanguageConfiguration.h"

namespace tovrik {
namespace {
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
std::string DashesToUnderscores(std::string s) {
    std::replace(s.begin(), s.end(), '-', '_');
    return s;
}
}  // namespace

std::optional<LanguageZone> LanguageUtils::AutoChooseLanguage(std::optional<std::string> iso2LetterCode,
                                                              std::optional<std::string> languageZoneString) {
    std::string shortCode;
    if (iso2LetterCode) {
        // A code passed in is compared as it stands, so it must be lower case; only the device's
        // own code is lowered here.
        shortCode = *iso2LetterCode;
    } else {
        std::string locale = engine::Locale::Current();
        if (locale.size() < 2) throw std::invalid_argument("Device locale \"" + locale + "\" has no language code");
        shortCode = Lower(locale.substr(0, 2));
    }

    std::vector<LanguageZone> candidates;
    for (LanguageZone zone : LanguageConfiguration::GetEnabledLanguages()) {
        std::string name = LanguageTypeExtensions::ToZoneName(zone);
        if (Lower(name.substr(0, 2)) == shortCode) candidates.push_back(zone);
    }
    if (candidates.empty()) return std::nullopt;
    // A single candidate wins whatever the region: "en-US" gives en_gb.
    if (candidates.size() == 1) return candidates.front();

    // Among the offered zones only "pt" reaches this step. A device locale "pt-BR" becomes "pt_br"
    // and matches, while "pt-AO" matches neither zone and gives no result. A languageZoneString
    // must already be in this lower-case underscore form.
    std::string fullCode =
        languageZoneString ? *languageZoneString : Lower(DashesToUnderscores(engine::Locale::Current()));
    for (LanguageZone zone : candidates)
        if (Lower(DashesToUnderscores(LanguageTypeExtensions::ToZoneName(zone))) == fullCode) return zone;
    return std::nullopt;
}

}  // namespace tovrik
