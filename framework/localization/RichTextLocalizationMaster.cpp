/*
 * Gives base fonts language-specific fallback fonts and fills those fonts with the characters the
 * language needs. The master's Awake snapshots the base fonts' fallback lists, and SetLanguage
 * undoes the previous language from that snapshot before it picks a replacement per config and
 * fills it. A fill that outgrows one atlas spills into new fonts hung directly on the replacement,
 * which is where unloading looks for them. The worker holds a listener on the language event and
 * marks its text component dirty when that event fires.
 */
#include "framework/localization/RichTextLocalizationMaster.h"

#include <algorithm>
#include <exception>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/text/Font.h"
#include "engine/text/TextRenderer.h"
#include "engine/ui/TextUGUI.h"
#include "framework/localization/Language.h"

namespace tovrik {

namespace {
// Names the font for log lines; a font without a name goes by its source file's name.
std::string FontName(const engine::Font& f) {
    return f.name().empty() ? f.sourceFile().filename().string() : f.name();
}
}  // namespace

// Tries the member names in LanguageZoneTable first, then a plain decimal number. Text that is
// neither leaves LanguageZone as it was.
void LanguageFontReplacement::ParseLanguageZone() {
    if (languageZoneAsString.empty()) return;
    for (const auto& row : LanguageZoneTable) {
        if (languageZoneAsString == row.memberName) {
            LanguageZone = row.zone;
            return;
        }
    }
    const std::string& s = languageZoneAsString;
    // A leading minus is skipped before the digit test; s[0] exists because empty text returned
    // above.
    bool digits = std::all_of(s.begin() + (s[0] == '-' ? 1 : 0), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    // At most nine characters reach stoi, so the value cannot overflow an int. A lone "-" passes
    // the digit test on an empty range and has to be excluded by name. The number is cast without
    // a lookup in the table.
    if (digits && s.size() < 10 && s != "-") LanguageZone = static_cast<tovrik::LanguageZone>(std::stoi(s));
}

void RichTextLocalizationMaster::Awake() {
    // These copies are what ResetFallbacksForBaseFontAssets restores, so they have to be taken
    // before SetLanguage edits the lists.
    for (FontConfig& config : fontConfigs)
        config.DefaultFallbackFontAssets = config.BaseFontAsset ? config.BaseFontAsset->fallbackFonts : std::vector<FontPtr>{};
    LocalizationListener::Awake();
}

void RichTextLocalizationMaster::OnDestroy() {
    // Unloading comes before the reset: it empties the fallback lists of loaded fonts, and if one
    // of them is also a base font, the reset then gives it its defaults back.
    UnloadLoadedConcreteFontAssets();
    ResetFallbacksForBaseFontAssets();
    LocalizationListener::OnDestroy();
}

void RichTextLocalizationMaster::UnloadLoadedConcreteFontAssets() {
    for (const FontPtr& font : loadedConcreteFontAssets) {
        font->ClearGlyphs();
        // One level is enough, because AddCharactersToFontAsset attaches its extra fonts to the
        // font itself and not to one another.
        for (const FontPtr& fallback : font->fallbackFonts) fallback->ClearGlyphs();
        font->fallbackFonts.clear();
    }
    loadedConcreteFontAssets.clear();
}

void RichTextLocalizationMaster::ResetFallbacksForBaseFontAssets() {
    for (FontConfig& config : fontConfigs)
        if (config.BaseFontAsset) config.BaseFontAsset->fallbackFonts = config.DefaultFallbackFontAssets;
}

void RichTextLocalizationMaster::SetLanguage() {
    UnloadLoadedConcreteFontAssets();
    ResetFallbacksForBaseFontAssets();
    LanguageZone zone = Language::CurrentZone();
    for (FontConfig& config : fontConfigs) {
        if (config.FontReplacementNames.empty() || !config.BaseFontAsset) continue;
        // The first entry for the zone wins; later duplicates are ignored.
        auto it = std::find_if(config.FontReplacementNames.begin(), config.FontReplacementNames.end(),
                               [zone](const LanguageFontReplacement& r) { return r.LanguageZone == zone; });
        // Without a usable replacement the base font keeps the default fallbacks just restored.
        if (it == config.FontReplacementNames.end() || !it->FontAsset) continue;
        // Only this flag changes the base font's list. Without it the replacement is still filled
        // below, but the list stays at its defaults.
        if (it->IsFirstFallback) {
            auto& list = config.BaseFontAsset->fallbackFonts;
            // Removing the font first turns the insert into a move to the front: [A, R, B] becomes
            // [R, A, B], with no second R.
            list.erase(std::remove(list.begin(), list.end(), it->FontAsset), list.end());
            list.insert(list.begin(), it->FontAsset);
        }
        // Configs may share a replacement font. It is filled once, with the IsFirstFallback value
        // of the first config that reached it.
        if (std::find(loadedConcreteFontAssets.begin(), loadedConcreteFontAssets.end(), it->FontAsset) !=
            loadedConcreteFontAssets.end())
            continue;
        AddEssentialCharactersToFontAsset(it->FontAsset, it->IsFirstFallback, fallbackAtlasSize);
        loadedConcreteFontAssets.push_back(it->FontAsset);
    }
}

void RichTextLocalizationMaster::AddEssentialCharactersToFontAsset(const FontPtr& fontAsset, bool addAsciiCharacters,
                                                                   int fallbackAtlasSize) {
    std::set<char16_t> units = Language::CalculateUniqueCharacters();
    if (addAsciiCharacters) {
        // Printable ASCII and the upper half of Latin-1, 95 + 96 characters; the control codes
        // from 127 to 159 between them are left out. The set absorbs those the language already
        // uses.
        for (char16_t c = 32; c <= 126; ++c) units.insert(c);
        for (char16_t c = 160; c <= 255; ++c) units.insert(c);
    }
    std::u32string chars;
    chars.reserve(units.size());
    // The set is sorted by code unit; lone surrogate halves name no character and are left out.
    for (char16_t u : units)
        if (u < 0xD800 || u > 0xDFFF) chars.push_back(u);
    AddCharactersToFontAsset(fontAsset, chars, fallbackAtlasSize);
}

void RichTextLocalizationMaster::AddCharactersToFontAsset(const FontPtr& fontAsset, const std::u32string& chars,
                                                          int fallbackAtlasSize) {
    if (!fontAsset) return;
    const std::string name = FontName(*fontAsset);
    try {
        // Characters the face lacks cannot be helped by another atlas of the same face.
        std::u32string remaining, lacking;
        // From here on remaining holds only characters the face has, so what is left over later is
        // a matter of atlas room.
        for (char32_t c : chars) (fontAsset->HasCharacter(c) ? remaining : lacking).push_back(c);
        if (!lacking.empty())
            engine::Log::Warning("Couldn't add " + std::to_string(lacking.size()) + " to " + name + ":\n" +
                                 engine::EncodeUtf8(lacking));

        int counter = 1;
        FontPtr target = fontAsset;
        bool loopError = false;
        while (true) {
            std::u32string missing;
            if (target->AddCharacters(remaining, &missing)) break;
            // Progress shows in the leftovers: with 500 characters tried and 120 missing, 380 went
            // in and the 120 go to the next atlas.
            bool someAdded = missing.size() < remaining.size();
            // A full first atlas moves on to a fresh one; a fresh one that takes nothing ends the fill.
            if (someAdded || target == fontAsset) {
                // The new font is modelled on the original and attached to it, not to the atlas
                // that just filled up, which keeps the fallback list flat.
                FontPtr next = CreateFontAsset(*fontAsset, fallbackAtlasSize);
                fontAsset->fallbackFonts.push_back(next);
                target = next;
                remaining = std::move(missing);
                ++counter;
                // counter is 1 for the font itself plus one per added atlas, so the tenth addition
                // makes it 11 and ends the loop.
                if (counter == kMaxFillPasses + 1) {
                    loopError = true;
                    break;
                }
                continue;
            }
            engine::Log::Warning("Couldn't add " + std::to_string(remaining.size()) + " to " + name + ":\n" +
                                 engine::EncodeUtf8(remaining));
            break;
        }
        if (loopError || counter == kMaxFillPasses)
            engine::Log::Error("Infinite loop adding characters to " + name + ":\n" + engine::EncodeUtf8(chars));
    } catch (const std::exception& e) {
        engine::Log::Error("Error adding characters to " + name + ":\n" + engine::EncodeUtf8(chars) + "\n\n" + e.what());
    }
    // One more empty font ends the list after each fill, also after a failure logged above. It is
    // created outside the try, so an exception here reaches the caller.
    fontAsset->fallbackFonts.push_back(CreateFontAsset(*fontAsset, fallbackAtlasSize));
}

FontPtr RichTextLocalizationMaster::CreateFontAsset(const engine::Font& fontAsset, int fallbackAtlasSize) {
    return engine::Font::CreateLike(fontAsset, fallbackAtlasSize, true);
}

void RichTextLocalizationWorker::Awake() {
    engine::GameObject* go = gameObject();
    // The UI component is preferred when the object has both kinds.
    if (auto* ui = go->GetComponent<engine::TextUGUI>())
        text_ = ui;
    else if (auto* world = go->GetComponent<engine::TextRenderer>())
        text_ = world;
    else
        engine::Log::Error("RichTextLocalizationWorker on " + go->name() + " found no rich-text component");
    // The callback holds a Ref, not a bare this, and does nothing once the worker is gone.
    engine::Ref<RichTextLocalizationWorker> self(this);
    listener_ = Language::OnLanguageChanged().Add([self] {
        if (RichTextLocalizationWorker* w = self.get()) w->SetLanguage();
    });
}

void RichTextLocalizationWorker::SetLanguage() {
    // Null when Awake found no text component; there is nothing to rebuild then.
    engine::Component* c = text_.get();
    if (!c) return;
    if (auto* ui = dynamic_cast<engine::TextUGUI*>(c))
        ui->SetDirty();
    else if (auto* world = dynamic_cast<engine::TextRenderer*>(c))
        world->SetDirty();
}

void RichTextLocalizationWorker::OnDestroy() {
    // Zero stands for no subscription, so a second call removes nothing.
    if (listener_) Language::OnLanguageChanged().Remove(listener_);
    listener_ = 0;
}

}  // namespace tovrik
