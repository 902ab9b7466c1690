#pragma once
// Receives a content bundle: once the body is complete it is read as a bundle;
// a body that is not one ends the request with DataProcessingError.
#include <memory>
#include <string>

#include "engine/bundles/Bundle.h"
#include "engine/net/DownloadHandler.h"

namespace engine {

class DownloadHandlerBundle final : public DownloadHandler {
public:
    // name appears in log lines about the bundle.
    explicit DownloadHandlerBundle(std::string name = "download");

    // None until the body is complete, and when it was no bundle.
    const std::shared_ptr<Bundle>& assetBundle() const { return bundle_; }

protected:
    bool Convert() override;

private:
    std::string name_;
    std::shared_ptr<Bundle> bundle_;
};

}  // namespace engine
