#pragma once
// FileCache<T>: items kept on disk under "App Caches/<folder>", one file per item, with a
// registry that maps each id to its file, and optionally a copy of every item in memory.
// The creator supplies the conversions to bytes and back. Entries stay until deleted.
//
// Errors of the file layer while reading or writing an item reach the caller as
// std::runtime_error; every write replaces the file whole (FileAccess writes atomically).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/platform/FileAccess.h"
#include "util/cache/FileCacheRegistry.h"

namespace tovrik {

template <class T>
class FileCache {
public:
    static constexpr std::string_view BaseCachesPath = "App Caches/";
    static constexpr std::string_view RegistryFileName = FileCacheRegistry::RegistryFileName;

    using Bytes = std::vector<uint8_t>;
    using ToBytes = std::function<Bytes(const T&)>;
    using FromBytes = std::function<T(const Bytes&)>;

    // Null (logged) when the folder name is refused. An unreadable or missing registry starts
    // the cache afresh in an emptied folder.
    static std::shared_ptr<FileCache> LoadOrCreateCache(std::string_view cacheFolderName, ToBytes convertToBytes,
                                                        FromBytes convertFromBytes, bool keepMemoryCache) {
        auto basePath = FileCacheBasePath(cacheFolderName);
        if (!basePath) return nullptr;
        std::shared_ptr<FileCache> cache(
            new FileCache(std::move(*basePath), std::move(convertToBytes), std::move(convertFromBytes), keepMemoryCache));
        if (auto registry = FileCacheRegistry::Load(cache->basePath_)) {
            cache->registry_ = std::move(*registry);
        } else {
            engine::FileAccess::CreateDirectory(cache->basePath_);
            engine::FileAccess::DeleteDirectoryContents(cache->basePath_);
            cache->registry_ = FileCacheRegistry();
            cache->registry_.Save(cache->basePath_);
        }
        return cache;
    }

    // The item, or T's default when the id is unknown or its file was deleted.
    T Get(const std::string& id) {
        if (memoryCache_)
            if (auto it = memoryCache_->find(id); it != memoryCache_->end()) return it->second;
        const std::string* name = registry_.Find(id);
        if (!name) return T{};
        const std::string file = FilePath(*name);
        if (!engine::FileAccess::Exists(file)) return T{};
        auto bytes = engine::FileAccess::ReadAllBytes(file);
        if (!bytes) throw std::runtime_error("Cache file '" + file + "' could not be read");
        T item = convertFromBytes_(*bytes);
        if (memoryCache_) (*memoryCache_)[id] = item;
        return item;
    }

    // Stores the item under the id, replacing an earlier one.
    void Add(const std::string& id, const T& obj) {
        if (memoryCache_) (*memoryCache_)[id] = obj;
        const std::string* known = registry_.Find(id);
        std::string name = known ? *known : registry_.Assign(id);
        if (!known) registry_.Save(basePath_);
        const Bytes bytes = convertToBytes_(obj);
        if (!engine::FileAccess::WriteAllBytes(FilePath(name), bytes))
            throw std::runtime_error("Cache file '" + FilePath(name) + "' could not be written");
    }

    // Forgets the item in memory and deletes its file; the id keeps its file name.
    void Delete(const std::string& id) {
        if (memoryCache_) memoryCache_->erase(id);
        if (const std::string* name = registry_.Find(id)) engine::FileAccess::Delete(FilePath(*name));
    }

    const std::string& basePath() const { return basePath_; }
    const FileCacheRegistry& registry() const { return registry_; }

private:
    FileCache(std::string basePath, ToBytes toBytes, FromBytes fromBytes, bool keepMemoryCache)
        : basePath_(std::move(basePath)), convertToBytes_(std::move(toBytes)), convertFromBytes_(std::move(fromBytes)) {
        if (keepMemoryCache) memoryCache_.emplace();
    }
    std::string FilePath(const std::string& name) const { return basePath_ + "/" + name; }

    std::string basePath_;
    ToBytes convertToBytes_;
    FromBytes convertFromBytes_;
    FileCacheRegistry registry_;
    std::optional<std::unordered_map<std::string, T>> memoryCache_;
};

}  // namespace tovrik
