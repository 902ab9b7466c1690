/*
 * Registers a loader that makes video clips named after the file without its extension, keeping
 * the path for playback.
 */
#include "engine/video/VideoClip.h"

#include "engine/core/Resources.h"

namespace engine {

void RegisterVideoAssetLoaders() {
    Resources::RegisterLoader<VideoClip>({".mp4", ".webm", ".mkv"}, [](const std::filesystem::path& file) {
        return std::make_shared<VideoClip>(file.stem().string(), file);
    });
}

}  // namespace engine
