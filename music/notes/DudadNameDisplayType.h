#pragma once
// How note names are written on the monsters.
#include <string>

namespace tovrik {

enum class DudadNameDisplayType : int {
    None = 0,
    Name = 1,            // C D E F G A B
    NameH = 2,           // C D E F G A H
    NameNeoLatin = 3,    // do re mi fa sol la si
    NameNeoLatinTi = 4,  // do re mi fa sol la ti
};

struct DudadNameDisplayTypeExtensions {
    // The text the options dialog shows, e.g. "<dudad-display-name> (<dudad-display-name-h>)".
    static std::string ToReadableName(DudadNameDisplayType type);
    // The member name ("NameH"), or the number for a value outside the enumeration.
    static std::string MemberName(DudadNameDisplayType type);
};

}  // namespace tovrik
