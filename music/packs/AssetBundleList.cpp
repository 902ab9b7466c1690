/*
 * Turns the JSON text of a pack list into checked entries and back, with dates held as plain
 * calendar fields and no time zone. Parsing has two levels of strictness: a wrong structure or a
 * bad date throws std::runtime_error and yields no list, while an unsafe or repeated id is logged
 * and only that entry is dropped. Writing emits the same keys that parsing reads, with null for an
 * absent date, so a written list can be read again.
 */
#include "music/packs/AssetBundleList.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "music/packs/DlcIds.h"

namespace tovrik {

namespace {

// Keeps empty parts, so callers can check the shape by the count: "12:30:" gives three parts, the
// last empty, and an empty text gives one. The parts are views into the text and must not outlive
// it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Leading spaces are skipped, but the number must then reach the end of the part: " 7" gives 7,
// while "", "7 ", "05Z" and "05.3" throw, as does a value too large for int. The whole text is
// passed only for the error message.
int ParseNumber(std::string_view part, std::string_view whole) {
    std::string_view digits = part;
    while (!digits.empty() && (digits.front() == ' ')) digits.remove_prefix(1);
    int value = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size())
        throw std::runtime_error("Not a date: \"" + std::string(whole) + "\"");
    return value;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must already be within 1 to 12, since it indexes the table. February has 29 days in
// 2000 and 2024, but 28 in 1900.
int DaysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// A missing key and an explicit null both mean no date. Any other value must be a valid date
// string, or the exception ends the parsing of the whole list.
std::optional<DlcDateTime> OptionalDate(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" is not a date string");
    return DlcDateTime::FromString(it->get<std::string>());
}

}  // namespace

DlcDateTime DlcDateTime::FromString(std::string_view text) {
    std::vector<std::string_view> halves = Split(text, 'T');
    if (halves.size() != 2) throw std::runtime_error("Not a date: \"" + std::string(text) + "\"");
    std::vector<std::string_view> date = Split(halves[0], '-');
    std::vector<std::string_view> time = Split(halves[1], ':');
    if (date.size() != 3 || time.size() != 3) throw std::runtime_error("Not a date: \"" + std::string(text) + "\"");
    DlcDateTime d{ParseNumber(date[0], text), ParseNumber(date[1], text), ParseNumber(date[2], text),
                  ParseNumber(time[0], text), ParseNumber(time[1], text), ParseNumber(time[2], text)};
    // The month is tested before the day because DaysInMonth relies on it; the short circuit keeps
    // month 13 from reaching the table.
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month) ||
        d.hour < 0 || d.hour > 23 || d.minute < 0 || d.minute > 59 || d.second < 0 || d.second > 59)
        throw std::runtime_error("Not a date: \"" + std::string(text) + "\"");
    return d;
}

// Pads with zeros, so a date read as "2024-2-3T4:5:6" is written as "2024-02-03T04:05:06".
std::string DlcDateTime::ToString() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return buffer;
}

AssetBundleList AssetBundleList::FromJson(std::string_view json, std::string_view what) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        // Rethrown as std::runtime_error, so a syntax error reaches the caller as the same type as
        // the other format errors.
        throw std::runtime_error("The " + std::string(what) + " is not JSON: " + e.what());
    }
    if (!root.is_object()) throw std::runtime_error("The " + std::string(what) + " is not a JSON object");
    auto last = root.find("LastUpdate");
    if (last == root.end() || !last->is_string())
        throw std::runtime_error("The " + std::string(what) + " has no \"LastUpdate\"");
    auto bundles = root.find("AssetBundles");
    if (bundles == root.end() || !bundles->is_array())
        throw std::runtime_error("The " + std::string(what) + " has no \"AssetBundles\"");

    AssetBundleList list;
    list.LastUpdate = DlcDateTime::FromString(last->get<std::string>());
    list.AssetBundles.reserve(bundles->size());
    std::unordered_set<std::string> seen;  // a list may hold hundreds of thousands of ids
    seen.reserve(bundles->size());
    for (const nlohmann::json& entry : *bundles) {
        if (!entry.is_object()) throw std::runtime_error("An entry of the " + std::string(what) + " is not an object");
        auto id = entry.find("Id");
        if (id == entry.end() || !id->is_string())
            throw std::runtime_error("An entry of the " + std::string(what) + " has no \"Id\"");
        std::string text = id->get<std::string>();
        // Checked before the entry's dates are read, so a refused entry with a bad date does not
        // fail the list.
        if (std::string why = DlcIds::WhyUnsafe(text); !why.empty()) {
            engine::Log::Error("Refused the id \"" + text + "\" in the " + std::string(what) + ": " + why);
            continue;
        }
        AssetBundleInfo info{text, OptionalDate(entry, "LastUpdate"), OptionalDate(entry, "LastLocalUpdate")};
        // The set copies the id, so moving the entry into the list below leaves it intact. A
        // repeated entry has had its dates parsed by now, so a bad date there still throws.
        if (!seen.insert(info.Id).second) {
            engine::Log::Warning("The id \"" + text + "\" appears twice in the " + std::string(what) + "; the first is kept");
            continue;
        }
        list.AssetBundles.push_back(std::move(info));
    }
    return list;
}

std::string AssetBundleList::ToJson() const {
    // The ordered variant keeps keys in insertion order; the default json type would sort them by
    // name.
    nlohmann::ordered_json root;
    root["LastUpdate"] = LastUpdate.ToString();
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const AssetBundleInfo& info : AssetBundles) {
        nlohmann::ordered_json entry;
        entry["Id"] = info.Id;
        entry["LastUpdate"] = info.LastUpdate ? nlohmann::ordered_json(info.LastUpdate->ToString()) : nullptr;
        entry["LastLocalUpdate"] =
            info.LastLocalUpdate ? nlohmann::ordered_json(info.LastLocalUpdate->ToString()) : nullptr;
        entries.push_back(std::move(entry));
    }
    root["AssetBundles"] = std::move(entries);
    return root.dump(2);
}

// A linear search with an exact, case-sensitive match; null when the id is absent. The pointer
// refers into the vector, so adding or removing entries can invalidate it.
AssetBundleInfo* AssetBundleList::Find(std::string_view id) {
    for (AssetBundleInfo& info : AssetBundles)
        if (info.Id == id) return &info;
    return nullptr;
}

}  // namespace tovrik
