#pragma once
#include <memory>
#include <string_view>

#include "framework/localization/LanguageZone.h"
#include "music/profiles/LegacyUserProfile.h"
#include "music/profiles/UserProfile.h"

namespace tovrik {

class LegacyToNewUserProfile {
public:
    // A new profile with the old one's values; MusicSpeed stays 0 (the caller sets it) and
    // the input mode is the recorder.
    static std::unique_ptr<UserProfile> Convert(const LegacyUserProfile& legacy);
    // The old language text as a zone; unknown texts give en_gb.
    static LanguageZone ConvertLanguage(std::string_view language);
};

}  // namespace tovrik
