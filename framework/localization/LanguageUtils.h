#pragma once
// Choosing an offered zone from a locale.
#include <optional>
#include <string>

#include "framework/localization/LanguageZone.h"

namespace tovrik {

class LanguageUtils {
public:
    // iso2LetterCode ("pt") and languageZoneString ("pt_br") default to what the device
    // locale gives. No zone when nothing offered matches. Throws std::invalid_argument when
    // the device locale is shorter than two characters and a code must come from it.
    static std::optional<LanguageZone> AutoChooseLanguage(std::optional<std::string> iso2LetterCode = std::nullopt,
                                                          std::optional<std::string> languageZoneString = std::nullopt);
};

}  // namespace tovrik
