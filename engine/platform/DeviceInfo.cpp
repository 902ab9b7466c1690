/*
 * Supplies a random id that persists in the storage folder, and a readable name for the device.
 * The id is read from its file on each call and is made anew when the file is missing or does not
 * hold a valid id. If the new id cannot be written, it is kept in memory instead, tied to the
 * storage root it was made for.
 */
#include "engine/platform/DeviceInfo.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <random>

#include "engine/core/Log.h"
#include "engine/platform/FileAccess.h"
#include "engine/platform/Storage.h"

namespace engine {
namespace {

constexpr size_t IdLength = 32;  // 128 random bits as lower-case hex

bool IsValidId(const std::string& id) {
    if (id.size() != IdLength) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string NewId() {
    std::random_device device;
    static constexpr char hex[] = "0123456789abcdef";
    std::string id;
    id.reserve(IdLength);
    while (id.size() < IdLength) {
        // Each draw gives eight digits, lowest four bits first, so four draws fill the 32: a value
        // ending in 0x1A adds 'a', then '1'.
        unsigned int bits = device();
        for (int i = 0; i < 8 && id.size() < IdLength; ++i, bits >>= 4) id.push_back(hex[bits & 0xF]);
    }
    return id;
}

// Strips the end only, so a stored id followed by a line break still passes the length check.
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

std::string DeviceInfo::UniqueIdentifier() {
    // Held for the whole call, so two threads finding no file cannot each create a different id.
    static std::mutex mutex;
    // Kept for the run when the id cannot be stored, so it at least stays the
    // same until the app ends.
    static std::string unsaved;
    static std::filesystem::path unsavedRoot;
    std::lock_guard lock(mutex);

    std::filesystem::path file = Storage::Root() / IdFileName;
    if (FileAccess::Exists(file)) {
        if (auto text = FileAccess::ReadAllText(file)) {
            std::string id = Trim(*text);
            if (IsValidId(id)) return id;
        }
        Log::Warning("DeviceInfo: the stored device id is unreadable; making a new one");
    }
    // The root is compared too, so a changed storage folder does not inherit an id made for
    // another one.
    if (!unsaved.empty() && unsavedRoot == Storage::Root()) return unsaved;
    std::string id = NewId();
    if (!FileAccess::WriteAllText(file, id, false)) {
        Log::Error("DeviceInfo: cannot store the device id; it holds only for this run");
        unsaved = id;
        unsavedRoot = Storage::Root();
    } else {
        unsaved.clear();
    }
    return id;
}

std::string DeviceInfo::DeviceName() {
    // The array is zeroed and its last byte is kept out of the call, so the name is terminated
    // even if cut short.
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof host - 1) == 0 && host[0] != '\0') return host;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    return "Unknown";
}

}  // namespace engine
