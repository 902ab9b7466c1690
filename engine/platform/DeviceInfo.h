#pragma once
// What the game may know about the machine it runs on.
#include <string>

namespace engine {

class DeviceInfo {
public:
    // A random id for this installation of the app, made on first use and kept
    // in the storage folder (IdFileName), so it survives restarts and is made
    // again only when the file is missing or unreadable. Not derived from any
    // hardware or account data.
    static std::string UniqueIdentifier();
    // The host name, else the user's login name, else "Unknown".
    static std::string DeviceName();
    static std::string PlatformName() { return "Linux"; }

    // Relative to the storage root; a hidden name no game file uses.
    static constexpr const char* IdFileName = ".device-id";
};

}  // namespace engine
