/*
 * Keeps the fixed table of the app family and derives trailer links and age texts from its rows.
 * Rows are found by position, so the table and the AppNames values must stay in step.
 */
#include "online/showcase/QuillmereApps.h"

namespace tovrik {

using Store = URLController::APP_NAME;

const std::array<QuillmereAppInfo, QuillmereApps::Count>& QuillmereApps::All() {
    // Built on the first call and kept, so returned references stay valid. Row n must hold the app
    // whose AppNames value is n: Dunvesk is 2 and stands third. The app field is not compared on
    // lookup.
    static const std::array<QuillmereAppInfo, Count> table{{
        {AppNames::Pandolo, "qmr-pd-title", "qmr-pd-subtitle", "qmr-pd-description", "Textures/App Icons/PD", 2,
         "/redirect/product-trailer-pandolo", Store::PANDOLO},
        {AppNames::Mirelta, "qmr-mr-title", "qmr-mr-subtitle", "qmr-mr-description", "Textures/App Icons/MR", 3,
         "/redirect/product-trailer-mirelta", Store::MIRELTA},
        {AppNames::Dunvesk, "qmr-dk-title", "qmr-dk-subtitle", "qmr-dk-description", "Textures/App Icons/DK", 6,
         "/redirect/product-trailer-dunvesk", Store::DUNVESK},
        {AppNames::Tovrik, "qmr-tk-title", "qmr-tk-subtitle", "qmr-tk-description", "Textures/App Icons/TK", 6,
         "/redirect/product-trailer-tovrik", Store::TOVRIK},
        {AppNames::Yablin, "qmr-yb-title", "qmr-yb-subtitle", "qmr-yb-description", "Textures/App Icons/YB", 6,
         "/redirect/product-trailer-yablin", Store::YABLIN},
        {AppNames::Trunova, "qmr-tn-title", "qmr-tn-subtitle", "qmr-tn-description", "Textures/App Icons/TN", 6,
         "/redirect/product-trailer-trunova", Store::TRUNOVA},
        {AppNames::Gorvath, "qmr-gv-title", "qmr-gv-subtitle", "qmr-gv-description", "Textures/App Icons/GV", 6,
         "/redirect/product-trailer-gorvath", Store::GORVATH},
    }};
    return table;
}

const QuillmereAppInfo& QuillmereApps::Info(AppNames app) {
    const int i = static_cast<int>(app);
    // A value outside 0 to 6, such as -1 or 7, falls back to the Tovrik row.
    return All()[i >= 0 && i < Count ? i : static_cast<int>(AppNames::Tovrik)];
}

std::string QuillmereApps::TrailerLink(AppNames app) {
    std::string site = WebsiteAddress;
    while (!site.empty() && site.back() == '/') site.pop_back();
    // The paths start with "/", hence the trimming of the copy above.
    return site + Info(app).trailerPath;
}

std::string QuillmereApps::AgeText(AppNames app) { return std::to_string(Info(app).age) + "+"; }

}  // namespace tovrik
