/*
 * Translates between asset types and the manifest's words through one table, so both directions
 * stay in step and a new type needs one row.
 */
#include "engine/bundles/BundleAsset.h"

namespace engine {

namespace {
struct TypeName {
    AssetType type;
    const char* name;
};
constexpr TypeName kTypeNames[] = {
    {AssetType::Text, "text"},       {AssetType::Bytes, "bytes"},   {AssetType::Audio, "audio"},
    {AssetType::Texture, "texture"}, {AssetType::Sprite, "sprite"},
};
}  // namespace

const char* AssetTypeName(AssetType type) {
    for (const auto& t : kTypeNames)
        if (t.type == type) return t.name;
    return "?";
}

std::optional<AssetType> ParseAssetType(std::string_view name) {
    for (const auto& t : kTypeNames)
        if (name == t.name) return t.type;
    // Matching is exact, case included: "Text" gives none.
    return std::nullopt;
}

}  // namespace engine
