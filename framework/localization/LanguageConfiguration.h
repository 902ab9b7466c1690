#pragma once
// Fixed settings of the localization: one sheet per zone, repeated keys become lists.
#include <string_view>
#include <vector>

#include "framework/localization/LanguageZone.h"

namespace tovrik {

class LanguageConfiguration {
public:
    static constexpr bool GroupDuplicatesInLists = true;
    static constexpr bool UseSeparateFilesPerLanguage = true;
    // A blank and the zone name are appended: "Localization/Localization en-GB".
    static constexpr std::string_view TranslationFilePath = "Localization/Localization";

    // The zones offered to the player, in zone order (a new list each call).
    static std::vector<LanguageZone> GetEnabledLanguages() {
        std::vector<LanguageZone> zones;
        for (const LanguageZoneRow& row : LanguageZoneTable)
            if (row.offered) zones.push_back(row.zone);
        return zones;
    }
};

}  // namespace tovrik
