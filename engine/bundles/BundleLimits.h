#pragma once
// What a bundle may weigh before it is refused unread: a damaged or hostile
// archive must not exhaust memory.
#include <cstdint>

namespace engine {

// A song's bundle holds two compressed tracks and a picture (a few megabytes), a pack's base
// bundle a cover and a list: the limits stand far above that and far below what a zip bomb
// inflates to.
struct BundleLimits {
    std::uint64_t maxArchiveBytes = 256ull * 1024 * 1024;
    std::uint64_t maxEntries = 10000;
    std::uint64_t maxUncompressedBytes = 256ull * 1024 * 1024;  // all entries together
    std::uint64_t maxEntryBytes = 128ull * 1024 * 1024;         // one asset
    std::uint64_t maxManifestBytes = 4ull * 1024 * 1024;
};

}  // namespace engine
