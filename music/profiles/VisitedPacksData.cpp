/*
 * Keeps the ids of visited packs in memory and mirrors them to a JSON file. The first query or
 * visit fills the cache from disk. A visit that adds an id rewrites the whole file, while a query
 * starts no write. A failed write is remembered, so a later visit tries again.
 */
#include "music/profiles/VisitedPacksData.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/FileAccess.h"

namespace tovrik {

using engine::FileAccess;
using engine::Log;

namespace {

std::vector<std::string> ReadFile() {
    std::vector<std::string> ids;
    if (!FileAccess::Exists(VisitedPacksData::FilePath)) return ids;
    auto text = FileAccess::ReadAllText(VisitedPacksData::FilePath);
    try {
        if (!text) throw std::runtime_error("the file cannot be read");
        auto array = nlohmann::json::parse(*text);
        if (!array.is_array()) throw std::runtime_error("the text is not a JSON array");
        for (const auto& id : array) {
            if (!id.is_string()) throw std::runtime_error("an entry is not a text");
            if (std::find(ids.begin(), ids.end(), id.get<std::string>()) == ids.end()) ids.push_back(id.get<std::string>());
        }
        return ids;
    } catch (const std::exception& e) {
        // The list only steers a highlight: start afresh, but keep the damaged file.
        std::string target = std::string(VisitedPacksData::FilePath) + ".damaged";
        // A damaged copy from an earlier failure makes way for the new one.
        FileAccess::Delete(target);
        bool kept = FileAccess::Move(VisitedPacksData::FilePath, target);
        Log::Warning(std::string("The visited packs could not be read (") + e.what() + ")" +
                     (kept ? "; the file was kept as \"" + target + "\"" : ""));
        // Ids gathered before a bad entry are dropped too: ["a", 5] gives an empty list.
        return {};
    }
}

}  // namespace

std::vector<std::string>& VisitedPacksData::Cache() {
    // An empty optional means not read yet, an empty vector means read without ids, so a missing
    // file is not looked for at every call.
    if (!cache_) cache_ = ReadFile();
    return *cache_;
}

bool VisitedPacksData::Write() {
    try {
        nlohmann::json array = Cache();
        // dump throws when an id is not valid UTF-8; that ends in the same catch as a failed
        // write.
        if (!FileAccess::WriteAllText(FilePath, array.dump(), true)) throw std::runtime_error("the file could not be written");
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("The visited packs could not be saved: ") + e.what());
        return false;
    }
}

void VisitedPacksData::VisitPack(const std::string& packId) {
    auto& ids = Cache();
    bool isNew = std::find(ids.begin(), ids.end(), packId) == ids.end();
    if (isNew) ids.push_back(packId);
    // After a failed write even a known id writes the full list again; success clears the flag.
    if (isNew || unsaved_) unsaved_ = !Write();
}

bool VisitedPacksData::HasVisitedPack(const std::string& packId) {
    auto& ids = Cache();
    return std::find(ids.begin(), ids.end(), packId) != ids.end();
}

void VisitedPacksData::ClearVisitedPacks() {
    if (FileAccess::Exists(FilePath) && !FileAccess::Delete(FilePath))
        Log::Error("The visited packs could not be deleted");
    cache_.reset();
    unsaved_ = false;
}

void VisitedPacksData::ResetCache() {
    cache_.reset();
    unsaved_ = false;
}

}  // namespace tovrik
