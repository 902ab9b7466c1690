#pragma once
// Shared by the fuzz targets: quiet logging, the English sheet for the readers' messages,
// and a check that stops the run when a file the game writes does not read back.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "framework/localization/Language.h"

namespace tovrik::fuzz {

inline void QuietLog() { engine::Log::SetConsoleLevel(engine::LogLevel::Exception); }

inline void LoadEnglish() {
    engine::Resources::SetRoot(TOVRIK_RESOURCES_DIR);
    Language::Load(LanguageZone::en_gb, true);
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A fault that is no crash: report it the way libFuzzer reports a crash.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace tovrik::fuzz
