/*
 * Reads pack descriptions from JSON and answers questions about a pack's title and download state.
 * GetPackInfoList gathers ids and sends each through LoadSingle, which asks the installed store
 * for the text and hands it to FromJson. The store is looked up anew on each use and may be
 * absent, in which case packs count as not downloaded and nothing is loaded.
 */
#include "music/songs/PackInfo.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "engine/core/Log.h"
#include "framework/localization/Language.h"
#include "music/songs/PackSongStore.h"

namespace tovrik {
namespace {
using nlohmann::json;

// A missing member and an explicit null both give nothing. A value that isn't a string makes the
// library throw, which FromJson turns into its own error.
std::optional<std::string> OptionalText(const json& j, const char* member) {
    auto it = j.find(member);
    if (it == j.end() || it->is_null()) return std::nullopt;
    return it->get<std::string>();
}
}  // namespace

PackInfo PackInfo::FromJson(std::string_view text) {
    try {
        json j = json::parse(text);
        // Valid JSON such as an array would otherwise pass as a pack with every field empty,
        // because find on a non-object just finds nothing.
        if (!j.is_object()) throw std::runtime_error("not an object");
        PackInfo p;
        p.Id = OptionalText(j, "Id").value_or("");
        p.Name = OptionalText(j, "Name").value_or("");
        // Members that are absent or null leave the struct's defaults in place, so MinGameVersion
        // stays 0 and ShowTitle stays false.
        if (auto it = j.find("LocalizedNames"); it != j.end() && !it->is_null())
            p.LocalizedNames = it->get<std::map<std::string, std::string>>();
        p.Date = OptionalText(j, "Date");
        if (auto it = j.find("MinGameVersion"); it != j.end() && !it->is_null()) p.MinGameVersion = it->get<int>();
        if (auto it = j.find("ShowTitle"); it != j.end() && !it->is_null()) p.ShowTitle = it->get<bool>();
        p.MusicTextColor = OptionalText(j, "MusicTextColor");
        p.MusicTextNotAvailableColor = OptionalText(j, "MusicTextNotAvailableColor");
        p.MusicButtonNormalColor = OptionalText(j, "MusicButtonNormalColor");
        p.MusicButtonDownColor = OptionalText(j, "MusicButtonDownColor");
        p.MusicButtonHoverColor = OptionalText(j, "MusicButtonHoverColor");
        return p;
    } catch (const std::exception& e) {
        // Parse errors, wrong member types and the check above all leave as one exception type,
        // with the cause kept in the text.
        throw std::runtime_error(std::string("Pack description could not be read: ") + e.what());
    }
}

std::string PackInfo::GetTranslatedName() const {
    if (LocalizedNames) {
        auto it = LocalizedNames->find(LanguageTypeExtensions::ToZoneName(Language::CurrentZone()));
        if (it != LocalizedNames->end()) return it->second;
    }
    std::string text;
    if (Language::TryGet("album " + Id, text)) return text;
    return Name;
}

PackState PackInfo::GetPackState() const {
    IPackSongStore* store = PackSongStore::Get();
    if (!store) return PackState::NotDownloaded;
    // Asked before the files, so a pack that is being downloaded reports Downloading even if the
    // store already has files for it.
    if (store->IsDownloadingPack(Id)) return PackState::Downloading;
    if (store->HasPackFiles(Id)) return PackState::Available;
    return PackState::NotDownloaded;
}

// Null covers both a pack that isn't there and one without a description. A description that is
// there but unreadable throws from FromJson instead.
std::shared_ptr<PackInfo> PackInfo::LoadSingle(const std::string& packId) {
    IPackSongStore* store = PackSongStore::Get();
    if (!store || !store->HasPackBasicFiles(packId)) return nullptr;
    std::optional<std::string> text = store->GetPackInfo(packId);
    if (!text) {
        engine::Log::Error("Tried to load pack info for ID " + packId + " but couldn't find it!");
        return nullptr;
    }
    return std::make_shared<PackInfo>(FromJson(*text));
}

std::vector<std::shared_ptr<PackInfo>> PackInfo::GetPackInfoList(const std::optional<std::vector<std::string>>& packIds) {
    std::vector<std::shared_ptr<PackInfo>> packs;
    std::vector<std::string> ids;
    // A given but empty list yields no packs; only an absent one falls back to the store's list.
    // The result keeps the order of the ids.
    if (packIds)
        ids = *packIds;
    else if (IPackSongStore* store = PackSongStore::Get())
        ids = store->GetPackList();
    for (const std::string& id : ids)
        if (auto pack = LoadSingle(id)) packs.push_back(std::move(pack));
    return packs;
}

}  // namespace tovrik
