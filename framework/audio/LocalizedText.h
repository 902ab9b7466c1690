#pragma once
// The one place where this folder turns a localization key into text.
#include <string>
#include <string_view>

namespace tovrik {

// The text of key in the current language.
std::string LocalizedText(std::string_view key);

}  // namespace tovrik
