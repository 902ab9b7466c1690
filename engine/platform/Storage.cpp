#include "engine/platform/Storage.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct StorageState {
    std::mutex mutex;
    std::optional<std::filesystem::path> root;
    bool created = false;
    bool reported = false;  // one error line per root, not one per file operation
};
StorageState& State() {
    static StorageState state;
    return state;
}
}  // namespace

std::filesystem::path Storage::DefaultRoot() {
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "tovrik";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "tovrik";
    // No home at all (a bare service account): keep data next to the process.
    return std::filesystem::current_path() / "tovrik-data";
}

std::filesystem::path Storage::Root() {
    StorageState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.root) s.root = DefaultRoot();
    if (!s.created) {
        std::error_code ec;
        std::filesystem::create_directories(*s.root, ec);
        if (!ec) {
            s.created = true;
        } else if (!s.reported) {
            s.reported = true;
            Log::Error("Storage: cannot create the storage folder " + s.root->string() + ": " + ec.message());
        }
    }
    return *s.root;
}

void Storage::SetRoot(const std::filesystem::path& root) {
    StorageState& s = State();
    std::lock_guard lock(s.mutex);
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(root, ec);
    s.root = ec ? root : absolute;
    s.created = false;
    s.reported = false;
}

void Storage::ResetRoot() {
    StorageState& s = State();
    std::lock_guard lock(s.mutex);
    s.root.reset();
    s.created = false;
    s.reported = false;
}

}  // namespace engine
