#include "framework/audio/LocalizedText.h"

namespace tovrik {

// The localization table is not linked in yet: the key stands for its text until
// this forwards to Language::Get.
std::string LocalizedText(std::string_view key) { return std::string(key); }

}  // namespace tovrik
