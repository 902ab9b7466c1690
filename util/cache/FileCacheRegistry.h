#pragma once
// The id-to-file map of a FileCache, kept as "<basePath>/cache-registry.json".
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tovrik {

class FileCacheRegistry {
public:
    static constexpr std::string_view RegistryFileName = "/cache-registry.json";
    // The app's version number, written on every save.
    static constexpr int AppVersion = 35607;

    int Version = AppVersion;

    // Nothing when there is no registry file (silently) or it cannot be read (logged).
    static std::optional<FileCacheRegistry> Load(const std::string& basePath);
    // Writes the registry whole; false (logged) when that fails.
    bool Save(const std::string& basePath);

    const std::string* Find(const std::string& id) const;
    // The file name of a new id: the decimal text of its 32-bit hash, with a suffix when
    // another id holds that name already, so two ids never share a file.
    const std::string& Assign(const std::string& id);
    const std::map<std::string, std::string>& FileMapping() const { return mapping_; }

    // FNV-1a over the id's UTF-8 bytes, as a signed decimal.
    static std::string HashName(std::string_view id);
    // A plain file name inside the cache folder (what a registry may refer to).
    static bool IsPlainFileName(std::string_view name);

private:
    std::map<std::string, std::string> mapping_;
    std::unordered_set<std::string> usedNames_;
};

// "App Caches/" + the folder name, or nothing (logged) when the name is empty or does not
// stay strictly inside "App Caches/".
std::optional<std::string> FileCacheBasePath(std::string_view cacheFolderName);

}  // namespace tovrik
