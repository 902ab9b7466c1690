#pragma once
// Keeps the fonts fit for the current language: for a zone the scene gives a replacement
// font, the replacement joins the base fonts' fallbacks and is filled with exactly the
// characters the loaded table uses. Every change of language, and the master's destruction,
// empties what the previous language filled and restores the base fonts' fallback lists.
#include <memory>
#include <string>
#include <vector>

#include "framework/localization/LanguageZone.h"
#include "framework/localization/LocalizationListener.h"

namespace engine {
class Font;
}

namespace tovrik {

using FontPtr = std::shared_ptr<engine::Font>;

struct LanguageFontReplacement {
    tovrik::LanguageZone LanguageZone = tovrik::LanguageZone::da_dk;
    FontPtr FontAsset;
    bool IsFirstFallback = false;
    std::string languageZoneAsString;

    // Authoring: takes the zone from its member name or number when it parses.
    void ParseLanguageZone();
};

struct FontConfig {
    FontPtr BaseFontAsset;
    std::vector<LanguageFontReplacement> FontReplacementNames;
    std::vector<FontPtr> DefaultFallbackFontAssets;  // taken when the master is created
};

class RichTextLocalizationMaster : public LocalizationListener {
public:
    // The most fallback fonts one fill adds before it gives up.
    static constexpr int kMaxFillPasses = 10;

    std::vector<FontConfig> fontConfigs;
    int fallbackAtlasSize = 1024;
    std::vector<FontPtr> loadedConcreteFontAssets;

    void Awake() override;
    void OnDestroy() override;
    void SetLanguage() override;

    static void AddEssentialCharactersToFontAsset(const FontPtr& fontAsset, bool addAsciiCharacters,
                                                  int fallbackAtlasSize);
    static void AddCharactersToFontAsset(const FontPtr& fontAsset, const std::u32string& chars, int fallbackAtlasSize);
    static FontPtr CreateFontAsset(const engine::Font& fontAsset, int fallbackAtlasSize);

private:
    void UnloadLoadedConcreteFontAssets();
    void ResetFallbacksForBaseFontAssets();
};

// On every rich-text component that uses a base font: rebuilds it after the fonts changed.
class RichTextLocalizationWorker : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    void SetLanguage();

protected:
    bool IsStepped() const override { return false; }

private:
    engine::Ref<engine::Component> text_;
    int listener_ = 0;
};

}  // namespace tovrik
