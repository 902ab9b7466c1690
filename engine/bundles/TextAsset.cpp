/*
 * Copies the bytes into a string without a leading mark: EF BB BF 41 gives "A".
 */
#include "engine/bundles/TextAsset.h"

namespace engine {

std::string TextAsset::text() const {
    const auto& b = *bytes_;
    std::size_t start = 0;
    if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) start = 3;
    return std::string(reinterpret_cast<const char*>(b.data()) + start, b.size() - start);
}

}  // namespace engine
