#pragma once
// The song packs whose details the player has opened, kept in "Internal/visited_packs" as a
// compact JSON array of pack ids (UTF-8 with a byte-order mark), cached after the first read.
#include <optional>
#include <string>
#include <vector>

namespace tovrik {

class VisitedPacksData {
public:
    static constexpr const char* FilePath = "Internal/visited_packs";

    // Adds the id; writes the file when the id is new (or an earlier write failed).
    static void VisitPack(const std::string& packId);
    static bool HasVisitedPack(const std::string& packId);
    // Deletes the file and forgets the cache.
    static void ClearVisitedPacks();

    // Forgets the cache without touching the file (tests).
    static void ResetCache();

private:
    static std::vector<std::string>& Cache();
    static bool Write();

    // In the order the packs were visited.
    static inline std::optional<std::vector<std::string>> cache_;
    static inline bool unsaved_ = false;
};

}  // namespace tovrik
