/*
 * Checks a web address and passes it to a replaceable opener, or to xdg-open when none is set.
 * OpenURL runs every address through IsAllowed first, so an installed opener sees accepted
 * addresses only. The opener is shared state guarded by a mutex.
 */
#include "engine/platform/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {

// True means the program was started, not that a page was shown; its exit status is collected but
// not examined.
bool SpawnXdgOpen(const std::string& url) {
    std::string program = "xdg-open";
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number directly, so errno is not consulted.
    int error = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Error("Browser: cannot run xdg-open: " + std::string(std::strerror(error)));
        return false;
    }
    // xdg-open hands over to the browser and ends; reap it off the main thread.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, so it is repeated until the child is reaped and leaves
        // no zombie.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

struct BrowserState {
    std::mutex mutex;
    Browser::Opener opener;
};
BrowserState& State() {
    static BrowserState state;
    return state;
}

// Only `s` is folded to lower case, so `prefix` must already be lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool Browser::IsAllowed(std::string_view url) {
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F) return false;
    std::string_view rest;
    if (StartsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    // The authority ends at the first '/', '?' or '#'; it needs a host.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    std::string_view host = authority.substr(authority.rfind('@') == std::string_view::npos ? 0 : authority.rfind('@') + 1);
    return !host.empty() && host[0] != ':' && host.find(' ') == std::string_view::npos;
}

bool Browser::OpenURL(const std::string& url) {
    if (!IsAllowed(url)) {
        std::string shown;
        // The log shows at most 200 bytes, with control characters as '?', so a refused address
        // cannot break up the log line.
        for (unsigned char c : url.substr(0, 200)) shown.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
        Log::Error("Browser.OpenURL refused \"" + shown + "\": only http and https addresses are opened");
        return false;
    }
    Opener opener;
    {
        BrowserState& s = State();
        std::lock_guard lock(s.mutex);
        // The opener is copied under the lock and called after it is released, so it may call
        // SetOpener itself without deadlocking.
        opener = s.opener;
    }
    return opener ? opener(url) : SpawnXdgOpen(url);
}

void Browser::SetOpener(Opener opener) {
    BrowserState& s = State();
    std::lock_guard lock(s.mutex);
    s.opener = std::move(opener);
}

}  // namespace engine
