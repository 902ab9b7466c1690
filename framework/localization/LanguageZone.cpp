/*
 * Looks up a zone's names in the zone table, with one shared range check for the three lookups.
 */
#include "framework/localization/LanguageZone.h"

#include <stdexcept>

namespace tovrik {
namespace {
// The zone's value is the row index, so table rows must stay in enumeration order. Negative values
// are refused before the cast to size_t.
const LanguageZoneRow& RowOf(LanguageZone zone) {
    auto value = static_cast<int32_t>(zone);
    if (value < 0 || value >= static_cast<int32_t>(LanguageZoneTable.size()))
        throw std::invalid_argument("Unknown LanguageZone " + std::to_string(value));
    return LanguageZoneTable[static_cast<size_t>(value)];
}
}  // namespace

namespace LanguageTypeExtensions {
std::string ToZoneName(LanguageZone zone) { return RowOf(zone).zoneName; }
std::string ToNativeName(LanguageZone zone) { return RowOf(zone).nativeName; }
std::string ToMemberName(LanguageZone zone) { return RowOf(zone).memberName; }
}  // namespace LanguageTypeExtensions

}  // namespace tovrik
