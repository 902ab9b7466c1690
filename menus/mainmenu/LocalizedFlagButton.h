#pragma once
// A button that shows the flag of the current language, as its image and its pressed image.
#include <string>

#include "framework/localization/LocalizationListener.h"

namespace tovrik {

class LocalizedFlagButton : public LocalizationListener {
public:
    static constexpr const char* kSpriteFormat = "Textures/Flags/Language {0} {1}";

    // The flag sprite of a zone name, "Up" or "Down".
    static std::string SpritePath(const std::string& zoneName, const std::string& state);

    void SetLanguage() override;
};

}  // namespace tovrik
