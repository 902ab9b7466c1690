#pragma once
// Receives a PNG or JPEG picture and decodes it into a texture once complete.
#include <memory>
#include <string>

#include "engine/net/DownloadHandler.h"
#include "engine/render/Texture.h"

namespace engine {

class DownloadHandlerTexture final : public DownloadHandler {
public:
    explicit DownloadHandlerTexture(std::string name = "download") : name_(std::move(name)) {}
    // None until the body is complete, and when it was no picture.
    const std::shared_ptr<Texture>& texture() const { return texture_; }

protected:
    bool Convert() override;

private:
    std::string name_;
    std::shared_ptr<Texture> texture_;
};

}  // namespace engine
