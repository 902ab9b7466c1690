/*
 * Answers for the game's settings from the one registered component, or from a set of defaults
 * when there is none. Awake registers the component and then lets the settings file replace the
 * content store's address and parameters. The static getters read whatever is current at the call,
 * so one called before Awake sees the defaults.
 */
#include "framework/userdata/ProtectedData.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/FileAccess.h"

namespace tovrik {

// The defaults are built on the first call without a component and then kept, so that reference
// stays valid; a reference to the component lasts only as long as the component.
const ProtectedData& ProtectedData::Current() {
    if (ProtectedData* p = instance_.get()) return *p;
    static const ProtectedData defaults;
    return defaults;
}

std::string ProtectedData::GetUserdataXorKey() { return Current().UserdataXorKey; }
std::string ProtectedData::GetScoresXorKey() { return Current().ScoresXorKey; }

std::string ProtectedData::GetDLCBlobLink() {
    const ProtectedData& p = Current();
    // The development switch wins over the platform choice. GetDLCBlobParameters picks in the same
    // order, so address and parameters stay a pair.
    if (p.UseDlcDev) return p.DLCBlobDevLink;
    return IsUWP() ? p.DLCBlobUWPUpdatedLink : p.DLCBlobLink;
}

std::string ProtectedData::GetStorageServiceAddress() {
    // "https://host:port/any/path" -> "https://host:port"
    const std::string link = GetDLCBlobLink();
    const auto scheme = link.find("://");
    if (scheme == std::string::npos) return link;
    // The search starts past the three characters of "://", so the slashes of the scheme are not
    // taken for the path.
    const auto slash = link.find('/', scheme + 3);
    return slash == std::string::npos ? link : link.substr(0, slash);
}

std::string ProtectedData::GetDLCBlobParameters() {
    const ProtectedData& p = Current();
    if (p.UseDlcDev) return p.DLCBlobDevParameters;
    return IsUWP() ? p.DLCBlobUWPUpdatedParameters : p.DLCBlobParameters;
}

bool ProtectedData::IsUWP() {
#if defined(_WIN32)
    return true;
#else
    return false;
#endif
}

std::string ProtectedData::GetAccountWebServicesBaseUrl() { return Current().accountWebServicesBaseUrl; }
std::string ProtectedData::GetDeveloperLogin() { return Current().developerLogin; }
std::string ProtectedData::GetDeveloperPassword() { return Current().developerPassword; }

bool ProtectedData::IsAllowedServiceAddress(const std::string& url) {
    std::string lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool secure = lower.rfind("https://", 0) == 0;
    if (!secure && lower.rfind("http://", 0) != 0) return false;
    const std::size_t start = secure ? 8 : 7;
    const std::string authority = lower.substr(start, lower.find_first_of("/?#", start) - start);
    // No user name in a service address: "http://127.0.0.1@elsewhere/" goes elsewhere.
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    if (secure) return true;
    std::string host = authority;
    if (host.front() == '[') {
        // A bracketed host keeps its own colons. Without a closing bracket npos + 1 is 0, the host
        // becomes empty and the port check below refuses the address.
        host = host.substr(0, host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    // What follows the host must be nothing or a colon and digits: "localhost:8080" leaves ":8080"
    // and passes, "[::1]x" leaves "x" and fails.
    const std::string port = authority.substr(host.size());
    if (!port.empty() && (port[0] != ':' || !std::all_of(port.begin() + 1, port.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))) return false;
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

void ProtectedData::ApplySettingsFile() {
    // A missing file is no error: nothing is logged.
    if (!engine::FileAccess::Exists(SettingsFilePath)) return;
    const std::string file = std::string("\"") + SettingsFilePath + "\"";
    std::optional<std::string> text = engine::FileAccess::ReadAllText(SettingsFilePath);
    if (!text) {
        engine::Log::Error(file + " could not be read; the built-in settings stay");
        return;
    }
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(*text);
    } catch (const std::exception& e) {
        engine::Log::Error(file + " is not JSON (" + e.what() + "); the built-in settings stay");
        return;
    }
    if (!json.is_object()) {
        engine::Log::Error(file + " holds no JSON object; the built-in settings stay");
        return;
    }
    // Absent, null and wrongly typed members all count as not set, so one bad member does not keep
    // the other from being applied.
    auto text_of = [&](const char* name) -> std::optional<std::string> {
        auto it = json.find(name);
        if (it == json.end() || it->is_null()) return std::nullopt;
        if (!it->is_string()) {
            engine::Log::Error(file + ": \"" + name + "\" is not a text; it is ignored");
            return std::nullopt;
        }
        return it->get<std::string>();
    };
    if (std::optional<std::string> link = text_of("DLCBlobLink")) {
        std::string address = *link;
        // The store's addresses are built by appending to this one.
        if (!address.empty() && address.back() != '/') address += '/';
        // An empty text got no slash above and is refused here.
        if (IsAllowedServiceAddress(address)) {
            // All three links take the same address, so it holds whatever UseDlcDev and the
            // platform select.
            DLCBlobLink = DLCBlobDevLink = DLCBlobUWPUpdatedLink = address;
            engine::Log::Info("The content store is " + address.substr(0, address.find('?')) + " (" + file + ")");
        } else {
            engine::Log::Error(file + ": the content store must be an https address, or http on this machine; "
                                      "the built-in one stays");
        }
    }
    // Applied independently of the address above; an empty text clears the parameters.
    if (std::optional<std::string> parameters = text_of("DLCBlobParameters"))
        DLCBlobParameters = DLCBlobDevParameters = DLCBlobUWPUpdatedParameters = *parameters;
}

void ProtectedData::Awake() {
    // A second component is not registered and does not read the settings file; the first keeps
    // answering.
    if (instance_ && instance_.get() != this) {
        engine::Log::Error("ProtectedData already has an instance");
        return;
    }
    instance_ = this;
    ApplySettingsFile();
}

void ProtectedData::OnDestroy() {
    // Destroying a refused duplicate leaves the registered component in place. Once that one is
    // gone, the getters fall back to the defaults.
    if (instance_.get() == this) instance_.Reset();
}

}  // namespace tovrik
