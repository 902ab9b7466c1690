#pragma once
// What a bundle may weigh before it is refused unread: a damaged or hostile
// archive must not exhaust memory.
#include <cstdint>

namespace engine {

struct BundleLimits {
    std::uint64_t maxArchiveBytes = 512ull * 1024 * 1024;
    std::uint64_t maxEntries = 10000;
    std::uint64_t maxUncompressedBytes = 1024ull * 1024 * 1024;  // all entries together
    std::uint64_t maxManifestBytes = 4ull * 1024 * 1024;
};

}  // namespace engine
