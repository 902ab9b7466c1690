#include "framework/userdata/ProtectedData.h"

#include "engine/core/Log.h"

namespace tovrik {

const ProtectedData& ProtectedData::Current() {
    if (ProtectedData* p = instance_.get()) return *p;
    static const ProtectedData defaults;
    return defaults;
}

std::string ProtectedData::GetUserdataXorKey() { return Current().UserdataXorKey; }
std::string ProtectedData::GetScoresXorKey() { return Current().ScoresXorKey; }

std::string ProtectedData::GetDLCBlobLink() {
    const ProtectedData& p = Current();
    if (p.UseDlcDev) return p.DLCBlobDevLink;
    return IsUWP() ? p.DLCBlobUWPUpdatedLink : p.DLCBlobLink;
}

std::string ProtectedData::GetStorageServiceAddress() {
    // "https://host:port/any/path" -> "https://host:port"
    const std::string link = GetDLCBlobLink();
    const auto scheme = link.find("://");
    if (scheme == std::string::npos) return link;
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

void ProtectedData::Awake() {
    if (instance_ && instance_.get() != this) {
        engine::Log::Error("ProtectedData already has an instance");
        return;
    }
    instance_ = this;
}

void ProtectedData::OnDestroy() {
    if (instance_.get() == this) instance_.Reset();
}

}  // namespace tovrik
