/*
 * Picks the locale from a test override or the environment and turns the POSIX name into a
 * language tag, with Fallback for what it cannot use.
 */
#include "engine/platform/Locale.h"

#include <cctype>
#include <cstdlib>

namespace engine {
namespace {
std::optional<std::string>& Override() {
    static std::optional<std::string> tag;
    return tag;
}

bool AllOf(std::string_view s, int (*pred)(int)) {
    // unsigned char matters: the ctype functions are undefined for negative values other than EOF.
    // An empty string passes, so callers check the length too.
    for (unsigned char c : s)
        if (!pred(c)) return false;
    return true;
}
}  // namespace

std::string Locale::FromPosix(std::string_view name) {
    // language[_territory][.codeset][@modifier]
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return Fallback;
    std::string_view language = name.substr(0, name.find('_'));
    std::string_view region = language.size() < name.size() ? name.substr(language.size() + 1) : std::string_view{};
    bool languageOk = (language.size() == 2 || language.size() == 3) && AllOf(language, std::isalpha);
    bool hasRegion = language.size() < name.size();
    // Tells "de" from "de_": the second has a separator but no region and gives Fallback. Three
    // digits are allowed, so "es_419" becomes "es-419".
    bool regionOk = (!hasRegion && region.empty()) || (region.size() == 2 && AllOf(region, std::isalpha)) ||
                    (region.size() == 3 && AllOf(region, std::isdigit));
    if (!languageOk || !regionOk) return Fallback;
    std::string tag;
    for (unsigned char c : language) tag.push_back(static_cast<char>(std::tolower(c)));
    if (!region.empty()) {
        tag.push_back('-');
        for (unsigned char c : region) tag.push_back(static_cast<char>(std::toupper(c)));
    }
    return tag;
}

std::string Locale::Current() {
    if (Override()) return *Override();
    // The first non-empty variable decides, even when its name is malformed and yields Fallback.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return FromPosix(value);
    return Fallback;
}

void Locale::SetOverride(std::optional<std::string> tag) { Override() = std::move(tag); }

}  // namespace engine
