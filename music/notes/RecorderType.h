#pragma once
// The fingering system of the player's recorder (stored in the profile).
#include <string>

namespace tovrik {

enum class RecorderType : int {
    German = 0,
    Baroque = 1,
};

struct RecorderTypeExtensions {
    // "recorder-german" / "recorder-baroque" through the localization hook; empty for other values.
    static std::string ToLocalizedName(RecorderType type);
};

}  // namespace tovrik
