#pragma once
// The user's locale as a language tag ("de-DE", "pt-BR", "fr").
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Locale {
public:
    // The tag of the first of LC_ALL, LC_MESSAGES and LANG that is set and not
    // empty (the order the C library uses for messages), or the override.
    static std::string Current();
    // The tag of a POSIX locale name: "de_DE.UTF-8" → "de-DE",
    // "sr_RS@latin" → "sr-RS", "fr" → "fr". "C", "POSIX", empty and malformed
    // names give Fallback: such a machine has chosen no language, and the
    // game's zone choice then lands on English.
    static std::string FromPosix(std::string_view name);
    // Tests pin the locale; nothing restores the environment's.
    static void SetOverride(std::optional<std::string> tag);

    static constexpr const char* Fallback = "en-US";
};

}  // namespace engine
