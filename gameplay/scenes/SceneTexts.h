#pragma once
// Fills the "{0}" of a localized pattern; a pattern without one is shown as it is.
#include <string>
#include <string_view>

namespace tovrik::SceneTexts {

inline std::string FormatFirst(std::string_view pattern, std::string_view arg) {
    std::string out;
    size_t from = 0;
    for (size_t at = pattern.find("{0}"); at != std::string_view::npos; at = pattern.find("{0}", from)) {
        out.append(pattern.substr(from, at - from));
        out.append(arg);
        from = at + 3;
    }
    out.append(pattern.substr(from));
    return out;
}

}  // namespace tovrik::SceneTexts
