#pragma once
// The language zones: numbering, the zone name (sheet name, sheet column and profile
// value) and the native name shown in the language chooser.
#include <array>
#include <cstdint>
#include <string>

namespace tovrik {

enum class LanguageZone : int32_t {
    da_dk = 0,
    de_de = 1,
    en_gb = 2,
    es_es = 3,
    fr_fr = 4,
    it_it = 5,
    hr_hr = 6,
    hu_hu = 7,
    nl_nl = 8,
    pt_br = 9,
    pt_pt = 10,
    ru_ru = 11,
    sl_sl = 12,
    zh_cn = 13,
};

struct LanguageZoneRow {
    LanguageZone zone;
    const char* memberName;
    const char* zoneName;
    const char* nativeName;
    bool offered;
};

// clang-format off
// The Russian native name keeps a Latin "y" as its second letter: it is shown as stored.
inline constexpr std::array<LanguageZoneRow, 14> LanguageZoneTable = {{
    {LanguageZone::da_dk, "da_dk", "da",    "Dansk",                 true},
    {LanguageZone::de_de, "de_de", "de-DE", "Deutsch",               true},
    {LanguageZone::en_gb, "en_gb", "en-GB", "English",               true},
    {LanguageZone::es_es, "es_es", "es-ES", "Espa\u00f1ol",          true},
    {LanguageZone::fr_fr, "fr_fr", "fr-FR", "Fran\u00e7ais",         true},
    {LanguageZone::it_it, "it_it", "it-IT", "Italiano",              true},
    {LanguageZone::hr_hr, "hr_hr", "hr",    "Hrvatski",              false},
    {LanguageZone::hu_hu, "hu_hu", "hu",    "Magyar",                true},
    {LanguageZone::nl_nl, "nl_nl", "nl",    "Nederlands",            true},
    {LanguageZone::pt_br, "pt_br", "pt-BR", "Portugu\u00eas (Brasil)",   true},
    {LanguageZone::pt_pt, "pt_pt", "pt-PT", "Portugu\u00eas (Portugal)", true},
    {LanguageZone::ru_ru, "ru_ru", "ru",    "\u0420y\u0441\u0441\u043a\u0438\u0439", false},
    {LanguageZone::sl_sl, "sl_sl", "sl",    "Sloven\u0161\u010dina", true},
    {LanguageZone::zh_cn, "zh_cn", "zh-CN", "\u7b80\u4f53\u4e2d\u6587", true},
}};
// clang-format on

namespace LanguageTypeExtensions {
// Both throw std::invalid_argument "Unknown LanguageZone <value>" outside the table.
std::string ToZoneName(LanguageZone zone);
std::string ToNativeName(LanguageZone zone);
// "en_gb": the enumeration member's own name (how profiles store a zone).
std::string ToMemberName(LanguageZone zone);
}  // namespace LanguageTypeExtensions

}  // namespace tovrik
