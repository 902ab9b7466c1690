/*
 * Keeps one process-wide table of key-to-text pairs and answers lookups from it. Load reads a
 * zone's sheet through ReadSheet into a local table, swaps it into the shared state and then
 * raises the change event, so listeners that call Get during the event already see the new texts.
 * Lookups copy texts out, which keeps a caller's strings valid after the next Load or Unload.
 * Before a first successful Load each lookup misses and takes the undefined-key path.
 */
#include "framework/localization/Language.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "framework/localization/LanguageConfiguration.h"
#include "framework/localization/LocalizationSheet.h"

namespace tovrik {
namespace {
// A key stands in exactly one of the two maps: translations while it has one row, translationLists
// from its second row on. The std::less<> comparator lets find take a string_view without building
// a string.
struct Table {
    std::map<std::string, std::string, std::less<>> translations;
    std::map<std::string, std::vector<std::string>, std::less<>> translationLists;
};

struct LanguageState {
    Table table;
    // This start value names a zone that is not loaded yet; initialized tells the two cases apart.
    // Without that flag a first Load(da_dk) would return early with an empty table.
    LanguageZone currentZone = LanguageZone::da_dk;
    bool initialized = false;
    engine::Event<> onLanguageChanged;
};

// The state is built on the first call, so code that runs during static initialization can
// subscribe or look up too.
LanguageState& S() {
    static LanguageState s;
    return s;
}

// Logs before it throws. Load relies on this: it takes a runtime_error as already logged and
// passes it on without a second entry.
[[noreturn]] void Fail(const std::string& message) {
    engine::Log::Error(message);
    throw std::runtime_error(message);
}

Table ReadSheet(LanguageZone zone) {
    std::string zoneName = LanguageTypeExtensions::ToZoneName(zone);  // throws for an unknown zone
    std::string path = Language::SheetPath(zone);
    auto asset = engine::Resources::Load<engine::TextAsset>(path);
    if (!asset) Fail("Localization sheet \"" + path + "\" not found");

    std::vector<LocalizationSheet::Row> rows = LocalizationSheet::ParseRows(asset->text());
    // SIZE_MAX means that no column was found, which is also the result for a sheet without rows.
    // The first header cell that equals the zone name exactly, letter case included, wins. With
    // CRLF line ends the last header cell keeps its carriage return and so matches no zone name.
    size_t column = SIZE_MAX;
    if (!rows.empty())
        for (size_t i = 0; i < rows[0].size(); ++i)
            if (rows[0][i] == zoneName) {
                column = i;
                break;
            }
    if (column == SIZE_MAX)
        throw std::out_of_range("Localization sheet \"" + path + "\" has no column \"" + zoneName + "\"");

    Table table;
    // Row 0 is the header, so r counts data rows from 1 and is the number used in the messages. An
    // empty row is logged and skipped, while a row too short for the column fails the whole sheet.
    for (size_t r = 1; r < rows.size(); ++r) {
        const LocalizationSheet::Row& row = rows[r];
        if (row.empty()) {
            engine::Log::Error("Translation Sheet line " + std::to_string(r) +
                               " is empty.\nThis usually happens due to incorrect line endings. Change them to "
                               "Unix(LF) using Sublime.");
            continue;
        }
        if (column >= row.size())
            throw std::out_of_range("Localization sheet \"" + path + "\" row " + std::to_string(r) +
                                    " has no cell in column \"" + zoneName + "\"");
        const std::string& key = row[0];
        const std::string& text = row[column];
        // Rows k=A, k=B, k=C run through the three branches in reverse: A goes into translations,
        // B moves A into a new list {A, B} and erases the single entry, C is appended to give {A,
        // B, C}. The list map must be searched first, or C would start a fresh single entry beside
        // the list.
        if (auto list = table.translationLists.find(key); list != table.translationLists.end()) {
            list->second.push_back(text);
        } else if (auto single = table.translations.find(key); single != table.translations.end()) {
            table.translationLists[key] = {std::move(single->second), text};
            table.translations.erase(single);
        } else {
            table.translations.emplace(key, text);
        }
    }
    return table;
}

// Decodes UTF-8 to code points and adds each as one or two UTF-16 units. The lead byte gives the
// length and the top bits, and each following byte adds six more: C3 B1 gives (0x03 << 6) | 0x31 =
// 0xF1.
void AddUtf16Units(std::string_view utf8, std::set<char16_t>& out) {
    size_t i = 0;
    while (i < utf8.size()) {
        auto b = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        size_t len;
        if (b < 0x80) {
            cp = b;
            len = 1;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            len = 4;
        } else {
            out.insert(u'\uFFFD');  // a stray byte: what a decoder shows for it
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text counts as one replacement character, and
        // stopping here keeps the loop below from reading past the end.
        if (i + len > utf8.size()) {
            out.insert(u'\uFFFD');
            break;
        }
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += len;
        if (cp >= 0x10000) {
            // Code points above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
            // whose upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
            cp -= 0x10000;
            out.insert(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.insert(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.insert(static_cast<char16_t>(cp));
        }
    }
}
}  // namespace

std::string Language::SheetPath(LanguageZone zone) {
    return std::string(LanguageConfiguration::TranslationFilePath) + " " + LanguageTypeExtensions::ToZoneName(zone);
}

void Language::Load(LanguageZone zone, bool forceLoad) {
    LanguageState& s = S();
    if (!forceLoad && s.initialized && zone == s.currentZone) return;
    // The new table is read whole before it replaces the old one, so a broken sheet
    // leaves the texts already shown in place.
    Table table;
    try {
        table = ReadSheet(zone);
    } catch (const std::runtime_error&) {
        throw;  // logged already
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        throw;
    }
    // Nothing above this point touches the shared state. The event comes last because listeners
    // read the table and the zone while it runs.
    s.table = std::move(table);
    s.initialized = true;
    s.currentZone = zone;
    s.onLanguageChanged.Invoke();
}

// Subscribers stay registered, so the next Load still reaches them. Clearing initialized makes
// that Load read the sheet even when it asks for en_gb.
void Language::Unload() {
    LanguageState& s = S();
    s.table = Table{};
    s.currentZone = LanguageZone::en_gb;
    s.initialized = false;
}

std::string Language::Get(std::string_view key) {
    std::string text;
    if (TryGet(key, text)) return text;
    text = UndefinedKeyText(key);
    engine::Log::Warning(text);
    return text;
}

// Searches single-row keys only: a key that was repeated in the sheet is a miss here and must be
// read with TryGetList. On a miss, text is left unchanged.
bool Language::TryGet(std::string_view key, std::string& text) {
    const auto& map = S().table.translations;
    auto it = map.find(key);
    if (it == map.end()) return false;
    text = it->second;
    return true;
}

std::vector<std::string> Language::GetList(std::string_view key) {
    std::vector<std::string> list;
    if (TryGetList(key, list)) return list;
    std::string text = UndefinedKeyText(key);
    engine::Log::Warning(text);
    return {text};
}

bool Language::TryGetList(std::string_view key, std::vector<std::string>& list) {
    const Table& t = S().table;
    if (auto it = t.translationLists.find(key); it != t.translationLists.end()) {
        list = it->second;
        return true;
    }
    if (auto it = t.translations.find(key); it != t.translations.end()) {
        list = {it->second};
        return true;
    }
    return false;
}

std::set<char16_t> Language::CalculateUniqueCharacters() {
    std::set<char16_t> chars;
    const Table& t = S().table;
    for (const auto& [key, text] : t.translations) AddUtf16Units(text, chars);
    for (const auto& [key, list] : t.translationLists)
        for (const std::string& text : list) AddUtf16Units(text, chars);
    return chars;
}

engine::Event<>& Language::OnLanguageChanged() { return S().onLanguageChanged; }
LanguageZone Language::CurrentZone() { return S().currentZone; }
bool Language::IsInitialized() { return S().initialized; }

// Unlike Unload, this also drops the listeners, so components still subscribed hear of no later
// load.
void Language::ResetForTests() {
    LanguageState& s = S();
    s.table = Table{};
    s.currentZone = LanguageZone::da_dk;
    s.initialized = false;
    s.onLanguageChanged.Clear();
}

}  // namespace tovrik
