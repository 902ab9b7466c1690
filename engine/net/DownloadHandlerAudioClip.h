#pragma once
// Receives an audio file (OGG Vorbis or WAV) and decodes it into a clip once complete.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/net/DownloadHandler.h"

namespace engine {

class DownloadHandlerAudioClip final : public DownloadHandler {
public:
    explicit DownloadHandlerAudioClip(std::string name = "download") : name_(std::move(name)) {}
    // None until the body is complete, and when it was no audio.
    const std::shared_ptr<AudioClip>& audioClip() const { return clip_; }

protected:
    bool Convert() override;

private:
    std::string name_;
    std::shared_ptr<AudioClip> clip_;
};

}  // namespace engine
