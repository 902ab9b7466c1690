#pragma once
// One row of the credits list: a text, an inline picture or an empty gap.
#include <optional>
#include <string>
#include <variant>

namespace tovrik {

struct CreditsText {
    std::string text;
    float size = 0;
    std::optional<std::string> color;  // a rich-text colour such as "#C12C15"
};

struct CreditsImage {
    std::string spriteAssetName;
    std::string imageName;
    float imageSize = 0;
};

struct CreditsSpace {
    float height = 0;
};

using CreditsItem = std::variant<CreditsText, CreditsImage, CreditsSpace>;

}  // namespace tovrik
