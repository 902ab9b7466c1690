#pragma once
// Opens web addresses in the user's browser.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Browser {
public:
    using Opener = std::function<bool(const std::string& url)>;

    // Hands an http:// or https:// address with a host to the opener. Any
    // other scheme (file:, javascript:, a bare path), an address without a
    // host and one holding control characters are refused with an error line,
    // so a link in downloaded content can never start a local program.
    static bool OpenURL(const std::string& url);
    static bool IsAllowed(std::string_view url);

    // Replaces how an accepted address is opened; an empty function restores
    // the default, which runs "xdg-open" with the address as its only argument
    // (posix_spawnp, no shell). Tests install their own opener.
    static void SetOpener(Opener opener);
};

}  // namespace engine
