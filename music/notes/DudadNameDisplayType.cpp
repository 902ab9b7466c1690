/*
 * Gives two texts for a note name setting: a localized one for the player and a fixed English one.
 * The first is put together from Notes::GetText lookups, the second needs no localization.
 */
#include "music/notes/DudadNameDisplayType.h"

#include "music/notes/Notes.h"

namespace tovrik {

std::string DudadNameDisplayTypeExtensions::ToReadableName(DudadNameDisplayType type) {
    const char* systemKey = nullptr;
    switch (type) {
        case DudadNameDisplayType::None: return Notes::GetText("dudad-display-name-none");
        case DudadNameDisplayType::Name: systemKey = "dudad-display-name-b"; break;
        case DudadNameDisplayType::NameH: systemKey = "dudad-display-name-h"; break;
        case DudadNameDisplayType::NameNeoLatin: systemKey = "dudad-display-name-neo-latin-si"; break;
        case DudadNameDisplayType::NameNeoLatinTi: systemKey = "dudad-display-name-neo-latin-ti"; break;
    }
    // Still null only for a number outside the enumeration, since None has already returned; such
    // a value gets an empty text.
    if (systemKey == nullptr) return {};
    return Notes::GetText("dudad-display-name") + " (" + Notes::GetText(systemKey) + ")";
}

std::string DudadNameDisplayTypeExtensions::MemberName(DudadNameDisplayType type) {
    switch (type) {
        case DudadNameDisplayType::None: return "None";
        case DudadNameDisplayType::Name: return "Name";
        case DudadNameDisplayType::NameH: return "NameH";
        case DudadNameDisplayType::NameNeoLatin: return "NameNeoLatin";
        case DudadNameDisplayType::NameNeoLatinTi: return "NameNeoLatinTi";
    }
    // Reached for a value cast from an unlisted number, so 7 gives "7".
    return std::to_string(static_cast<int>(type));
}

}  // namespace tovrik
