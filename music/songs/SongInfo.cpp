/*
 * Turns song descriptions in XML into catalogue entries and gathers them into the built-in, player
 * and pack lists. The list loaders build a path per song and hand it to LoadDescription, which
 * fetches the text from the place the origin names, lets ParseDescription fill the entry and then
 * stamps path and origin on it. A bad description ends in Fail, and only LoadCustom catches what
 * Fail throws. The loaders set Group last, and GetTranslatedName relies on both path and Group, so
 * a title should be asked for only once a loader has returned the entry.
 */
#include "music/songs/SongInfo.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/FileAccess.h"
#include "framework/localization/Language.h"
#include "music/songs/PackSongStore.h"

namespace tovrik {

const char* ToString(SongOrigin origin) {
    switch (origin) {
        case SongOrigin::Resources: return "Resources";
        case SongOrigin::Folder: return "Folder";
        case SongOrigin::AssetBundle: return "AssetBundle";
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer.
    return "Unknown";
}

namespace {
// Logs before throwing, so the reason is recorded even when a caller swallows the exception. Since
// it never returns, callers need no fallback value after it.
[[noreturn]] void Fail(const std::string& message) {
    engine::Log::Error(message);
    throw SongDescriptionError(message);
}

// Strips outer whitespace and one leading plus, then insists that the whole rest is a number: "
// +12 " gives 12, while "12.5", "" and a value too large for int all fail.
int ParseInt(std::string_view text, const std::string& source, const char* element) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // std::from_chars accepts a minus sign but not a plus, so the plus has to go first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        Fail("Song description " + source + ": \"" + std::string(text) + "\" in " + element + " is not an integer");
    return value;
}

// Counts all direct children of that name but keeps the first, so the error can tell a missing
// element (0) from a repeated one (2 or more). An element that is present but empty passes and
// gives "".
std::string TheOnly(pugi::xml_node root, const char* element, const std::string& source) {
    pugi::xml_node found;
    int count = 0;
    for (pugi::xml_node n : root.children(element)) {
        if (count++ == 0) found = n;
    }
    if (count != 1)
        Fail("Song description " + source + " must have exactly one \"" + element + "\" (has " + std::to_string(count) +
             ")");
    return found.child_value();
}

// A missing element gives nullopt, which leaves the default to the caller. One that is present but
// empty reaches ParseInt as "" and fails.
std::optional<int> FirstInt(pugi::xml_node root, const char* element, const std::string& source) {
    pugi::xml_node n = root.child(element);
    if (!n) return std::nullopt;
    return ParseInt(n.child_value(), source, element);
}

// Seconds into the song's audio: no song lasts a day, and a time beyond that is a damaged
// description (whose end, ten seconds on, would not even be a number).
constexpr int kMaxPreviewTime = 24 * 60 * 60;

// Both bounds are allowed: 0 and 86400 pass, -1 and 86401 fail.
std::optional<int> FirstPreviewTime(pugi::xml_node root, const char* element, const std::string& source) {
    std::optional<int> seconds = FirstInt(root, element, source);
    if (seconds && (*seconds < 0 || *seconds > kMaxPreviewTime))
        Fail("Song description " + source + ": " + element + " " + std::to_string(*seconds) +
             " is not a time in a song (0 to " + std::to_string(kMaxPreviewTime) + " seconds)");
    return seconds;
}

// "Songs/Main/waltz" gives "waltz"; a path without a slash comes back whole.
std::string LastSegment(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

SongInfoPtr SongInfo::ParseDescription(std::string_view xml, const std::string& source) {
    pugi::xml_document doc;
    // No doctype handling: nothing outside the text is read.
    auto result = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default & ~pugi::parse_doctype);
    if (!result) Fail("Song description " + source + " is not well-formed XML: " + result.description());
    pugi::xml_node root = doc.document_element();
    if (!root) Fail("Song description " + source + " has no root element");

    auto info = std::make_shared<SongInfo>();
    info->name = TheOnly(root, "name", source);
    info->artist = TheOnly(root, "artist", source);
    info->level = FirstInt(root, "level", source).value_or(0);
    info->sublevel = FirstInt(root, "sublevel", source).value_or(0);
    int start = FirstPreviewTime(root, "PreviewStartTime", source).value_or(0);
    info->PreviewStartTime = static_cast<float>(start);
    // An end that is given is taken as written. Without one, a start of 30 gives an end of 40,
    // while a start that is 0 or absent gives 0.
    if (auto end = FirstPreviewTime(root, "PreviewEndTime", source))
        info->PreviewEndTime = static_cast<float>(*end);
    else
        info->PreviewEndTime = start == 0 ? 0.0f : static_cast<float>(start + 10);

    // Without the element LocalizedNames stays unset; with an empty element it is an empty map.
    // GetTranslatedName falls through to its other sources in both cases.
    if (pugi::xml_node names = root.child("LocalizedNames")) {
        std::map<std::string, std::string> map;
        for (pugi::xml_node zone : names.children()) {
            // Text between the zone elements is a node too, but has no zone name.
            if (zone.type() != pugi::node_element) continue;
            // emplace keeps the first title and reports the clash, so a duplicate zone is refused
            // instead of one title silently winning.
            if (!map.emplace(zone.name(), zone.child_value()).second)
                Fail("Song description " + source + " names the title of \"" + zone.name() + "\" twice");
        }
        info->LocalizedNames = std::move(map);
    }
    return info;
}

// The source name is set before each lookup because the "not found" message needs it. An absent
// pack store leaves the text unset and ends in that same message.
SongInfoPtr SongInfo::LoadDescription(const std::string& path, SongOrigin origin) {
    std::optional<std::string> text;
    std::string source;
    switch (origin) {
        case SongOrigin::Resources: {
            source = "\"" + path + "/info\"";
            if (auto asset = engine::Resources::Load<engine::TextAsset>(path + "/info")) text = asset->text();
            break;
        }
        case SongOrigin::Folder:
            source = "\"" + path + "/info.xml\"";
            if (engine::FileAccess::Exists(path + "/info.xml")) text = engine::FileAccess::ReadAllText(path + "/info.xml");
            break;
        case SongOrigin::AssetBundle:
            source = "of pack song \"" + path + "\"";
            if (IPackSongStore* store = PackSongStore::Get()) text = store->GetSongInfo(path);
            break;
    }
    if (!text) Fail("Song description " + source + " not found");
    SongInfoPtr info = ParseDescription(*text, source);
    info->path = path;
    info->Origin = origin;
    return info;
}

std::string SongInfo::AudioFileName(const std::string& name) const {
    switch (Origin) {
        case SongOrigin::Resources: return name;
        case SongOrigin::Folder: return name + ".ogg";
        case SongOrigin::AssetBundle: return "";
    }
    return name;
}

// Tries the description's own title for the current zone first. After that a Main song depends on
// its "track <folder>" key alone, while other groups look up their full path and fall back to the
// plain name.
std::string SongInfo::GetTranslatedName() const {
    if (LocalizedNames) {
        auto it = LocalizedNames->find(LanguageTypeExtensions::ToZoneName(Language::CurrentZone()));
        if (it != LocalizedNames->end()) return it->second;
    }
    if (Group == SongGroup::Main) return Language::Get("track " + LastSegment(path));
    std::string text;
    if (Language::TryGet(path, text)) return text;
    return name;
}

std::vector<SongInfoPtr> SongInfo::LoadMain() {
    const std::string listPath = std::string(MainFolder) + "/list";
    auto list = engine::Resources::Load<engine::TextAsset>(listPath);
    if (!list) Fail("Song list \"" + listPath + "\" not found");
    std::string text = list->text();
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());

    std::vector<SongInfoPtr> songs;
    // Without this, a blank list would still run the loop once and ask for a folder with an empty
    // name.
    if (text.empty()) return songs;
    size_t start = 0;
    // For "a\nb" the lines end at 1 and 3, and start then becomes 4, past the size of 3, which
    // stops the loop. Trimming beforehand keeps a final newline from adding an empty last line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // Lines are used as written: a carriage return stays and names no folder.
        songs.push_back(LoadDescription(std::string(MainFolder) + "/" + text.substr(start, end - start),
                                        SongOrigin::Resources));
        start = end + 1;
    }
    return songs;
}

