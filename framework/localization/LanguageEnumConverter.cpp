/*
 * Turns a zone into its member name for JSON and back. Reading tries the offered zones by either
 * name first, then the member name of any table row, and last a number, so a stored profile can
 * still hold a zone that is no longer offered. The offered list is taken once, at construction.
 */
#include "framework/localization/LanguageEnumConverter.h"

#include <cctype>
#include <string>

#include "framework/localization/LanguageConfiguration.h"

namespace tovrik {
namespace {
// The casts matter: std::tolower is undefined for negative char values, which bytes of non-ASCII
// text can have.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
bool EqualsAnyLanguageValue(LanguageZone zone, std::string_view text) {
    return EqualsIgnoringCase(text, LanguageTypeExtensions::ToZoneName(zone)) ||
           EqualsIgnoringCase(text, LanguageTypeExtensions::ToMemberName(zone));
}
}  // namespace

LanguageEnumConverter::LanguageEnumConverter() : languageZones_(LanguageConfiguration::GetEnabledLanguages()) {}

nlohmann::json LanguageEnumConverter::WriteJson(LanguageZone zone) const {
    return LanguageTypeExtensions::ToMemberName(zone);
}

LanguageZone LanguageEnumConverter::ReadJson(const nlohmann::json& value) const {
    if (value.is_null()) throw LanguageJsonError("Cannot convert null value to LanguageZone.");

    std::string text;
    if (value.is_string())
        text = value.get<std::string>();
    else if (value.is_number_integer())
        text = std::to_string(value.get<long long>());
    else
        throw LanguageJsonError("Unexpected token when parsing LanguageZone: " + value.dump());

    // For hr, which is not offered, "hr_hr" is found by the second loop, but its zone name "hr" is
    // refused.
    for (LanguageZone zone : languageZones_)
        if (EqualsAnyLanguageValue(zone, text)) return zone;

    // The plain enumeration reading: any member name, or a number of the enumeration.
    for (const LanguageZoneRow& row : LanguageZoneTable)
        if (EqualsIgnoringCase(text, row.memberName)) return row.zone;
    // Only a JSON integer gets here with a chance: 9 gives pt_br, while the string "9" throws. The
    // cast relies on zone values running from 0 without gaps.
    if (value.is_number_integer()) {
        long long n = value.get<long long>();
        if (n >= 0 && n < static_cast<long long>(LanguageZoneTable.size())) return static_cast<LanguageZone>(n);
    }
    throw LanguageJsonError("Error converting value \"" + text + "\" to type 'LanguageZone'.");
}

}  // namespace tovrik
