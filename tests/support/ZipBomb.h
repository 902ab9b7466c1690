#pragma once
// A ZIP archive whose one big entry is `zeros` zero bytes, deflated as it is written: a bundle
// that is small on the wire and huge once inflated, made without holding its inflated size.
#include <cstdint>
#include <string>

namespace tovrik::test {

// The archive holds "manifest.json" with `manifest`, then `entry` with the zeros.
std::string ZipBomb(const std::string& manifest, const std::string& entry, std::uint64_t zeros);

}  // namespace tovrik::test
