#include "engine/net/DownloadHandlerBundle.h"

#include "engine/core/Log.h"

namespace engine {

DownloadHandlerBundle::DownloadHandlerBundle(std::string name) : name_(std::move(name)) {
    // No point receiving more than a bundle may weigh.
    SetMaxBytes(Bundle::Limits().maxArchiveBytes);
}

bool DownloadHandlerBundle::Convert() {
    Bundle::LoadResult result = Bundle::Read(data(), name_, Bundle::Limits());
    if (!result.bundle) {
        Log::Error(result.error);
        SetError(result.error);
        return false;
    }
    bundle_ = std::move(result.bundle);
    return true;
}

}  // namespace engine
