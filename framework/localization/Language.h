#pragma once
// The app-wide localization table: the texts of one language zone, looked up by key.
// Loading a zone replaces the whole table and raises OnLanguageChanged, on which every
// language-following component redraws. Main thread only.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "framework/localization/LanguageZone.h"

namespace tovrik {

class Language {
public:
    // Reads the zone's sheet "Localization/Localization <zone name>". Does nothing when
    // the zone is loaded already, unless forceLoad. On failure (missing sheet, no column
    // for the zone, a row without a cell in that column, an unknown zone) the error is
    // logged and thrown, and the table loaded before stays as it was.
    static void Load(LanguageZone zone, bool forceLoad = false);
    // Empties the table; CurrentZone reads en_gb afterwards. Raises no event.
    static void Unload();

    // The text of a key that stands on one row; otherwise the undefined-key text,
    // logged as a warning.
    static std::string Get(std::string_view key);
    static bool TryGet(std::string_view key, std::string& text);
    // The texts of a key in row order (one text for a single-row key); a missing key
    // gives a list of its undefined-key text, logged as a warning.
    static std::vector<std::string> GetList(std::string_view key);
    static bool TryGetList(std::string_view key, std::vector<std::string>& list);

    // Every UTF-16 code unit in any text of the table (keys left out): fills font atlases.
    static std::set<char16_t> CalculateUniqueCharacters();

    static std::string GetLanguageNotInitializedMessage() { return "[language not initialized]"; }
    static std::string UndefinedKeyText(std::string_view key) { return "[undefined (id: " + std::string(key) + ")]"; }

    static engine::Event<>& OnLanguageChanged();
    static LanguageZone CurrentZone();
    static bool IsInitialized();

    // The resource path of a zone's sheet.
    static std::string SheetPath(LanguageZone zone);

    // Back to the state at start (tests): nothing loaded, da_dk, no listeners.
    static void ResetForTests();
};

}  // namespace tovrik
