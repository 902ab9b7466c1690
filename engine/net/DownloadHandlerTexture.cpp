/*
 * Decodes the finished body into a texture; the raw bytes are released only after that worked.
 */
#include "engine/net/DownloadHandlerTexture.h"

namespace engine {

bool DownloadHandlerTexture::Convert() {
    texture_ = Texture::LoadBytes(data().data(), data().size(), name_);
    if (!texture_) {
        SetError("the answer is not a PNG or JPEG picture");
        return false;
    }
    ReleaseData();
    return true;
}

}  // namespace engine
