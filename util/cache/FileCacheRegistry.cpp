/*
 * Gives cache ids stable file names and keeps that map as JSON in the cache folder. Load rebuilds
 * the map and the set of names in use, Assign extends both in memory, and a caller must then call
 * Save for a new name to survive a restart. FileCacheBasePath settles the folder beforehand,
 * returning a path without a trailing slash because RegistryFileName brings its own.
 */
#include "util/cache/FileCacheRegistry.h"

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FileAccess.h"

namespace tovrik {

using engine::FileAccess;
using engine::Log;

// An empty result has consequences: LoadOrCreateCache reacts by deleting the folder's contents. A
// single bad entry is therefore dropped below rather than failing the whole load.
std::optional<FileCacheRegistry> FileCacheRegistry::Load(const std::string& basePath) {
    const std::string file = basePath + std::string(RegistryFileName);
    if (!FileAccess::Exists(file)) return std::nullopt;
    auto text = FileAccess::ReadAllText(file);
    if (!text) return std::nullopt;
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(*text);
    } catch (const std::exception& e) {
        Log::Exception("Cache registry '" + file + "' is not valid JSON: " + e.what());
        return std::nullopt;
    }
    if (json.is_null()) return std::nullopt;
    // Checked up front because value() on a wrongly typed Version would throw outside the try
    // block and escape Load.
    if (!json.is_object() || (json.contains("FileMapping") && !json["FileMapping"].is_object()) ||
        (json.contains("Version") && !json["Version"].is_number_integer())) {
        Log::Exception("Cache registry '" + file + "' does not have the registry's shape");
        return std::nullopt;
    }
    FileCacheRegistry registry;
    registry.Version = json.value("Version", 0);
    if (json.contains("FileMapping")) {
        for (const auto& [id, name] : json["FileMapping"].items()) {
            // A name that leaves the folder or is taken twice would let one item overwrite another.
            if (!name.is_string() || !IsPlainFileName(name.get<std::string>()) ||
                registry.usedNames_.count(name.get<std::string>())) {
                Log::Error("Cache registry '" + file + "': the entry of '" + id + "' is not a usable file name; dropped");
                continue;
            }
            registry.mapping_[id] = name.get<std::string>();
            registry.usedNames_.insert(name.get<std::string>());
        }
    }
    return registry;
}

bool FileCacheRegistry::Save(const std::string& basePath) {
    const std::string file = basePath + std::string(RegistryFileName);
    try {
        if (!FileAccess::DirectoryExists(basePath) && !FileAccess::CreateDirectory(basePath))
            throw std::runtime_error("could not create the folder '" + basePath + "'");
        // Replaces whatever version Load read, even if the write then fails.
        Version = AppVersion;
        nlohmann::ordered_json json;
        json["Version"] = Version;
        json["FileMapping"] = nlohmann::ordered_json::object();
        for (const auto& [id, name] : mapping_) json["FileMapping"][id] = name;
        if (!FileAccess::WriteAllText(file, json.dump(2), false))
            throw std::runtime_error("could not write '" + file + "'");
        return true;
    } catch (const std::exception& e) {
        Log::Exception(std::string("Cache registry not saved: ") + e.what());
        return false;
    }
}

const std::string* FileCacheRegistry::Find(const std::string& id) const {
    auto it = mapping_.find(id);
    return it == mapping_.end() ? nullptr : &it->second;
}

// Changes memory only. The returned reference stays valid across later calls, since map insertions
// do not move existing entries.
const std::string& FileCacheRegistry::Assign(const std::string& id) {
    if (auto it = mapping_.find(id); it != mapping_.end()) return it->second;
    const std::string base = HashName(id);
    std::string name = base;
    // If "123" and "123_1" are taken, the id gets "123_2". Names of deleted items still count as
    // taken, because Delete leaves the mapping alone.
    for (int n = 1; usedNames_.count(name); ++n) name = base + "_" + std::to_string(n);
    usedNames_.insert(name);
    return mapping_.emplace(id, std::move(name)).first->second;
}

std::string FileCacheRegistry::HashName(std::string_view id) {
    uint32_t h = 2166136261u;
    // The unsigned type matters: a signed char would sign-extend bytes above 127 and change the
    // hash.
    for (unsigned char c : id) {
        h ^= c;
        h *= 16777619u;
    }
    // The signed reading can yield a leading minus: "a" hashes to 3826002220 and becomes
    // "-468965076".
    return std::to_string(static_cast<int32_t>(h));
}

bool FileCacheRegistry::IsPlainFileName(std::string_view name) {
    // The last test drops the constant's leading slash, so that no item can take the registry's
    // own file name.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos && name != RegistryFileName.substr(1);
}

std::optional<std::string> FileCacheBasePath(std::string_view cacheFolderName) {
    constexpr std::string_view kBase = "App Caches";
    std::vector<std::string> parts;
    bool ok = !cacheFolderName.empty();
    if (ok) {
        const auto normal = (std::filesystem::path(kBase) / std::filesystem::path(cacheFolderName).relative_path())
                                .lexically_normal();
        auto it = normal.begin();
        // Normalising has already resolved the dots: "../x" becomes "x" and fails the
        // first-component test, while "a/../b" passes as "App Caches/b".
        ok = !std::filesystem::path(cacheFolderName).has_root_path() && it != normal.end() && *it == kBase;
        if (ok)
            for (++it; it != normal.end(); ++it) {
                const std::string part = it->string();
                if (part.empty() || part == ".") continue;
                if (part == "..") ok = false;
                parts.push_back(part);
            }
    }
    // No parts means the name resolved to the base folder itself, as "a/.." does; accepting it
    // would let a fresh cache empty all the others.
    if (!ok || parts.empty()) {
        Log::Error("Cache folder name '" + std::string(cacheFolderName) +
                   "' refused: it must name a folder inside \"App Caches/\"");
        return std::nullopt;
    }
    std::string path(kBase);
    for (const auto& p : parts) path += "/" + p;
    return path;
}

}  // namespace tovrik
