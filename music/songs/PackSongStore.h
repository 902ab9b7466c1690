#pragma once
// What the song catalogue needs of the pack store: the downloaded packs' texts and
// states. The pack store installs its implementation with PackSongStore::Set; until one
// is installed there are no packs.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovrik {

class IPackSongStore {
public:
    virtual ~IPackSongStore() = default;
    // Song ids ("<pack id>/<song folder>") of a downloaded pack.
    virtual std::vector<std::string> IterateSongsFromPack(const std::string& packId) = 0;
    // The "info" (description) and "score" texts of a pack song; nothing when missing.
    virtual std::optional<std::string> GetSongInfo(const std::string& songPath) = 0;
    virtual std::optional<std::string> GetScore(const std::string& songPath) = 0;
    // The "packInfo" text of a pack's base content.
    virtual std::optional<std::string> GetPackInfo(const std::string& packId) = 0;
    virtual std::vector<std::string> GetPackList() = 0;
    virtual bool HasPackBasicFiles(const std::string& packId) = 0;
    virtual bool HasPackFiles(const std::string& packId) = 0;
    virtual bool IsDownloadingPack(const std::string& packId) = 0;
};

class PackSongStore {
public:
    static void Set(std::shared_ptr<IPackSongStore> store) { Instance() = std::move(store); }
    static IPackSongStore* Get() { return Instance().get(); }

private:
    static std::shared_ptr<IPackSongStore>& Instance() {
        static std::shared_ptr<IPackSongStore> store;
        return store;
    }
};

}  // namespace tovrik
