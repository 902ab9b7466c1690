#pragma once
// The pack list: the remote list of every file of the content store and its local copy
// "dlclist", which also keeps the server date of each file's copy on the device.
//
//   { "LastUpdate": "2024-03-01T12:00:00",
//     "AssetBundles": [ { "Id": "p1/base", "LastUpdate": "2024-03-01T12:00:00",
//                         "LastLocalUpdate": null }, ... ] }
#include <chrono>
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrik {

// A date and time without time zone, compared field by field.
struct DlcDateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    static constexpr DlcDateTime MinValue() { return {}; }
    auto operator<=>(const DlcDateTime&) const = default;

    // "Y-M-DTh:m:s" with any decimal numbers in the places; throws std::runtime_error
    // for another form or a date that does not exist.
    static DlcDateTime FromString(std::string_view text);
    // Four-digit year, two digits for every other part.
    std::string ToString() const;
    // The date and time (UTC) of a clock reading.
    static DlcDateTime FromTimePoint(std::chrono::system_clock::time_point time);
};

struct AssetBundleInfo {
    std::string Id;
    std::optional<DlcDateTime> LastUpdate;
    std::optional<DlcDateTime> LastLocalUpdate;
};

struct AssetBundleList {
    DlcDateTime LastUpdate = DlcDateTime::MinValue();
    std::vector<AssetBundleInfo> AssetBundles;

    // Throws std::runtime_error when the text is not a pack list. Entries whose id is not
    // a safe file id are left out with a log line (what names it says where it came from).
    static AssetBundleList FromJson(std::string_view json, std::string_view what);
    // Indented by two spaces, keys in the order above, missing dates as null.
    std::string ToJson() const;

    AssetBundleInfo* Find(std::string_view id);
};

}  // namespace tovrik
