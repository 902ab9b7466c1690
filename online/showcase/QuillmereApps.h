#pragma once
// The maker's family of music apps: their names and what the family page and the sibling-app
// dialog show of each.
#include <array>
#include <string>

#include "framework/widgets/URLController.h"

namespace tovrik {

enum class AppNames : int { Pandolo = 0, Mirelta = 1, Dunvesk = 2, Tovrik = 3, Yablin = 4, Trunova = 5, Gorvath = 6 };

struct QuillmereAppInfo {
    AppNames app;
    const char* titleKey;
    const char* subtitleKey;
    const char* descriptionKey;
    const char* icon;  // sprite resource
    int age;
    const char* trailerPath;  // after the maker's website address
    URLController::APP_NAME storeEntry;
};

class QuillmereApps {
public:
    static constexpr int Count = 7;
    // The maker's website, base of the trailer links (a setting).
    static inline std::string WebsiteAddress = URLController::CorvalenWebsite;
    static const std::array<QuillmereAppInfo, Count>& All();
    static const QuillmereAppInfo& Info(AppNames app);
    // The maker's website address (without its closing "/") + the trailer path.
    static std::string TrailerLink(AppNames app);
    // "6+"
    static std::string AgeText(AppNames app);
};

}  // namespace tovrik