SongInfoPtr SongInfo::LoadSingleMain(const std::string& folderName) {
    return LoadDescription(std::string(MainFolder) + "/" + folderName, SongOrigin::Resources);
}

std::vector<SongInfoPtr> SongInfo::LoadCustom(std::vector<std::string>* leftOut) {
    std::vector<SongInfoPtr> songs;
    const std::string folder(CustomFolder);
    if (!engine::FileAccess::DirectoryExists(folder)) return songs;
    for (const std::string& sub : engine::FileAccess::ListDirectories(folder)) {
        // The player's folders are made by hand: one damaged folder must not hide the others.
        try {
            SongInfoPtr info = LoadDescription(folder + "/" + sub, SongOrigin::Folder);
            info->Group = SongGroup::Custom;
            songs.push_back(std::move(info));
        } catch (const SongDescriptionError& e) {
            engine::Log::Error("The song folder \"" + folder + "/" + sub +
                               "\" is left out of the player's songs: " + e.what());
            if (leftOut) leftOut->push_back(sub);
        }
    }
    return songs;
}

bool SongInfo::HasCustomFolders() {
    const std::string folder(CustomFolder);
    return engine::FileAccess::DirectoryExists(folder) && !engine::FileAccess::ListDirectories(folder).empty();
}

std::vector<SongInfoPtr> SongInfo::LoadExtraFromPack(const std::string& packId) {
    std::vector<SongInfoPtr> songs;
    IPackSongStore* store = PackSongStore::Get();
    if (!store) return songs;
    // The store's ids serve directly as song paths.
    for (const std::string& id : store->IterateSongsFromPack(packId))
        songs.push_back(LoadDescription(id, SongOrigin::AssetBundle));
    // Lowest level first; std::sort promises no order among songs of equal level.
    std::sort(songs.begin(), songs.end(), [](const SongInfoPtr& a, const SongInfoPtr& b) { return a->level < b->level; });
    // Entries start out as Main, which would send GetTranslatedName to the "track" keys.
    for (const SongInfoPtr& s : songs) s->Group = SongGroup::Extra;
    return songs;
}

}  // namespace tovrik
