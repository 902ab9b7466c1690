/*
 * Decodes the finished body into a clip, releasing the raw bytes on success and keeping them on
 * failure.
 */
#include "engine/net/DownloadHandlerAudioClip.h"

namespace engine {

bool DownloadHandlerAudioClip::Convert() {
    clip_ = AudioClip::LoadFromMemory(std::span<const uint8_t>(data()), name_);
    if (!clip_) {
        SetError("the answer is not an OGG Vorbis or WAV file");
        return false;
    }
    ReleaseData();
    return true;
}

}  // namespace engine
